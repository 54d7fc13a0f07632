#pragma once
// GL textures for pictures from the assets (decoded with stb_image) and for
// pixel buffers that change (video frames), uploaded again when their version
// moves on. A picture that cannot be read is logged once and shows white.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Gl.h"
#include "engine/ui/PixelBuffer.h"

namespace engine {

class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    GLuint White() const { return white; }
    // A normal map of a flat surface (every texel straight out), for textures without one.
    GLuint FlatNormal() const { return flatNormal; }
    // The texture for a file (assets-relative path already resolved), white when unreadable.
    // Whether the picture has been read already (File then only looks it up).
    bool Has(const std::string& file) const { return files.count(file) != 0; }
    GLuint File(const std::string& file);
    // The picture's size in pixels (0 x 0 for an unreadable one); loads it if needed.
    void FileSize(const std::string& file, int& width, int& height);
    GLuint Pixels(const std::shared_ptr<const PixelBuffer>& pixels);
    // Drops textures of pixel buffers nobody else holds any more.
    void Prune();

private:
    struct Dynamic {
        std::shared_ptr<const PixelBuffer> source;
        GLuint texture;
        uint64_t version;
        int width, height;
    };
    GLuint white = 0, flatNormal = 0;
    struct Picture {
        GLuint texture;
        int width, height;
    };
    std::unordered_map<std::string, Picture> files;
    std::unordered_map<const PixelBuffer*, Dynamic> dynamic;
};

}  // namespace engine

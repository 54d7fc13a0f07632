/*
 * Hands out GL textures under two kinds of key: a picture's path, read once and kept until the
 * cache goes, and a pixel buffer's address, filled again when the buffer's version differs. Both
 * lookups fall back to one shared white texel. Pictures get smaller levels made on the CPU,
 * buffers a single level. Prune frees the textures of buffers that only the cache still holds. A
 * GL context must be current throughout, from constructor to destructor.
 */
#include "engine/render/TextureCache.h"

#include <stb_image.h>

#include <algorithm>
#include <vector>

#include "engine/core/GuardedFile.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Leaves the new texture bound, which the callers' glTexImage2D relies on. With mipmaps the
// texture is incomplete to GL until the levels down to 1 x 1 exist, so UploadMipmaps has to
// follow.
GLuint NewTexture(bool mipmaps) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}
// The smaller levels of the bound texture from its RGBA pixels, each the average of two by two
// of the one above (an odd edge repeats its last pixel). Made here rather than by
// glGenerateMipmap, which a software driver (llvmpipe) answers the first times by compiling
// its blitting programs: 50 to 100 ms each, in the frame that first draws a picture.
void UploadMipmaps(const unsigned char* rgba, int w, int h) {
    std::vector<unsigned char> above(rgba, rgba + static_cast<size_t>(w) * static_cast<size_t>(h) * 4), below;
    for (int level = 1; w > 1 || h > 1; ++level) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        below.assign(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4, 0);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) {
                // Once a side is down to 1 the clamp makes both samples the same pixel: w = 1
                // gives x0 = 0 and x1 = min(1, 0) = 0.
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                for (int c = 0; c < 4; ++c) {
                    auto at = [&](int px, int py) {
                        return static_cast<unsigned>(above[(static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)) * 4 + static_cast<size_t>(c)]);
                    };
                    // Adding 2 rounds to the nearest: a sum of 6 gives 2, not 1. Four times 255
                    // gives 1022 / 4 = 255, so the byte cannot overflow.
                    below[(static_cast<size_t>(y) * static_cast<size_t>(nw) + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)] =
                        static_cast<unsigned char>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
                }
            }
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, below.data());
        above.swap(below);
        // The size must follow the swap, since the next round uses w as the row length of `above`.
        w = nw;
        h = nh;
    }
}
}  // namespace

TextureCache::TextureCache() {
    white = NewTexture(false);
    const unsigned char px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    flatNormal = NewTexture(false);
    const unsigned char up[4] = {128, 128, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, up);
}

TextureCache::~TextureCache() {
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &flatNormal);
    // Unreadable files hold the white texture's name, deleted above, so they are passed over.
    for (auto& [k, p] : files)
        if (p.texture != white) glDeleteTextures(1, &p.texture);
    for (auto& [k, d] : dynamic) glDeleteTextures(1, &d.texture);
}

void TextureCache::FileSize(const std::string& file, int& width, int& height) {
    // File leaves an entry on every path, failure included, so at() finds one.
    File(file);
    const Picture& p = files.at(file);
    width = p.width;
    height = p.height;
}

GLuint TextureCache::File(const std::string& file) {
    auto it = files.find(file);
    if (it != files.end()) return it->second.texture;
    int w = 0, h = 0, n = 0;
    std::string bytes, error;
    unsigned char* data = nullptr;
    if (!file.empty() && ReadGuarded(file, FileKind::Picture, bytes, error)) {
        // Refused before decoding: a picture no GPU can hold, whatever its file size.
        if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h, &n))
            error = stbi_failure_reason();
        else if (w > 8192 || h > 8192)
            error = std::to_string(w) + " x " + std::to_string(h) + " pixels, larger than 8192 x 8192";
        else
            data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h, &n, 4);
        // Reached when the header could be read but the pixels did not decode; a reason set above
        // is kept.
        if (!data && error.empty()) error = stbi_failure_reason();
    }
    if (!data) {
        Log::Error("Cannot read picture '" + file + "'" + (error.empty() ? "" : ": " + error));
        // Remembering the failure lets later calls return white without reading or logging again.
        files[file] = {white, 0, 0};
        return white;
    }
    GLuint t = NewTexture(true);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    UploadMipmaps(data, w, h);
    stbi_image_free(data);
    files[file] = {t, w, h};
    return t;
}

GLuint TextureCache::Pixels(const std::shared_ptr<const PixelBuffer>& px) {
    // GL would read past the end of a buffer shorter than its stated size, so such a one gets
    // white and no entry.
    if (!px || px->width <= 0 || px->height <= 0 ||
        px->rgba.size() < static_cast<size_t>(px->width) * static_cast<size_t>(px->height) * 4)
        return white;
    auto it = dynamic.find(px.get());
    // A version one ahead of the buffer's never matches below, which forces the first upload, and
    // 0 x 0 makes that upload allocate. The shared pointer kept in the entry stops the address,
    // which is the key, from passing to another buffer.
    if (it == dynamic.end()) it = dynamic.emplace(px.get(), Dynamic{px, NewTexture(false), px->version + 1, 0, 0}).first;
    Dynamic& d = it->second;
    if (d.version != px->version) {
        glBindTexture(GL_TEXTURE_2D, d.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (d.width != px->width || d.height != px->height) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px->width, px->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px->rgba.data());
            d.width = px->width;
            d.height = px->height;
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, px->width, px->height, GL_RGBA, GL_UNSIGNED_BYTE, px->rgba.data());
        }
        d.version = px->version;
    }
    return d.texture;
}

void TextureCache::Prune() {
    for (auto it = dynamic.begin(); it != dynamic.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second.source.use_count() == 1) {
            glDeleteTextures(1, &it->second.texture);
            it = dynamic.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine

#pragma once
// A texture drawn over its rectangle: a picture file from the assets, or
// pixels that code hands over and updates (a video frame).
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/PixelBuffer.h"

namespace engine {

class RawImage : public Graphic {
public:
    AssetPath Texture;

    // Shows these pixels instead of Texture (null: back to Texture).
    void SetPixels(std::shared_ptr<const PixelBuffer> pixels) { this->pixels = std::move(pixels); }
    const std::shared_ptr<const PixelBuffer>& Pixels() const { return pixels; }

    static void Reflect(TypeBuilder<RawImage>& t);

private:
    std::shared_ptr<const PixelBuffer> pixels;
};

}  // namespace engine

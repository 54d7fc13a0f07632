#pragma once
// RGBA pixels that change over time (a video's current frame). The writer
// bumps the version with each new picture; a renderer uploads on a change.
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

struct PixelBuffer {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first
    uint64_t version = 0;

    void Set(int w, int h, const uint8_t* pixels) {
        width = w;
        height = h;
        rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        if (pixels && !rgba.empty()) std::memcpy(rgba.data(), pixels, rgba.size());
        ++version;
    }
};

}  // namespace engine

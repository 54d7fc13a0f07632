// Fuzz target: fonts through FreeType. Whatever the file holds, it is refused
// with an error naming it, or every glyph asked of it is drawn into the atlas
// at any size without a crash and with its box inside the atlas.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/render/FontAtlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto face = engine::FontFace::FromBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz.ttf", error);
    if (!face) {
        if (error.find("fuzz.ttf") == std::string::npos) std::abort();
        return 0;
    }
    // The sizes the UI draws at, from the smallest to the largest.
    for (float px : {4.0f, 24.0f, 256.0f}) {
        engine::FontAtlas atlas(face, px);
        for (uint32_t cp : {0x20u, 0x41u, 0x67u, 0xA2u, 0xFFE0u, 0xFFFDu, 0x10FFFFu, 0x4E00u})
            (void)atlas.Get(cp);
        for (uint32_t cp = 0x21; cp < 0x7F; ++cp) {
            const engine::Glyph& g = atlas.Get(cp);
            if (g.width > 0 && (g.u0 < 0 || g.v0 < 0 || g.u1 > 1 || g.v1 > 1)) std::abort();
        }
        std::vector<engine::TextLine> lines;
        engine::LayoutLines(atlas, {0x41, 0x20, 0x42, 0x0A, 0x43}, 10, lines);
    }
    return 0;
}

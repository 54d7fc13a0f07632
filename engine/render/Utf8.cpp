/*
 * Decodes UTF-8 bytes into code points, replacing `out`; a bad byte costs one U+FFFD and reading
 * resumes at the next byte.
 */
#include "engine/render/Utf8.h"

namespace engine {

void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    static const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The lead byte tells how many bytes follow: C3 A9 gives extra = 1 and (3 << 6) | 0x29 =
        // 0xE9.
        size_t extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
        bool ok = extra > 0 && i + extra < s.size();
        uint32_t cp = c & (0x3Fu >> extra);
        for (size_t k = 1; ok && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Refuses overlong forms, surrogates and values past 10FFFF.
        ok = ok && cp >= minimum[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? extra + 1 : 1;
    }
}

}  // namespace engine

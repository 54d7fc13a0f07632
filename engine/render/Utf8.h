#pragma once
// UTF-8 to code points; a broken sequence becomes U+FFFD and decoding goes on.
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

}  // namespace engine

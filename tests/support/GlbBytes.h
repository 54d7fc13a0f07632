#pragma once
// A glTF binary (.glb) made in memory for the model readers' tests: the JSON
// document (its first buffer's length set to the blob's) and one binary chunk.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

inline std::vector<unsigned char> PackGlb(nlohmann::json doc, const std::vector<unsigned char>& bin) {
    doc["buffers"][0]["byteLength"] = bin.size();
    std::string text = doc.dump();
    while (text.size() % 4) text += ' ';  // chunks are 4-byte aligned
    std::vector<unsigned char> out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i))); };
    u32(0x46546C67), u32(2), u32(static_cast<uint32_t>(12 + 8 + text.size() + 8 + bin.size()));  // "glTF", version 2
    u32(static_cast<uint32_t>(text.size())), u32(0x4E4F534A);                                    // "JSON"
    out.insert(out.end(), text.begin(), text.end());
    u32(static_cast<uint32_t>(bin.size())), u32(0x004E4942);  // "BIN"
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

}  // namespace testing_support

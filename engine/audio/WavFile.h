#pragma once
// Reading and writing RIFF WAVE files as 16-bit PCM.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct PcmData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;  // interleaved
};

class WavFile {
public:
    // Parses a whole file held in memory; "" or the reason it was refused.
    static std::string Decode(const std::vector<uint8_t>& bytes, PcmData& out);
    // 16-bit PCM. False when the file cannot be written.
    static bool Write(const std::string& file, const PcmData& pcm);
    // The 44-byte header of a 16-bit PCM file whose data has `dataBytes` bytes.
    static constexpr int HeaderBytes = 44;
    static void Header(uint8_t out[HeaderBytes], int channels, int sampleRate, uint32_t dataBytes);
};

}  // namespace engine

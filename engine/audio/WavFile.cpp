/*
 * Converts between WAVE files and interleaved 16-bit samples. Decode walks the chunks of a file
 * held in memory, has ReadFormat check the format chunk, and passes each sample of the first data
 * chunk through ToInt16. In the other direction, Write puts the 44 bytes built by Header in front
 * of the encoded samples. Failures in decoding come back as a phrase such as "it has 3 channels",
 * and an empty string means success.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

// The top byte is widened to unsigned before the shift, because as a promoted int a value of 128
// or more would reach the sign bit. Building from bytes also makes the result independent of host
// byte order and alignment.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint16_t FormatPcm = 1, FormatFloat = 3, FormatExtensible = 0xFFFE;

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
};

// The caller must make `size` bytes readable at `p`. On an error `f` may already be partly filled,
// so it is usable only after an empty result.
std::string ReadFormat(const uint8_t* p, uint32_t size, Format& f) {
    if (size < 16) return "its format chunk is too short";
    f.tag = U16(p);
    f.channels = U16(p + 2);
    f.rate = static_cast<int>(U32(p + 4));
    f.bits = U16(p + 14);
    if (f.tag == FormatExtensible) {
        // The sub-format GUID starts at byte 24 and is 16 bytes long, hence 40.
        if (size < 40) return "its extensible format chunk is too short";
        f.tag = U16(p + 24);  // the first two bytes of the sub-format GUID
    }
    if (f.tag != FormatPcm && f.tag != FormatFloat) return "it is neither PCM nor float samples";
    // Limiting the widths to whole bytes also keeps Decode's division by `bits / 8` away from
    // zero.
    if (f.tag == FormatPcm && f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32)
        return "it has " + std::to_string(f.bits) + "-bit samples";
    if (f.tag == FormatFloat && f.bits != 32) return "it has " + std::to_string(f.bits) + "-bit float samples";
    return {};
}

// Reads `bits / 8` bytes at `p` and relies on ReadFormat having accepted the format, since the
// default case takes whatever is left as 32-bit PCM.
int16_t ToInt16(const uint8_t* p, const Format& f) {
    if (f.tag == FormatFloat) {
        float v;
        std::memcpy(&v, p, 4);
        // Clamping would let a NaN through, and rounding one has no defined result. Infinities
        // become silence too, not full scale.
        if (!std::isfinite(v)) v = 0;
        // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767 and 0.5
        // gives 16384.
        return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
    switch (f.bits) {
        // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        case 8: return static_cast<int16_t>((p[0] - 128) << 8);
        case 16: return static_cast<int16_t>(U16(p));
        // Keeps the two most significant bytes and drops the lowest without rounding; the 32-bit
        // case drops two.
        case 24: return static_cast<int16_t>(U16(p + 1));
        default: return static_cast<int16_t>(U16(p + 2));
    }
}

// Writes `v` little-endian at `at`.
void Put(uint8_t* at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// `out` is written only once every check has passed, so a refused file leaves it as it was. Chunks
// after the first data chunk are not looked at.
std::string WavFile::Decode(const std::vector<uint8_t>& bytes, PcmData& out) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return "it is not a RIFF WAVE file";
    Format f;
    bool haveFormat = false;
    size_t pos = 12;
    // Having room for a whole chunk header also keeps the subtraction for `avail` from wrapping
    // below zero.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        uint32_t size = U32(chunk + 4);
        size_t avail = bytes.size() - pos - 8;
        if (size > avail) size = static_cast<uint32_t>(avail);  // a truncated last chunk: keep what is there
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (std::string e = ReadFormat(chunk + 8, size, f); !e.empty()) return e;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return "its data comes before its format";
            if (f.channels < 1 || f.channels > 2) return "it has " + std::to_string(f.channels) + " channels";
            if (f.rate < 8000 || f.rate > 192000) return "its sample rate " + std::to_string(f.rate) + " Hz is not supported";
            size_t width = static_cast<size_t>(f.bits / 8);
            size_t count = size / width;
            // Drops an incomplete last frame, so that channels stay paired: 11 bytes of 16-bit
            // stereo hold 5 whole samples, of which 4 are kept.
            count -= count % static_cast<size_t>(f.channels);
            if (count / static_cast<size_t>(f.channels) > static_cast<size_t>(f.rate) * 600) return "it is longer than 10 minutes";
            out.channels = f.channels;
            out.sampleRate = f.rate;
            out.samples.resize(count);
            for (size_t i = 0; i < count; ++i) out.samples[i] = ToInt16(chunk + 8 + i * width, f);
            return {};
        }
        // Chunks start at even offsets, and the pad byte is not counted in the size: a chunk of 5
        // bytes moves on by 14.
        pos += 8 + size + (size & 1);
    }
    return haveFormat ? "it has no data chunk" : "it has no format chunk";
}

void WavFile::Header(uint8_t out[HeaderBytes], int channelCount, int sampleRate, uint32_t dataBytes) {
    auto channels = static_cast<uint32_t>(channelCount);
    auto rate = static_cast<uint32_t>(sampleRate);
    std::memcpy(out, "RIFF", 4);
    // The RIFF length leaves out its own first 8 bytes, so it is the other 36 header bytes plus
    // the data.
    Put(out + 4, 36 + dataBytes, 4);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    Put(out + 16, 16, 4);
    Put(out + 20, FormatPcm, 2);
    Put(out + 22, channels, 2);
    Put(out + 24, rate, 4);
    // Bytes per second, then bytes per frame: 48000 Hz stereo gives 192000 and 4.
    Put(out + 28, rate * channels * 2, 4);
    Put(out + 32, channels * 2, 2);
    Put(out + 34, 16, 2);
    std::memcpy(out + 36, "data", 4);
    Put(out + 40, dataBytes, 4);
}

bool WavFile::Write(const std::string& file, const PcmData& pcm) {
    auto dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    uint8_t header[HeaderBytes];
    Header(header, pcm.channels, pcm.sampleRate, dataBytes);
    std::vector<uint8_t> body(dataBytes);
    for (size_t i = 0; i < pcm.samples.size(); ++i) Put(body.data() + 2 * i, static_cast<uint16_t>(pcm.samples[i]), 2);
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(header), sizeof header);
    f.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
    return static_cast<bool>(f);
}

}  // namespace engine

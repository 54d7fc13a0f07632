#pragma once
// A 16-bit PCM WAV file written as the sound comes. The header's lengths are
// brought up to date after every second of sound, so a run that is killed
// leaves a playable file holding everything up to its last whole second.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or empties) the file and writes an empty recording's header; false with `error` set.
    bool Open(const std::string& file, int channels, int sampleRate, std::string& error);
    // Interleaved samples; a failed write is remembered and reported by Close.
    void Append(const int16_t* samples, size_t count);
    // Final header, then closed. False with `error` set when any write failed.
    bool Close(std::string& error);
    bool IsOpen() const { return fd >= 0; }
    uint64_t SamplesWritten() const { return written; }

private:
    bool UpdateHeader();

    std::string path;
    int fd = -1;
    int channels = 0, rate = 0;
    uint64_t written = 0, atLastHeader = 0;
    std::string failure;  // the first write that failed
    std::vector<uint8_t> bytes;
};

}  // namespace engine

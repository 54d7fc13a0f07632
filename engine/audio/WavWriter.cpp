/*
 * Writes a recording to disk piece by piece while keeping its header current. Open creates the
 * file with a header for no samples, Append adds data behind it and now and then rewrites the
 * header, and Close writes the final lengths. Every write names its own offset, computed from
 * `written`, so going back to the header does not disturb where the next samples go.
 */
#include "engine/audio/WavWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/audio/WavFile.h"

namespace engine {
namespace {
// Repeats until all bytes are out, since one call may write fewer than asked. A result of zero
// counts as failure, which prevents an endless loop.
bool WriteAt(int fd, const uint8_t* data, size_t size, off_t offset) {
    while (size > 0) {
        ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}
}  // namespace

WavWriter::~WavWriter() {
    std::string ignored;
    Close(ignored);
}

bool WavWriter::Open(const std::string& file, int channelCount, int sampleRate, std::string& error) {
    path = file;
    channels = channelCount;
    rate = sampleRate;
    written = atLastHeader = 0;
    failure.clear();
    fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || !UpdateHeader()) {
        error = "cannot write the recording to " + file + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        fd = -1;
        return false;
    }
    return true;
}

bool WavWriter::UpdateHeader() {
    uint8_t header[WavFile::HeaderBytes];
    WavFile::Header(header, channels, rate, static_cast<uint32_t>(written * 2));
    atLastHeader = written;
    return WriteAt(fd, header, sizeof header, 0);
}

void WavWriter::Append(const int16_t* samples, size_t count) {
    // After a failed write later samples are dropped, so `written` still counts only an unbroken
    // run of stored samples.
    if (fd < 0 || !failure.empty() || count == 0) return;
    bytes.resize(count * 2);
    for (size_t i = 0; i < count; ++i) {
        auto v = static_cast<uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<uint8_t>(v);
        bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    // The data goes in before the header counts it: a header never claims more than is there.
    if (!WriteAt(fd, bytes.data(), bytes.size(), static_cast<off_t>(WavFile::HeaderBytes + written * 2))) {
        failure = std::strerror(errno);
        return;
    }
    written += count;
    // Both counters count single samples, not frames, so one second of 48000 Hz stereo is 96000.
    if (written - atLastHeader >= static_cast<uint64_t>(rate) * static_cast<uint64_t>(channels) && !UpdateHeader())
        failure = std::strerror(errno);
}

bool WavWriter::Close(std::string& error) {
    // A repeated Close touches no file and answers from the remembered failure, without setting
    // `error` again.
    if (fd < 0) return failure.empty();
    if (failure.empty() && !UpdateHeader()) failure = std::strerror(errno);
    if (::close(fd) != 0 && failure.empty()) failure = std::strerror(errno);
    fd = -1;
    if (failure.empty()) return true;
    error = "could not write the recording to " + path + ": " + failure;
    return false;
}

}  // namespace engine

#pragma once
// FFmpeg decoding of one video file: its length, its picture as RGBA frames
// on demand, and its sound track as 16-bit PCM.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"

namespace engine {

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens the file and its video stream; "" or the reason it cannot be played.
    std::string Open(const std::string& file);
    bool IsOpen() const;
    // Seconds, from the container (or the video stream when the container does not say).
    double Duration() const;
    int Width() const;
    int Height() const;
    bool HasAudio() const;

    // Decodes up to `seconds` into the clip and converts the latest frame due by
    // then into `rgba` (Width x Height x 4, rows top to bottom). False when no
    // new frame fell due.
    bool DecodeUntil(double seconds, std::vector<uint8_t>& rgba);
    // The next frame, whatever its time; false at the end of the stream.
    bool DecodeNext(std::vector<uint8_t>& rgba);
    // Back to the first frame.
    void Rewind();

    // The whole sound track of `file`, mixed to at most two channels. "" or the reason.
    static std::string DecodeAudio(const std::string& file, PcmData& out);
    // What DecodeAudio would give for the open file, read from its headers without decoding: the
    // channels and rate in `out` (no samples) and the length in frames. "" or the reason; a file
    // that does not say how long its sound is counts as a reason.
    std::string SoundInfo(PcmData& out, size_t& frames) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine

// VideoDecoder in the browser build. FFmpeg is not built for the browser yet
// (nor the page's own video decoding wired in), so a clip cannot be opened:
// the player logs that once and stays stopped, as it does on the desktop with
// a file it cannot play, and the game goes on (the intro's Skip starts the run).
#include "engine/video/VideoDecoder.h"

namespace engine {

struct VideoDecoder::Impl {};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

std::string VideoDecoder::Open(const std::string& file) { return file + ": videos do not play in the browser build yet"; }
bool VideoDecoder::IsOpen() const { return false; }
double VideoDecoder::Duration() const { return 0; }
int VideoDecoder::Width() const { return 0; }
int VideoDecoder::Height() const { return 0; }
bool VideoDecoder::HasAudio() const { return false; }
bool VideoDecoder::DecodeUntil(double, std::vector<uint8_t>&) { return false; }
bool VideoDecoder::DecodeNext(std::vector<uint8_t>&) { return false; }
void VideoDecoder::Rewind() {}
std::string VideoDecoder::DecodeAudio(const std::string& file, PcmData&) { return file + ": no video sound in the browser build yet"; }
std::string VideoDecoder::SoundInfo(PcmData&, size_t&) const { return "no video sound in the browser build yet"; }

}  // namespace engine

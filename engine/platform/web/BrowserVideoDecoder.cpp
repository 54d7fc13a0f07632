// VideoDecoder in the browser build: the page's own video decoding. The clip's
// length and size are read from its MP4 header here (the page reports them
// only later, and the player needs them at once); its pictures come from a
// muted <video> element that plays along and is drawn into a canvas, whose
// pixels are copied into the frame. The sound tracks are decoded by the page
// too (web/shell.js, before the game starts, since the player asks for the
// samples at once and the page decodes only asynchronously) and come here as
// 16-bit PCM, so they play through OpenAL as on the desktop.
#include "engine/video/VideoDecoder.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

EM_JS(int, JsOpenVideo, (const char* path, int width, int height), {
    const bytes = FS.readFile(UTF8ToString(path));
    const video = document.createElement("video");
    video.muted = true;
    video.playsInline = true;
    video.preload = "auto";
    video.src = URL.createObjectURL(new Blob([bytes], { type: "video/mp4" }));
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    Module.gruthVideos = Module.gruthVideos || [null];
    Module.gruthVideos.push({ video, canvas, g: canvas.getContext("2d", { willReadFrequently: true }), drawn: -1 });
    return Module.gruthVideos.length - 1;
});

// Draws the picture due at `seconds` into `out` (width x height x 4); 1 when a new picture was drawn.
EM_JS(int, JsVideoFrame, (int id, double seconds, unsigned char* out, int width, int height), {
    const v = Module.gruthVideos[id];
    if (!v) return 0;
    const video = v.video;
    if (video.paused && !video.ended) video.play().catch(() => {});
    if (Math.abs(video.currentTime - seconds) > 0.25) video.currentTime = seconds;
    if (video.readyState < 2 || video.currentTime === v.drawn) return 0;
    v.drawn = video.currentTime;
    v.g.drawImage(video, 0, 0, width, height);
    HEAPU8.set(v.g.getImageData(0, 0, width, height).data, out);
    return 1;
});

// The page's decoded sound track of `path`: its channels, rate and length in frames, or 0 frames.
EM_JS(double, JsSoundFrames, (const char* path, int* channels, int* rate), {
    const s = (Module.gruthVideoSound || {})[UTF8ToString(path)];
    if (!s) return 0;
    HEAP32[channels >> 2] = s.channels;
    HEAP32[rate >> 2] = s.rate;
    return s.samples.length / s.channels;
});

// Copies the sound track of `path` into `out` (count interleaved samples at most).
EM_JS(void, JsSoundSamples, (const char* path, int16_t* out, double count), {
    const s = Module.gruthVideoSound[UTF8ToString(path)];
    HEAP16.set(s.samples.subarray(0, count), out >> 1);
});

EM_JS(void, JsRewindVideo, (int id), {
    const v = Module.gruthVideos[id];
    if (v) { v.video.currentTime = 0; v.drawn = -1; }
});

EM_JS(void, JsCloseVideo, (int id), {
    const v = Module.gruthVideos[id];
    if (!v) return;
    v.video.pause();
    URL.revokeObjectURL(v.video.src);
    Module.gruthVideos[id] = null;
});

uint32_t Be32(const unsigned char* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint64_t Be64(const unsigned char* p) { return (uint64_t(Be32(p)) << 32) | Be32(p + 4); }

struct Header {
    double duration = 0;
    int width = 0, height = 0;
    bool video = false;
};

// Walks the boxes of [begin, end): the movie's length from mvhd, the picture's size from the
// tkhd of the track whose handler is "vide".
void Walk(const unsigned char* begin, const unsigned char* end, Header& h, int depth) {
    const unsigned char* p = begin;
    while (end - p >= 8 && depth < 8) {
        uint64_t size = Be32(p);
        size_t head = 8;
        if (size == 1 && end - p >= 16) {
            size = Be64(p + 8);
            head = 16;
        } else if (size == 0) {
            size = static_cast<uint64_t>(end - p);
        }
        if (size < head || size > static_cast<uint64_t>(end - p)) return;
        const unsigned char* body = p + head;
        const unsigned char* next = p + size;
        std::string type(reinterpret_cast<const char*>(p + 4), 4);
        if (type == "moov" || type == "mdia") {
            Walk(body, next, h, depth + 1);
        } else if (type == "trak") {
            Header track;
            Walk(body, next, track, depth + 1);
            if (track.video && track.width > 0) {
                h.width = track.width;
                h.height = track.height;
                h.video = true;
            }
        } else if (type == "mvhd" && next - body >= 32) {
            bool v1 = body[0] == 1;
            uint32_t scale = Be32(body + (v1 ? 20 : 12));
            uint64_t length = v1 ? Be64(body + 24) : Be32(body + 16);
            if (scale) h.duration = static_cast<double>(length) / scale;
        } else if (type == "tkhd" && next - body >= 84) {
            bool v1 = body[0] == 1;
            const unsigned char* size = body + (v1 ? 88 : 76);
            if (size + 8 <= next) {
                h.width = static_cast<int>(Be32(size) >> 16);
                h.height = static_cast<int>(Be32(size + 4) >> 16);
            }
        } else if (type == "hdlr" && next - body >= 12) {
            h.video = std::memcmp(body + 8, "vide", 4) == 0;
        }
        p = next;
    }
}

// The file's name as the page keys its decoded sound tracks: the file system's own path to it.
std::string CanonicalPath(const std::string& file) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(file, ec);
    return ec ? file : p.string();
}

struct Sound {
    int channels = 0, rate = 0;
    size_t frames = 0;
};

Sound DecodedSound(const std::string& file) {
    Sound s;
    std::string path = CanonicalPath(file);
    double frames = JsSoundFrames(path.c_str(), &s.channels, &s.rate);
    if (frames > 0 && s.channels > 0 && s.rate > 0) s.frames = static_cast<size_t>(frames);
    return s;
}

}  // namespace

struct VideoDecoder::Impl {
    int id = 0;
    Header header;
    Sound sound;
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() {
    if (impl && impl->id) JsCloseVideo(impl->id);
}

std::string VideoDecoder::Open(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return file + ": cannot be read";
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Header h;
    Walk(bytes.data(), bytes.data() + bytes.size(), h, 0);
    if (!h.video || h.width <= 0 || h.height <= 0 || h.width > 4096 || h.height > 4096)
        return file + ": no video track the browser build can read (an MP4 file is needed)";
    if (!(h.duration > 0)) return file + ": the file does not say how long it is";
    auto opened = std::make_unique<Impl>();
    opened->header = h;
    opened->sound = DecodedSound(file);
    opened->id = JsOpenVideo(file.c_str(), h.width, h.height);
    impl = std::move(opened);
    return {};
}

bool VideoDecoder::IsOpen() const { return impl != nullptr; }
double VideoDecoder::Duration() const { return impl ? impl->header.duration : 0; }
int VideoDecoder::Width() const { return impl ? impl->header.width : 0; }
int VideoDecoder::Height() const { return impl ? impl->header.height : 0; }
bool VideoDecoder::HasAudio() const { return impl && impl->sound.frames > 0; }

bool VideoDecoder::DecodeUntil(double seconds, std::vector<uint8_t>& rgba) {
    if (!impl) return false;
    rgba.resize(static_cast<size_t>(impl->header.width) * impl->header.height * 4);
    return JsVideoFrame(impl->id, seconds, rgba.data(), impl->header.width, impl->header.height) != 0;
}

bool VideoDecoder::DecodeNext(std::vector<uint8_t>& rgba) { return DecodeUntil(0, rgba); }

void VideoDecoder::Rewind() {
    if (impl) JsRewindVideo(impl->id);
}

std::string VideoDecoder::DecodeAudio(const std::string& file, PcmData& out) {
    Sound s = DecodedSound(file);
    if (s.frames == 0) return file + ": the page has no sound track of it (it has none, or the browser could not decode it)";
    out.channels = s.channels;
    out.sampleRate = s.rate;
    out.samples.assign(s.frames * static_cast<size_t>(s.channels), 0);
    JsSoundSamples(CanonicalPath(file).c_str(), out.samples.data(), static_cast<double>(out.samples.size()));
    return {};
}

std::string VideoDecoder::SoundInfo(PcmData& out, size_t& frames) const {
    if (!impl) return "no file is open";
    if (impl->sound.frames == 0) return "the file has no sound the page could decode";
    out.channels = impl->sound.channels;
    out.sampleRate = impl->sound.rate;
    out.samples.clear();
    frames = impl->sound.frames;
    return {};
}

}  // namespace engine

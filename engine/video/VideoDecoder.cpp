/*
 * Reads one stream of a media file through FFmpeg and turns its frames into RGBA pictures or
 * 16-bit samples. A Stream pairs the opened file with its decoder; the picture side keeps one
 * decoded frame ahead, so it can stop at the first frame not yet due without losing it. Picture
 * calls do nothing until Open has succeeded. The full sound decode opens a Stream of its own and
 * leaves the position of an open clip alone.
 */
#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

#include "engine/core/GuardedFile.h"

namespace engine {
namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// An opened file with a decoder for one of its streams.
struct Stream {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    int index = -1;

    // Both calls accept null, so a Stream whose Open gave up halfway is released the same way.
    ~Stream() {
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    std::string Open(const std::string& file, AVMediaType type) {
        // FFmpeg opens the file itself: a pipe or a device would stall it.
        if (std::string e; !CheckGuarded(file, FileKind::Video, e)) return e;
        if (int r = avformat_open_input(&format, file.c_str(), nullptr, nullptr); r < 0)
            return "cannot open '" + file + "': " + AvError(r);
        if (int r = avformat_find_stream_info(format, nullptr); r < 0) return "cannot read '" + file + "': " + AvError(r);
        const AVCodec* decoder = nullptr;
        index = av_find_best_stream(format, type, -1, -1, &decoder, 0);
        if (index < 0 || !decoder)
            return "'" + file + "' has no " + (type == AVMEDIA_TYPE_VIDEO ? "picture" : "sound") + " that can be decoded";
        codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec, format->streams[index]->codecpar);
        // Must be set before avcodec_open2, which reads it.
        codec->thread_count = 1;
        if (int r = avcodec_open2(codec, decoder, nullptr); r < 0) return "cannot decode '" + file + "': " + AvError(r);
        return {};
    }

    // The next decoded frame of the stream, false at its end (or on an error).
    bool Receive(AVFrame* frame, AVPacket* packet) {
        // The decoder is asked first, since one packet can give several frames or none; EAGAIN
        // means it needs another packet.
        for (;;) {
            int r = avcodec_receive_frame(codec, frame);
            if (r == 0) return true;
            if (r != AVERROR(EAGAIN)) return false;
            bool sent = false;
            while (!sent) {
                if (av_read_frame(format, packet) < 0) {
                    // After this null packet the decoder hands out its remaining frames and then
                    // reports the end, which leaves the loop through the check above.
                    avcodec_send_packet(codec, nullptr);  // drain what the decoder still holds
                    sent = true;
                } else {
                    if (packet->stream_index == index) {
                        avcodec_send_packet(codec, packet);  // a damaged packet is skipped
                        sent = true;
                    }
                    // av_read_frame hands over a reference each time, so packets of other streams
                    // are released too.
                    av_packet_unref(packet);
                }
            }
        }
    }
};

}  // namespace

struct VideoDecoder::Impl {
    Stream stream;
    bool open = false;
    bool ended = false;
    double duration = 0;
    bool hasAudio = false;
    AVPacket* packet = av_packet_alloc();
    AVFrame* ahead = av_frame_alloc();  // decoded, not yet due
    AVFrame* due = av_frame_alloc();
    bool haveAhead = false;
    SwsContext* scale = nullptr;

    // Runs before the stream member is destroyed, so the codec and the file close last.
    ~Impl() {
        sws_freeContext(scale);
        av_frame_free(&ahead);
        av_frame_free(&due);
        av_packet_free(&packet);
    }

    // Time since the stream's start: with a time base of 1/90000, a start of 9000 and a timestamp
    // of 99000 give 1 second. A frame without a timestamp counts as 0 and is due at once.
    double Seconds(const AVFrame* f) const {
        AVStream* s = stream.format->streams[stream.index];
        int64_t pts = f->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) return 0;
        if (s->start_time != AV_NOPTS_VALUE) pts -= s->start_time;
        return static_cast<double>(pts) * av_q2d(s->time_base);
    }

    void Convert(const AVFrame* f, std::vector<uint8_t>& rgba) {
        int w = stream.codec->width, h = stream.codec->height;
        // Size and format come from the frame itself. The cached context is reused while they
        // match and replaced when they change, so the result must be stored back.
        scale = sws_getCachedContext(scale, f->width, f->height, static_cast<AVPixelFormat>(f->format), w, h,
                                     AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
        // Rows are packed without padding: a width of 1280 gives 5120 bytes a row.
        int lines[4] = {w * 4, 0, 0, 0};
        sws_scale(scale, f->data, f->linesize, 0, f->height, dst, lines);
    }

    // Fills the slot only when it is empty. Once the stream has ended, the decoder is not asked
    // again until Rewind clears the flag.
    bool Ahead() {
        if (!haveAhead && !ended) {
            haveAhead = stream.Receive(ahead, packet);
            ended = !haveAhead;
        }
        return haveAhead;
    }
};

VideoDecoder::VideoDecoder() : impl(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() = default;

std::string VideoDecoder::Open(const std::string& file) {
    // A fresh Impl drops the previous clip, and its open flag stays false on each error return
    // below.
    impl = std::make_unique<Impl>();
    if (std::string e = impl->stream.Open(file, AVMEDIA_TYPE_VIDEO); !e.empty()) return e;
    AVFormatContext* f = impl->stream.format;
    AVStream* s = f->streams[impl->stream.index];
    // The container counts in AV_TIME_BASE units, microseconds: 12500000 is 12.5 seconds.
    if (f->duration != AV_NOPTS_VALUE && f->duration > 0) impl->duration = static_cast<double>(f->duration) / AV_TIME_BASE;
    else if (s->duration != AV_NOPTS_VALUE) impl->duration = static_cast<double>(s->duration) * av_q2d(s->time_base);
    if (!(impl->duration > 0)) return "'" + file + "' does not say how long it is";
    if (impl->stream.codec->width <= 0 || impl->stream.codec->height <= 0 || impl->stream.codec->width > 8192 ||
        impl->stream.codec->height > 8192)
        return "'" + file + "' has a picture size that cannot be shown";
    impl->hasAudio = av_find_best_stream(f, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    impl->open = true;
    return {};
}

bool VideoDecoder::IsOpen() const { return impl->open; }
double VideoDecoder::Duration() const { return impl->duration; }
int VideoDecoder::Width() const { return impl->open ? impl->stream.codec->width : 0; }
int VideoDecoder::Height() const { return impl->open ? impl->stream.codec->height : 0; }
bool VideoDecoder::HasAudio() const { return impl->hasAudio; }

bool VideoDecoder::DecodeUntil(double seconds, std::vector<uint8_t>& rgba) {
    if (!impl->open) return false;
    bool haveDue = false;
    // With frames at 0, 0.04, 0.08 and 0.12, asking for 0.1 moves the first three through due and
    // leaves 0.12 ahead. Only 0.08 is converted; the skipped ones are still decoded, as later
    // frames may build on them.
    while (impl->Ahead() && impl->Seconds(impl->ahead) <= seconds + 1e-6) {
        // av_frame_move_ref does not release what its destination holds, so due is emptied first.
        av_frame_unref(impl->due);
        av_frame_move_ref(impl->due, impl->ahead);
        impl->haveAhead = false;
        haveDue = true;
    }
    if (haveDue) impl->Convert(impl->due, rgba);
    return haveDue;
}

// Takes the frame ahead first, including one DecodeUntil left there as not yet due.
bool VideoDecoder::DecodeNext(std::vector<uint8_t>& rgba) {
    if (!impl->open || !impl->Ahead()) return false;
    impl->Convert(impl->ahead, rgba);
    av_frame_unref(impl->ahead);
    impl->haveAhead = false;
    return true;
}

void VideoDecoder::Rewind() {
    if (!impl->open) return;
    AVStream* s = impl->stream.format->streams[impl->stream.index];
    int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
    av_seek_frame(impl->stream.format, impl->stream.index, start, AVSEEK_FLAG_BACKWARD);
    // Drops frames buffered from the old position and ends draining; without it a decoder that
    // reached the end would take no more packets.
    avcodec_flush_buffers(impl->stream.codec);
    av_frame_unref(impl->ahead);
    impl->haveAhead = false;
    impl->ended = false;
}

namespace {
// Caps a sound track at ten minutes, in the length reported from the headers as well as in the
// decoded samples.
constexpr int64_t MaxSoundSeconds = 600;
}  // namespace

std::string VideoDecoder::SoundInfo(PcmData& out, size_t& frames) const {
    if (!impl->open) return "no clip is open";
    AVFormatContext* f = impl->stream.format;
    int index = av_find_best_stream(f, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return "the clip has no sound";
    const AVStream* st = f->streams[index];
    int rate = st->codecpar->sample_rate;
    if (rate < 8000 || rate > 192000) return "the clip's sound has an unusable sample rate";
    int64_t length = AV_NOPTS_VALUE;
    // Converts stream ticks to sample frames: 180000 ticks of 1/90000 at 48000 Hz are 96000
    // frames.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0) length = av_rescale_q(st->duration, st->time_base, {1, rate});
    else if (f->duration != AV_NOPTS_VALUE && f->duration > 0) length = av_rescale_q(f->duration, {1, AV_TIME_BASE}, {1, rate});
    if (length == AV_NOPTS_VALUE) return "the clip does not say how long its sound is";
    out = {std::min(2, std::max(1, st->codecpar->ch_layout.nb_channels)), rate, {}};
    frames = static_cast<size_t>(std::min<int64_t>(length, int64_t{rate} * MaxSoundSeconds));
    return {};
}

std::string VideoDecoder::DecodeAudio(const std::string& file, PcmData& out) {
    Stream s;
    if (std::string e = s.Open(file, AVMEDIA_TYPE_AUDIO); !e.empty()) return e;
    int rate = s.codec->sample_rate;
    if (rate < 8000 || rate > 192000) return "the sound of '" + file + "' has an unusable sample rate";
    int channels = std::min(2, std::max(1, s.codec->ch_layout.nb_channels));
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels);
    SwrContext* swr = nullptr;
    // The rate is the same on both sides; only the sample format and the channel layout are
    // converted.
    if (swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_S16, rate, &s.codec->ch_layout, s.codec->sample_fmt, rate, 0,
                            nullptr) < 0 || swr_init(swr) < 0) {
        swr_free(&swr);
        return "the sound of '" + file + "' cannot be converted";
    }
    out = {channels, rate, {}};
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Counts single samples, not frames: 48000 Hz in stereo gives 57600000.
    const size_t limit = static_cast<size_t>(rate) * MaxSoundSeconds * static_cast<size_t>(channels);
    auto convert = [&](const uint8_t** in, int count) {
        // This is an upper bound, so the vector grows to it and is then trimmed to what was
        // written. An error counts as nothing written.
        int room = swr_get_out_samples(swr, count);
        if (room <= 0) return 0;
        size_t at = out.samples.size();
        out.samples.resize(at + static_cast<size_t>(room) * static_cast<size_t>(channels));
        auto* dst = reinterpret_cast<uint8_t*>(out.samples.data() + at);
        int got = swr_convert(swr, &dst, room, in, count);
        out.samples.resize(at + static_cast<size_t>(std::max(got, 0)) * static_cast<size_t>(channels));
        return got;
    };
    while (out.samples.size() < limit && s.Receive(frame, packet)) {
        // extended_data has a pointer for each channel of planar sound, even beyond the eight that
        // data can hold.
        convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        av_frame_unref(frame);
    }
    // Null input flushes what the converter still holds.
    while (convert(nullptr, 0) > 0) {
    }
    // The limit is tested before each frame, so the last one can run past it.
    out.samples.resize(std::min(out.samples.size(), limit));
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&swr);
    return {};
}

}  // namespace engine

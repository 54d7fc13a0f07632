/*
 * Loads sounds into 16-bit samples and shares each decoded clip among its users. Load looks in a
 * cache keyed by file, and on a miss LoadFile reads the bytes, decodes them as Ogg Vorbis or WAV
 * and wraps them through FromSamples. The cache holds weak references, so a clip normally lives as
 * long as its users, unless it was decoded during a hold. The cache and the hold flag have no
 * lock, so calls that use them must not overlap; only the late decoding in Samples is guarded for
 * several threads.
 */
#include "engine/audio/AudioClip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/audio/WavFile.h"
#include "engine/core/Assets.h"
#include "engine/core/GuardedFile.h"

namespace engine {
namespace {

struct Cached {
    std::weak_ptr<const AudioClip> clip;
    AudioClipRef held;  // kept decoded for the next Load after a hold
};

std::map<std::string, Cached>& Cache() {
    static std::map<std::string, Cached> cache;
    return cache;
}

bool holding = false;

bool ReadAll(const std::string& file, std::vector<uint8_t>& out, std::string& error) {
    std::string bytes;
    if (!ReadGuarded(file, FileKind::Sound, bytes, error)) return error = "cannot read a sound: " + error, false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// The kind is told from the first four bytes, so the file's extension does not matter.
bool IsOgg(const std::vector<uint8_t>& b) { return b.size() >= 4 && b[0] == 'O' && b[1] == 'g' && b[2] == 'g' && b[3] == 'S'; }

// Returns an empty string on success, otherwise the reason. The decoder allocates the samples with
// malloc, so every path after the first check must reach the free.
std::string DecodeVorbis(const std::vector<uint8_t>& bytes, PcmData& out) {
    int channels = 0, rate = 0;
    short* data = nullptr;
    int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &data);
    if (frames < 0 || !data) return "it is not a readable Ogg Vorbis stream";
    std::string error;
    if (channels < 1 || channels > 2) error = "it has " + std::to_string(channels) + " channels";
    else if (rate < 8000 || rate > 192000) error = "its sample rate " + std::to_string(rate) + " Hz is not supported";
    else if (frames > rate * 600) error = "it is longer than 10 minutes";
    else {
        out.channels = channels;
        out.sampleRate = rate;
        // frames counts per channel and the samples are interleaved, hence the product.
        out.samples.assign(data, data + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    }
    std::free(data);
    return error;
}

}  // namespace

AudioClipRef AudioClip::FromSamples(std::string name, std::vector<int16_t> samples, int channels, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // Only the count is clamped; the samples are not remixed.
    clip->channels = channels < 1 ? 1 : (channels > 2 ? 2 : channels);
    clip->sampleRate = sampleRate > 0 ? sampleRate : 44100;
    clip->samples = std::move(samples);
    // Drops an incomplete last frame: 7 stereo samples become 6, which is 3 frames.
    clip->samples.resize(clip->samples.size() - clip->samples.size() % static_cast<size_t>(clip->channels));
    clip->frames = clip->samples.size() / static_cast<size_t>(clip->channels);
    return clip;
}

// The caller states the length up front, so it is known before anything is decoded; the first call
// of Samples does the decoding.
AudioClipRef AudioClip::Deferred(std::string name, int channels, int sampleRate, size_t frames,
                                 std::function<std::vector<int16_t>()> decode) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = channels < 1 ? 1 : (channels > 2 ? 2 : channels);
    clip->sampleRate = sampleRate > 0 ? sampleRate : 44100;
    clip->frames = frames;
    clip->pending = std::make_unique<Pending>();
    clip->pending->decode = std::move(decode);
    return clip;
}

const std::vector<int16_t>& AudioClip::Samples() const {
    if (pending) {
        // Threads that arrive during the decoding wait for it. If decode throws, the next call
        // tries again.
        std::call_once(pending->once, [this] {
            samples = pending->decode();
            // Extra samples are cut and missing ones filled with zeros, which is silence, so
            // frames stays true.
            samples.resize(frames * static_cast<size_t>(channels));  // the promised length, exactly
            // Frees whatever the function captured. pending itself stays, since other threads may
            // be testing it.
            pending->decode = nullptr;
        });
    }
    return samples;
}

AudioClipRef AudioClip::LoadFile(const std::string& file, std::string* error) {
    std::string err;
    std::vector<uint8_t> bytes;
    PcmData pcm;
    if (ReadAll(file, bytes, err)) {
        err = IsOgg(bytes) ? DecodeVorbis(bytes, pcm) : WavFile::Decode(bytes, pcm);
        if (!err.empty()) err = "'" + file + "' is not a usable sound: " + err;
    }
    if (!err.empty()) {
        if (error) *error = err;
        return nullptr;
    }
    return FromSamples(std::filesystem::path(file).stem().string(), std::move(pcm.samples), pcm.channels, pcm.sampleRate);
}

AudioClipRef AudioClip::Load(const AssetPath& asset, std::string* error) {
    // No path means no sound and is not an error, so error is left untouched.
    if (asset.Empty()) return nullptr;
    std::string file = Assets::File(asset);
    if (file.empty()) {
        if (error) *error = "asset path '" + asset.path + "' must be relative to the assets folder";
        return nullptr;
    }
    auto& cache = Cache();
    if (auto it = cache.find(file); it != cache.end()) {
        if (auto clip = it->second.clip.lock()) {
            // During a hold, held is left as it is, so a clip that was already in the cache before
            // the hold does not become held.
            if (!holding) it->second.held.reset();  // handed on: from now on its users keep it
            return clip;
        }
    }
    auto loaded = LoadFile(file, error);
    if (!loaded) return nullptr;
    // The cast is allowed because FromSamples made the object non-const. The path is set before
    // anyone else gets the clip.
    auto clip = std::const_pointer_cast<AudioClip>(loaded);
    clip->path = asset;
    cache[file] = {clip, holding ? AudioClipRef(clip) : nullptr};
    return clip;
}

void AudioClip::TrimCache() {
    // Held clips never count as expired, so they stay.
    std::erase_if(Cache(), [](const auto& entry) { return entry.second.clip.expired(); });
}

// Turning it off releases nothing by itself; each held clip is let go at the next Load of it.
void AudioClip::HoldDecoded(bool on) { holding = on; }

std::string FieldTraits<AudioClipRef>::Read(AudioClipRef& out, const Json& v, const RefContext&) {
    if (v.is_null()) {
        out = nullptr;
        return {};
    }
    if (!v.is_string()) return detail::Expected("a sound's asset path", v);
    AssetPath asset{v.get<std::string>()};
    if (!IsSafeAssetPath(asset.path)) return "asset path '" + asset.path + "' must be relative to the assets folder";
    std::string error;
    out = AudioClip::Load(asset, &error);
    // A null clip is an error only if a path was given.
    if (!out && !asset.Empty()) return error;
    return {};
}

Json FieldTraits<AudioClipRef>::Write(const AudioClipRef& clip, const RefContext&) {
    if (!clip) return nullptr;
    if (!clip->Path().Empty()) return clip->Path().path;
    return clip->Name();
}

}  // namespace engine

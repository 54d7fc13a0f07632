#pragma once
// Decoded sound: 16-bit PCM samples, interleaved, one or two channels.
// Loaded from WAV (PCM 8/16/24/32-bit or 32-bit float) or Ogg Vorbis files;
// Load caches by asset path, so every source of a clip shares one copy.
// Clips with more than two channels, more than 10 minutes of sound or a rate
// outside 8 000 to 192 000 Hz are refused.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

class AudioClip;
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    // The clip an asset path names, decoded once and then shared. Null with `error` set on failure.
    static AudioClipRef Load(const AssetPath& asset, std::string* error = nullptr);
    static AudioClipRef LoadFile(const std::string& file, std::string* error = nullptr);
    static AudioClipRef FromSamples(std::string name, std::vector<int16_t> samples, int channels, int sampleRate);
    // A clip of known length whose samples `decode` makes the first time they are asked for
    // (by a device that plays them: headless nothing does, and a long track costs nothing).
    // What `decode` gives is cut to `frames` or padded with silence.
    static AudioClipRef Deferred(std::string name, int channels, int sampleRate, size_t frames,
                                 std::function<std::vector<int16_t>()> decode);
    // Drops clips no one holds any more from the cache.
    static void TrimCache();
    // While held, every clip decoded stays decoded after its last user lets it go, until the next
    // Load once the hold is over hands it on. The check of every scene before the first frame
    // decodes each clip (a bad one is reported there), and the loads that follow take those copies
    // instead of decoding them all again.
    static void HoldDecoded(bool on);

    const std::string& Name() const { return name; }
    const AssetPath& Path() const { return path; }
    int Channels() const { return channels; }
    int SampleRate() const { return sampleRate; }
    size_t Frames() const { return frames; }
    // Seconds.
    float Length() const { return static_cast<float>(Frames()) / static_cast<float>(sampleRate); }
    const std::vector<int16_t>& Samples() const;

private:
    std::string name;
    AssetPath path;
    int channels = 1;
    int sampleRate = 44100;
    size_t frames = 0;
    // Deferred clips fill `samples` once, on first use.
    struct Pending {
        std::once_flag once;
        std::function<std::vector<int16_t>()> decode;
    };
    std::unique_ptr<Pending> pending;
    mutable std::vector<int16_t> samples;
};

// Scenes name clips by asset path; a clip that cannot be loaded fails the scene load.
template <>
struct FieldTraits<AudioClipRef> {
    static constexpr bool HasRefs = false;
    static std::string Name() { return "audio clip"; }
    static std::string Read(AudioClipRef& out, const Json& v, const RefContext&);
    static Json Write(const AudioClipRef& clip, const RefContext&);
};

}  // namespace engine

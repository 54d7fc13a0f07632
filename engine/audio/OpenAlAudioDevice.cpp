/*
 * Plays voices through OpenAL, either on the default output or on a loopback device whose mix goes
 * into a WAV file. Each voice id maps to one OpenAL source, and clips are uploaded once into
 * buffers that voices share. Play attaches a buffer and starts the source, Update sends changed
 * parameters, and Advance clears out old buffers and, when recording, renders the frame's share of
 * sound. Both Open functions leave their context current, and the other calls rely on that.
 */
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include "engine/core/Log.h"

namespace engine {

namespace {

// A clip's samples in an OpenAL buffer; 3D voices need a mono one.
struct ClipBuffers {
    // Weak, so the buffer cache does not keep a clip alive; once it expires, the buffers may be
    // deleted.
    std::weak_ptr<const AudioClip> clip;
    // For both buffers 0 means not made yet; BufferFor fills them on demand.
    ALuint native = 0;
    ALuint mono = 0;
};

ALuint MakeBuffer(const AudioClip& clip, bool mono) {
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // For a deferred clip this is where the samples get decoded, on the first upload.
    const auto& s = clip.Samples();
    if (clip.Channels() == 2 && mono) {
        std::vector<int16_t> down(s.size() / 2);
        // The sum is made in int, so two loud samples cannot overflow: 30000 and 20000 add to
        // 50000 and halve to 25000, which fits 16 bits again.
        for (size_t i = 0; i < down.size(); ++i) down[i] = static_cast<int16_t>((s[2 * i] + s[2 * i + 1]) / 2);
        alBufferData(buffer, AL_FORMAT_MONO16, down.data(), static_cast<ALsizei>(down.size() * 2), clip.SampleRate());
    } else {
        alBufferData(buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.data(),
                     static_cast<ALsizei>(s.size() * 2), clip.SampleRate());
    }
    return buffer;
}

// A recording keeps at most 30 minutes of stereo sound.
constexpr size_t MaxRecordedSamples = size_t{OpenAlAudioDevice::RecordingRate} * 2 * 60 * 30;

}  // namespace

struct OpenAlAudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    std::string wavFile;
    WavWriter recording;
    std::vector<int16_t> scratch;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    // Frames owed to the recording but not yet rendered; after each Advance less than one whole
    // frame is left.
    double pendingFrames = 0;
    struct VoiceState {
        ALuint source = 0;
        VoiceParams sent;
        bool fresh = true;  // nothing sent yet
    };
    std::unordered_map<int, VoiceState> voices;
    // Both stay null when the extension is absent, and BeginChanges and EndChanges then do
    // nothing.
    LPALDEFERUPDATESSOFT deferUpdates = nullptr;
    LPALPROCESSUPDATESSOFT processUpdates = nullptr;
    // Holds the clip for as long as its buffer is attached to the voice's source. Without this the
    // clip could expire and DropUnusedBuffers would try to delete a buffer in use, which OpenAL
    // refuses.
    std::unordered_map<int, AudioClipRef> voiceClips;
    std::unordered_map<const AudioClip*, ClipBuffers> buffers;
    int nextId = 1;
    unsigned advances = 0;

    // Needs the context to be current already, since the distance model and the extension check
    // apply to the current context.
    void SetUpContext() {
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
            deferUpdates = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
            processUpdates = reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
        }
    }

    ALuint BufferFor(const AudioClipRef& clip, bool mono) {
        ClipBuffers& b = buffers[clip.get()];
        if (b.clip.expired() && (b.native || b.mono)) {  // the address was reused by a new clip
            // OpenAL ignores buffer name 0, so it does not matter if only one of the two was made.
            alDeleteBuffers(1, &b.native);
            alDeleteBuffers(1, &b.mono);
            b = {};
        }
        b.clip = clip;
        // A mono clip uses its native buffer in 3D as well, so it is not uploaded twice.
        bool wantMono = mono && clip->Channels() == 2;
        ALuint& slot = wantMono ? b.mono : b.native;
        if (!slot) slot = MakeBuffer(*clip, wantMono);
        return slot;
    }

    void DropUnusedBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.native);
                alDeleteBuffers(1, &it->second.mono);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }
};

OpenAlAudioDevice::OpenAlAudioDevice() : impl(std::make_unique<Impl>()) {}

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open(std::string& error) {
    std::unique_ptr<OpenAlAudioDevice> d(new OpenAlAudioDevice());
    d->impl->device = alcOpenDevice(nullptr);
    // The comma sets the message and returns null. Here and in the later early returns, the
    // destructor releases whatever was already opened.
    if (!d->impl->device) return error = "no sound device could be opened", nullptr;
    d->impl->context = alcCreateContext(d->impl->device, nullptr);
    if (!d->impl->context || !alcMakeContextCurrent(d->impl->context))
        return error = "the sound device refused a mixing context", nullptr;
    d->impl->SetUpContext();
    return d;
}

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::OpenRecording(const std::string& wavFile, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return error = "OpenAL has no loopback device", nullptr;
    std::unique_ptr<OpenAlAudioDevice> d(new OpenAlAudioDevice());
    Impl& m = *d->impl;
    m.loopback = true;
    m.wavFile = wavFile;
    // The file is made first: a path that cannot be written stops the run before it starts.
    if (!m.recording.Open(wavFile, 2, RecordingRate, error)) return nullptr;
    // Looked up with a null device because none is open yet; this function is what opens one.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    m.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !m.render) return error = "OpenAL has no loopback device", nullptr;
    m.device = open(nullptr);
    if (!m.device) return error = "the loopback device could not be opened", nullptr;
    // The format must match what Advance hands to the WAV writer: two interleaved 16-bit channels
    // at RecordingRate. The 0 ends the list.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                            ALC_FREQUENCY, RecordingRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    m.context = alcCreateContext(m.device, attrs);
    if (!m.context || !alcMakeContextCurrent(m.context))
        return error = "the loopback device refused 16-bit stereo at 44100 Hz", nullptr;
    d->impl->SetUpContext();
    return d;
}

OpenAlAudioDevice::~OpenAlAudioDevice() {
    Impl& m = *impl;
    if (m.context) {
        alcMakeContextCurrent(m.context);
        // Sources go before buffers, because a buffer still attached to a source cannot be
        // deleted.
        for (auto& [id, v] : m.voices) alDeleteSources(1, &v.source);
        m.voices.clear();
        m.voiceClips.clear();
        m.DropUnusedBuffers();
        for (auto& [clip, b] : m.buffers) {
            alDeleteBuffers(1, &b.native);
            alDeleteBuffers(1, &b.mono);
        }
        // A context must not be current when it is destroyed, and the device can be closed only
        // after its contexts are gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m.context);
    }
    if (m.device) alcCloseDevice(m.device);
}

std::string OpenAlAudioDevice::Name() const {
    if (impl->loopback) return "recording to " + impl->wavFile;
    const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
    return std::string("OpenAL ") + (name ? name : "device");
}

int OpenAlAudioDevice::CreateVoice() {
    ALuint source = 0;
    // Clears any earlier error, so the check below speaks only for alGenSources.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    int id = impl->nextId++;
    impl->voices[id].source = source;
    return id;
}

void OpenAlAudioDevice::DestroyVoice(int voice) {
    auto it = impl->voices.find(voice);
    if (it == impl->voices.end()) return;
    alSourceStop(it->second.source);
    alSourcei(it->second.source, AL_BUFFER, 0);
    alDeleteSources(1, &it->second.source);
    impl->voices.erase(it);
    impl->voiceClips.erase(voice);
}

void OpenAlAudioDevice::Play(int voice, const AudioClipRef& clip, const VoiceParams& params) {
    auto it = impl->voices.find(voice);
    if (it == impl->voices.end()) return;
    ALuint source = it->second.source;
    // OpenAL accepts a new buffer only on a source that is not playing or paused, so the stop
    // comes first. Detaching the old buffer before dropping voiceClips' hold keeps the clip alive
    // while it is attached.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    impl->voiceClips.erase(voice);
    if (!clip || clip->Frames() == 0) return;
    // OpenAL positions only mono buffers, so a voice placed in world space gets the mixed-down
    // one.
    alSourcei(source, AL_BUFFER, static_cast<ALint>(impl->BufferFor(clip, !params.relative)));
    impl->voiceClips[voice] = clip;
    // Parameters go in before the start, so the first samples mixed already have the right gain
    // and position.
    Update(voice, params);
    alSourcePlay(source);
}

void OpenAlAudioDevice::Stop(int voice) {
    if (auto it = impl->voices.find(voice); it != impl->voices.end()) alSourceStop(it->second.source);
}

void OpenAlAudioDevice::Update(int voice, const VoiceParams& p) {
    auto it = impl->voices.find(voice);
    if (it == impl->voices.end()) return;
    // Only what changed: each call takes OpenAL's lock.
    Impl::VoiceState& v = it->second;
    ALuint s = v.source;
    // Refers to v.sent itself, so every comparison has to come before v.sent is overwritten below.
    const VoiceParams& o = v.sent;
    bool all = v.fresh;
    if (all || p.gain != o.gain) alSourcef(s, AL_GAIN, p.gain);
    if (all || p.pitch != o.pitch) alSourcef(s, AL_PITCH, p.pitch);
    if (all || p.loop != o.loop) alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    if (all || p.relative != o.relative) alSourcei(s, AL_SOURCE_RELATIVE, p.relative ? AL_TRUE : AL_FALSE);
    if (all || !(p.position == o.position)) alSource3f(s, AL_POSITION, p.position.x, p.position.y, p.position.z);
    if (all || p.referenceDistance != o.referenceDistance) alSourcef(s, AL_REFERENCE_DISTANCE, p.referenceDistance);
    if (all || p.maxDistance != o.maxDistance) alSourcef(s, AL_MAX_DISTANCE, p.maxDistance);
    v.sent = p;
    v.fresh = false;
}

bool OpenAlAudioDevice::IsPlaying(int voice) {
    auto it = impl->voices.find(voice);
    if (it == impl->voices.end()) return false;
    // Stays as the answer if the query fails, so the voice then counts as stopped.
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float OpenAlAudioDevice::PlaybackTime(int voice) {
    auto it = impl->voices.find(voice);
    if (it == impl->voices.end()) return 0;
    ALfloat t = 0;
    alGetSourcef(it->second.source, AL_SEC_OFFSET, &t);
    return t;
}

void OpenAlAudioDevice::SetListener(Vector3 position, Vector3 at, Vector3 up) {
    // OpenAL takes the forward vector first and the up vector second, in one array of six.
    const ALfloat orientation[] = {at.x, at.y, at.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlAudioDevice::BeginChanges() {
    if (impl->deferUpdates) impl->deferUpdates();
}

void OpenAlAudioDevice::EndChanges() {
    if (impl->processUpdates) impl->processUpdates();
}

void OpenAlAudioDevice::Advance(double realSeconds) {
    Impl& m = *impl;
    // Runs for live output too, hence before the loopback check. At 60 frames a second it comes
    // round every 10 seconds.
    if (++m.advances % 600 == 0) m.DropUnusedBuffers();
    if (!m.loopback) return;
    m.pendingFrames += realSeconds * RecordingRate;
    auto frames = static_cast<ALCsizei>(std::floor(m.pendingFrames));
    if (frames <= 0) return;
    // The fraction carries over so the recording does not drift from real time. Frames of 0.0625
    // seconds owe 2756.25 each: three render 2756 and the fourth 2757.
    m.pendingFrames -= frames;
    m.scratch.resize(static_cast<size_t>(frames) * 2);
    m.render(m.device, m.scratch.data(), frames);
    // Past the cap the mix still runs, so voices keep their timing.
    size_t room = MaxRecordedSamples - std::min<size_t>(MaxRecordedSamples, m.recording.SamplesWritten());
    // Counted in samples, two per frame. At the cap room is 0 and nothing more is appended; taking
    // the minimum first keeps the unsigned subtraction from wrapping.
    m.recording.Append(m.scratch.data(), std::min(room, m.scratch.size()));
}

bool OpenAlAudioDevice::Finish(std::string& error) {
    // Live output has no file to close, so there is nothing that could fail.
    if (!impl->loopback) return true;
    return impl->recording.Close(error);
}

}  // namespace engine

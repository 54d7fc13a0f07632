#pragma once
// The audio service. Each frame, after LateUpdate, it moves the listener to
// its object (the camera), hands every source's volume, loop flag and
// position to the device, and lets the device advance by the frame's real
// duration (sound is not slowed by the time scale).
//
// Backends: Device (OpenAL Soft's default output; if none opens the system
// falls back to Null with one warning), Null (silent, keeps play state on
// unscaled time), Recording (OpenAL's loopback mixer into a WAV file written
// when the engine shuts down or on Finish).
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/EngineSystem.h"

namespace engine {

class AudioSystem final : public EngineSystem {
public:
    enum class Backend { Device, Null, Recording };

    explicit AudioSystem(Backend backend, std::string recordingFile = {});
    ~AudioSystem() override;
    // The running audio system, or null.
    static AudioSystem* Current();

    AudioDevice& Device() { return *device; }
    Backend ActiveBackend() const { return backend; }
    // Why the backend asked for did not start ("" when it did).
    const std::string& StartError() const { return startError; }
    // Writes the recording now (also done at shutdown). False with `error` set on failure.
    bool Finish(std::string& error);

    std::string Name() const override { return "audio"; }
    void AfterLateUpdate() override;
    void Shutdown() override;

private:
    void ReleaseVoices();

    Backend backend;
    std::unique_ptr<AudioDevice> device;
    bool finished = false;
    std::string startError;
};

}  // namespace engine

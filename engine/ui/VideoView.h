#pragma once
// Shows a video player's pictures on a raw image: each new decoded frame is
// handed to the image, and with HideWhenStopped the image is only drawn while
// the video plays. The sound plays through the player's own AudioSource; the
// game goes on underneath (videos run on real time).
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"
#include "engine/ui/PixelBuffer.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

class VideoView : public Component {
public:
    Handle<VideoPlayer> Player;  // default: the player on this object
    Handle<RawImage> Target;     // default: the raw image on this object
    bool HideWhenStopped = true;

    void Awake() override;
    void LateUpdate() override;
    static void Reflect(TypeBuilder<VideoView>& t);

private:
    std::shared_ptr<PixelBuffer> pixels = std::make_shared<PixelBuffer>();
    uint64_t shownSerial = 0;
};

}  // namespace engine

/*
 * Polls the player after the frame's updates and passes on a picture only when its serial differs
 * from the last one shown, so an unchanged picture costs nothing. One pixel buffer is reused for
 * the whole clip.
 */
#include "engine/ui/VideoView.h"

#include "engine/core/GameObject.h"

namespace engine {

void VideoView::Awake() {
    if (!Player) Player = GetComponent<VideoPlayer>();
    if (!Target) Target = GetComponent<RawImage>();
}

void VideoView::LateUpdate() {
    VideoPlayer* player = Player.Get();
    RawImage* image = Target.Get();
    if (!player || !image) return;
    bool playing = player->IsPlaying();
    if (HideWhenStopped && image->Enabled() != playing) image->SetEnabled(playing);
    const std::vector<uint8_t>& frame = player->Frame();
    if (player->FrameSerial() == shownSerial || frame.empty() || player->Width() <= 0 || player->Height() <= 0) return;
    // Set receives a bare pointer, so the size is checked first: 640 x 360 needs 921600 bytes.
    if (frame.size() < static_cast<size_t>(player->Width()) * static_cast<size_t>(player->Height()) * 4) return;
    shownSerial = player->FrameSerial();
    pixels->Set(player->Width(), player->Height(), frame.data());
    if (image->Pixels() != pixels) image->SetPixels(pixels);
}

void VideoView::Reflect(TypeBuilder<VideoView>& t) {
    t.Field("Player", &VideoView::Player);
    t.Field("Target", &VideoView::Target);
    t.Field("HideWhenStopped", &VideoView::HideWhenStopped);
}

GRUTH_COMPONENT(VideoView);

}  // namespace engine

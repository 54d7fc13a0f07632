#pragma once
// The root of a piece of UI drawn over the 3D view. Its children are laid out
// in a rectangle of ReferenceResolution units scaled to fit the screen
// (MatchWidthOrHeight 0 follows the width, 1 the height, between blends them),
// so one layout serves every aspect ratio. Canvases draw in SortOrder (lower
// first; equal orders in creation order); a disabled canvas draws nothing and
// takes no pointer input.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas : public Component {
public:
    int SortOrder = 0;
    Vector2 ReferenceResolution{1280, 720};  // 0 x 0: one unit per pixel
    float MatchWidthOrHeight = 0.5f;

    // Canvas units per screen pixel's inverse: pixels = units * ScaleFactor.
    float ScaleFactor(float screenWidth, float screenHeight) const;
    // The canvas's own rectangle for this screen, in canvas units.
    UiRect RootRect(float screenWidth, float screenHeight) const;

    // Every canvas alive, in creation order.
    static const std::vector<Canvas*>& All();

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<Canvas>& t);
};

}  // namespace engine

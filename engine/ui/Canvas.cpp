/*
 * Works out how many pixels a canvas unit covers on a given screen, and from that the canvas's
 * root rectangle in its own units.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/LiveInstances.h"

namespace engine {

float Canvas::ScaleFactor(float w, float h) const {
    // Sizes of zero or less would break the logarithms and divisions below.
    if (ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
    float m = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    // Blending in log space keeps a 2x wider and 2x shorter screen at scale 1.
    float lw = std::log2(w / ReferenceResolution.x), lh = std::log2(h / ReferenceResolution.y);
    // With a 1280 x 720 reference, a 2560 x 720 screen and a match of 0.5, the logs 1 and 0 blend
    // to 0.5, a scale of about 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

UiRect Canvas::RootRect(float w, float h) const {
    float s = ScaleFactor(w, h);
    return {0, 0, w / s, h / s};
}

const std::vector<Canvas*>& Canvas::All() { return LiveInstances<Canvas>(); }

void Canvas::Awake() { LiveInstances<Canvas>().push_back(this); }
void Canvas::OnDestroy() { std::erase(LiveInstances<Canvas>(), this); }

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("SortOrder", &Canvas::SortOrder);
    t.Field("ReferenceResolution", &Canvas::ReferenceResolution);
    t.Field("MatchWidthOrHeight", &Canvas::MatchWidthOrHeight).Range(0, 1);
}

GRUTH_COMPONENT(Canvas);

}  // namespace engine

/*
 * Drives both fades from one clock, the seconds since the last pick-up: Show sets it to zero,
 * Update advances it, and Apply derives both alphas from it.
 */
#include "game/items/PickupNotice.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/items/Item.h"

using namespace engine;

void PickupNotice::Reflect(TypeBuilder<PickupNotice>& t) {
    t.Field("flash", &PickupNotice::flash);
    t.Field("label", &PickupNotice::label);
    t.Field("names", &PickupNotice::names);
    t.Field("FlashAlpha", &PickupNotice::FlashAlpha).Range(0, 1);
}

void PickupNotice::Awake() { RegisterInstance(); }

// The clock starts far past both fades, so this makes flash and label transparent before any
// pick-up.
void PickupNotice::Start() { Apply(); }

void PickupNotice::Show(const Item& item) {
    size_t kind = static_cast<size_t>(item.Type());
    if (Text* t = label.Get()) t->SetText(kind < names.size() ? names[kind] : std::string());
    since = 0;
    Apply();
}

void PickupNotice::Update() {
    since += Time::DeltaTime();
    Apply();
}

void PickupNotice::Apply() {
    if (Image* f = flash.Get()) f->Color.a = FlashAlpha * std::clamp(1 - since / FlashTime, 0.0f, 1.0f);
    // Stays at 1 until NameTime, then falls: 2.05 s gives 0.5.
    if (Text* t = label.Get()) t->Color.a = std::clamp(1 - (since - NameTime) / NameFade, 0.0f, 1.0f);
}

GRUTH_COMPONENT(PickupNotice);

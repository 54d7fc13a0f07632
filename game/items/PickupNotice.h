#pragma once
// What a pick-up looks like: a short flash over the view and the item's name
// at the bottom of the screen for a moment. Items tell it when the inventory
// has taken them (Item::Taked). Runs on game time, so the pause holds it.
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class Item;

class PickupNotice : public engine::Component, public engine::SceneInstance<PickupNotice> {
public:
    // Seconds: the flash fades over FlashTime; the name stays NameTime, then fades over NameFade.
    static constexpr float FlashTime = 0.25f;
    static constexpr float NameTime = 1.8f;
    static constexpr float NameFade = 0.5f;

    engine::Handle<engine::Image> flash;
    engine::Handle<engine::Text> label;
    // The name of each item kind, by its value (the scene's table); a kind without one shows none.
    std::vector<std::string> names;
    float FlashAlpha = 0.35f;

    void Show(const Item& item);
    float Since() const { return since; }

    void Awake() override;
    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<PickupNotice>& t);

private:
    void Apply();
    float since = 1e9f;
};

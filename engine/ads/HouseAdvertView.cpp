/*
 * Draws the desktop plugin's house advert over the game. Each BeginFrame takes a fresh copy of the
 * advert's state: it builds the canvas when an advert is first seen, keeps the close button and
 * countdown up to date, and destroys the canvas once the advert ends or its close is pressed. The
 * button reports back to the plugin through PressClose.
 */
#include "engine/ads/HouseAdvertView.h"

#include "engine/ads/Advertising.h"
#include "engine/ads/DesktopAdvertisingPlugin.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ads {
namespace {

// Equal anchors place a box of the given size at that point of the parent; anchors {0, 0} to {1,
// 1} with zero size fill the parent.
GameObject* Element(const char* name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 size) {
    GameObject* go = World::Current()->CreateGameObject(name, &parent);
    auto* rect = go->AddComponent<RectTransform>();
    rect->AnchorMin = anchorMin;
    rect->AnchorMax = anchorMax;
    rect->SizeDelta = size;
    return go;
}

Text* Label(GameObject& go, const std::string& text, int size, Color color) {
    auto* t = go.AddComponent<Text>();
    t->SetText(text);
    t->FontSize = size;
    t->Alignment = TextAnchor::MiddleCenter;
    t->Color = color;
    return t;
}

}  // namespace

void HouseAdvertView::Build(DesktopAdvertisingPlugin& plugin) {
    World& w = *World::Current();
    GameObject* top = w.CreateGameObject("HouseAdvert");
    DontDestroyOnLoad(*top);
    top->AddComponent<Canvas>()->SortOrder = 1000;  // above every screen of the game
    Transform& t = top->GetTransform();
    Element("Backdrop", t, {0, 0}, {1, 1}, {0, 0})->AddComponent<Image>()->Color = Color{0.03f, 0.0f, 0.0f, 0.97f};
    Label(*Element("Title", t, {0.5f, 0.62f}, {0.5f, 0.62f}, {1000, 160}), "GRUTH", 120, Color{0.7f, 0.05f, 0.03f, 1});
    Label(*Element("Tagline", t, {0.5f, 0.47f}, {0.5f, 0.47f}, {1100, 60}),
          "He is in the house. Find the way out before he finds you.", 32, Color{0.8f, 0.75f, 0.7f, 1});
    countdown = Label(*Element("Countdown", t, {0.5f, 0.36f}, {0.5f, 0.36f}, {600, 50}), "", 26,
                      Color{0.6f, 0.55f, 0.5f, 1});
    GameObject* button = Element("AdCloseButton", t, {0.93f, 0.9f}, {0.93f, 0.9f}, {150, 64});
    button->AddComponent<Image>()->Color = Color{0.2f, 0.16f, 0.15f, 0.9f};
    close = button->AddComponent<Button>();
    // Holds the plugin by reference, so the plugin must still exist when the button is pressed.
    close->OnClick.AddListener(button, [&plugin] { plugin.PressClose(); });
    Label(*Element("Label", button->GetTransform(), {0, 0}, {1, 1}, {0, 0}), "Close", 28, Color{0.9f, 0.85f, 0.8f, 1});
    root = top;
}

void HouseAdvertView::BeginFrame() {
    auto* plugin = dynamic_cast<DesktopAdvertisingPlugin*>(&Advertising::Plugin());
    if (!plugin) return;
    HouseAdvert ad = plugin->CurrentAdvert();
    // A pressed close takes the advert down without waiting for the plugin to run its Close.
    if (!ad.showing || ad.closePressed) {
        if (GameObject* r = root.Get()) Destroy(r);
        root = nullptr;
        return;
    }
    if (!root) Build(*plugin);
    if (Button* b = close.Get(); b && b->IsInteractable() != ad.canClose) b->SetInteractable(ad.canClose);
    if (Text* c = countdown.Get()) {
        std::string what = ad.kind == HouseAdvert::Kind::Rewarded ? "Your reward" : "You can close this";
        // A rewarded advert with 3 seconds left reads "Your reward in 3 s"; an interstitial can be
        // closed from the start, so its line stays empty.
        c->SetText(ad.canClose ? "" : what + " in " + std::to_string(ad.secondsLeft) + " s");
    }
}

// Only lets go of the handle; the canvas itself is not destroyed here.
void HouseAdvertView::Shutdown() { root = nullptr; }

}  // namespace engine::ads

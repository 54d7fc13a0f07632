// The UI without pixels: scene-bound event lists, buttons and sliders driven
// by pointer input and by name, rect layout, canvas scaling and layout groups.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::FixturePath;
using testing_support::TestEngine;

// What the scene's listeners call.
class UiTestCounter : public Component {
public:
    // Increment and Add share this one total, so a test reads the sum of what all bound listeners
    // did.
    int count = 0;
    // The sliders in these tests stay within 0 to 10, so -1 can only mean that SetLevel has not
    // been called.
    float level = -1;
    void Increment() { ++count; }
    void Add(int n) { count += n; }
    void SetLevel(float v) { level = v; }
    static void Reflect(TypeBuilder<UiTestCounter>& t) {
        // Scene files bind listeners by these strings, so renaming one here breaks the fixture
        // scenes that name it.
        t.Method("Increment", &UiTestCounter::Increment);
        t.Method("Add", &UiTestCounter::Add);
        t.Method("SetLevel", &UiTestCounter::SetLevel);
    }
};
GRUTH_COMPONENT(UiTestCounter);

namespace {

// Loads the Menu fixture on a 1280 x 720 screen and keeps pointers to what the tests ask for most.
// Both pointers refer to objects held by `env`, so they are good only as long as this struct
// lives.
struct MenuScene {
    TestEngine env{FixturePath("ui")};
    UiSystem* ui = nullptr;
    UiTestCounter* counter = nullptr;
    MenuScene() {
        ui = &env.Get().AddSystem<UiSystem>(1280, 720);
        EXPECT_NE(env.Load("Menu"), nullptr);
        counter = env.World().Find("Counter")->GetComponent<UiTestCounter>();
        // One frame runs before the test body, because some tests ask IsOverUi or read the draw
        // list straight away and need a finished layout.
        env.Frames(1);
    }
    // Queues a press and a release of pointer 0 and lets a single frame handle both. A negative
    // upX or upY means "where it was pressed", decided for each axis on its own, so a release at a
    // negative coordinate cannot be asked for.
    void Click(float x, float y, float upX = -1, float upY = -1) {
        ui->QueuePointer({PointerPhase::Down, 0, x, y});
        ui->QueuePointer({PointerPhase::Up, 0, upX < 0 ? x : upX, upY < 0 ? y : upY});
        env.Frames(1);
    }
};

TEST(EventList, SceneBindingsCallMethodsByNameInOrder) {
    MenuScene m;
    GameObject* panel = m.env.World().Find("Panel");
    // One press by name runs all the scene's bindings at once, with no frame in between: the
    // counter goes 0 + 1 + 5 = 6 and the panel is switched off.
    ASSERT_TRUE(Button::PressByName("Start"));
    EXPECT_EQ(m.counter->count, 6);  // Increment, then Add(5)
    EXPECT_FALSE(panel->ActiveSelf());
    // A button that may not be pressed and a name that no button has both give false, and the
    // unchanged count shows that no listener ran.
    EXPECT_FALSE(Button::PressByName("Locked"));
    EXPECT_FALSE(Button::PressByName("Nobody"));
    EXPECT_EQ(m.counter->count, 6);
}

TEST(EventList, BrokenBindingsAreRefusedWithTheReason) {
    struct Case {
        const char* file;
        const char* reason;
    } cases[] = {
        {"BadMethod", "has no method 'Explode'"},
        {"BadArgument", "method 'Add' takes an integer, the listener gives a string"},
        {"MissingArgument", "method 'SetLevel' needs an argument: a number"},
        {"NoTarget", "reference to nothing (id 99)"},
    };
    TestEngine env(FixturePath("ui"));
    // Each file has one broken binding. The error lists are new for each case, so the count of one
    // below belongs to that file alone.
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<GameObject>> objects;
        std::vector<std::string> errors;
        EXPECT_FALSE(SceneFile::Read(FixturePath(std::string("ui/") + c.file + ".json"), env.World(), objects, errors));
        // Must stop the test when it fails, since the next lines read errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.file;
        // The message has to name the field as well as the reason, so that whoever edits the scene
        // can find the binding.
        EXPECT_NE(errors[0].find("field 'OnClick'"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    }
}

TEST(EventList, ListenersFromCodeRunAfterSceneOnesAndDieWithTheirOwner) {
    MenuScene m;
    Button* start = Button::Find("Start");
    std::vector<int> seen;
    // Records the count as it is when this listener runs. It sees 6 rather than 0 because the
    // scene's Increment and Add(5) have already been called.
    start->OnClick.AddListener([&] { seen.push_back(m.counter->count); });
    GameObject* owner = m.env.World().CreateGameObject("Owner");
    // Tied to `owner`: this listener must go when that object is destroyed, while the one above
    // has no owner and stays.
    start->OnClick.AddListener(owner, [&] { seen.push_back(-1); });
    start->Press();
    Destroy(owner);
    // The destruction is given a frame to take effect before the second press.
    m.env.Frames(1);
    start->Press();
    // The first press gives 6 and then -1. The second raises the count to 12 and reaches only the
    // listener without an owner.
    EXPECT_EQ(seen, (std::vector<int>{6, -1, 12}));
}

TEST(EventList, ClonedButtonCallsTheClonedTarget) {
    MenuScene m;
    GameObject* canvas = m.env.World().Find("Canvas");
    GameObject* panel = m.env.World().Find("Panel");
    // Copies the canvas with everything below it. A binding to an object inside the copied tree
    // must follow to its copy, while a binding to one outside keeps its target.
    GameObject* copy = Instantiate(*canvas);
    // The button is looked up below the copy, because the original has a child of the same name.
    copy->GetTransform().Find("Start")->Owner().GetComponent<Button>()->Press();
    EXPECT_EQ(m.counter->count, 6);  // the counter is outside the clone: still the original
    EXPECT_FALSE(copy->GetTransform().Find("Panel")->Owner().ActiveSelf());
    // Had the clone kept its reference to the original panel, this one would have been switched
    // off instead.
    EXPECT_TRUE(panel->ActiveSelf());
}

TEST(Slider, SetValueClampsRoundsAndNotifiesOnlyOnChange) {
    // `fires` compares the clamped and rounded result with the starting value of 5, not the number
    // passed in: 42 becomes 10 and fires, while 5.4 in whole numbers becomes 5 and does not.
    struct Case {
        bool whole;
        float set;
        float expect;
        bool fires;
    } cases[] = {
        {false, 7.25f, 7.25f, true}, {false, 5, 5, false},   {false, 42, 10, true},
        {false, -3, 0, true},        {true, 6.6f, 7, true},  {true, 5.4f, 5, false},
    };
    for (const Case& c : cases) {
        // A new scene for each case puts the slider back to 5 and the counter's level back to -1.
        MenuScene m;
        auto* s = Button::Find("Start") ? m.env.World().Find("Volume")->GetComponent<Slider>() : nullptr;
        ASSERT_NE(s, nullptr);
        s->WholeNumbers = c.whole;
        int fired = 0;
        s->OnValueChanged.AddListener([&](float) { ++fired; });
        s->SetValue(c.set);
        EXPECT_FLOAT_EQ(s->Value(), c.expect);
        EXPECT_EQ(fired, c.fires ? 1 : 0) << c.set;
        EXPECT_FLOAT_EQ(m.counter->level, c.fires ? c.expect : -1);  // the scene listener gets the new value
        // The same raw number again: 42 clamps to 10 once more, which is already the value, so the
        // listeners stay quiet.
        s->SetValue(c.set);
        EXPECT_EQ(fired, c.fires ? 1 : 0) << "a second equal set is no change";
    }
}

TEST(Pointer, PressAndReleaseOverAButtonClicks) {
    MenuScene m;
    // The middle of the 1280 x 720 screen, where the Start button lies.
    m.Click(640, 360);
    EXPECT_EQ(m.counter->count, 6);
    m.Click(640, 360, 5, 5);  // released elsewhere: no click
    EXPECT_EQ(m.counter->count, 6);
    m.Click(1230, 690);  // the locked button, bottom right: nothing
    EXPECT_EQ(m.counter->count, 6);
}

TEST(Pointer, TopCanvasWinsAndDisabledCanvasLetsThrough) {
    MenuScene m;
    std::vector<PointerEvent> through;
    // Takes the pointer events that no UI element used, which is how the end of this test tells a
    // miss from a hit.
    m.ui->SetPassThrough([&](const PointerEvent& e) { through.push_back(e); });
    // Buttons of two canvases overlap at this point. The one on Overlay adds 100 and the one on
    // Under adds 1000, so the total tells which of them was hit.
    m.Click(1200, 50);
    EXPECT_EQ(m.counter->count, 100);  // Overlay (5) over Under (-1)
    m.env.World().Find("Overlay")->GetComponent<Canvas>()->SetEnabled(false);
    m.Click(1200, 50);
    // 100 + 1000: with its canvas disabled, Overlay's button no longer blocks the one beneath.
    EXPECT_EQ(m.counter->count, 1100);
    m.env.World().Find("Under")->SetActive(false);
    m.Click(1200, 50);
    EXPECT_EQ(m.counter->count, 1100);
    // Just the press and the release of the third click. The first two clicks landed on buttons
    // and so passed nothing through.
    ASSERT_EQ(through.size(), 2u);
    EXPECT_EQ(through[0].phase, PointerPhase::Down);
    EXPECT_EQ(through[1].phase, PointerPhase::Up);
}

TEST(Pointer, DestroyedUiLeavesNothingBehindToHit) {
    MenuScene m;
    EXPECT_TRUE(m.ui->IsOverUi(640, 360));
    size_t before = m.ui->DrawList().size();
    Destroy(&Button::Find("Start")->Owner());
    // This frame carries out the destruction and brings the draw list up to date, so the checks
    // below must come after it.
    m.env.Frames(1);
    EXPECT_FALSE(m.ui->IsOverUi(640, 360));
    // The button accounted for exactly one drawn item.
    EXPECT_EQ(m.ui->DrawList().size(), before - 1);
    EXPECT_EQ(Button::Find("Start"), nullptr);
    // Clicks the now empty place, to show that the system does not still send events to the
    // destroyed button.
    m.Click(640, 360);
    EXPECT_EQ(m.counter->count, 0);
}

TEST(Pointer, DraggingASliderSetsItsValue) {
    MenuScene m;
    Slider* s = m.env.World().Find("Volume")->GetComponent<Slider>();
    // Pointer 3 rather than 0: a drag has to work for any finger, and all its events must carry
    // the same id.
    m.ui->QueuePointer({PointerPhase::Down, 3, 100, 20});  // slider spans x 0..400 at the top left
    m.ui->QueuePointer({PointerPhase::Move, 3, 300, 20});
    m.ui->QueuePointer({PointerPhase::Move, 3, 900, 20});  // past its end: clamps
    m.env.Frames(1);
    // All three events were handled in one frame, so only the last position counts. It lies far
    // outside the slider, yet the drag still follows the pointer that began it.
    EXPECT_FLOAT_EQ(s->Value(), 10);
    // Leaving the slider's area does not end the press; only the Up event below does.
    EXPECT_TRUE(s->IsPressed());
    m.ui->QueuePointer({PointerPhase::Up, 3, 900, 20});
    m.env.Frames(1);
    EXPECT_FALSE(s->IsPressed());
    // The scene's listener was given the clamped value, and the release did not change it.
    EXPECT_FLOAT_EQ(m.counter->level, 10);
}

TEST(Pointer, PressedAndDisabledLooksTintTheTarget) {
    MenuScene m;
    Button* b = Button::Find("Start");
    auto* img = b->GetComponent<Image>();
    m.ui->QueuePointer({PointerPhase::Down, 0, 640, 360});
    m.env.Frames(1);
    EXPECT_EQ(img->Tint(), b->PressedColor);
    m.ui->QueuePointer({PointerPhase::Up, 0, 640, 360});
    m.env.Frames(1);
    EXPECT_EQ(img->Tint(), b->NormalColor);
    b->PressedSprite = {"ui/pressed.png"};
    b->SetInteractable(false);
    // The tint changes inside SetInteractable itself, with no frame needed.
    EXPECT_EQ(img->Tint(), b->DisabledColor);
    b->SetInteractable(true);
    // Calls the button directly with default arguments, so the pressed look is tested without
    // going through the pointer queue.
    b->PointerDown({}, {});
    EXPECT_EQ(img->Sprite.path, "ui/pressed.png");
    b->CancelPress();
    // The image had no sprite before the press, so ending the press must leave it empty again.
    EXPECT_TRUE(img->Sprite.Empty());
    // A picture that code puts on the button (an item's icon) survives presses.
    b->PressedSprite = {};
    img->SetSprite({"items/key.png"});
    b->PointerDown({}, {});
    b->CancelPress();
    EXPECT_EQ(img->Sprite.path, "items/key.png");
    b->PressedSprite = {"ui/pressed.png"};
    b->PointerDown({}, {});
    // Ending the press must not bring back key.png, the sprite shown when the press began, since
    // other code has chosen a new one since.
    img->SetSprite({"items/map.png"});  // changed while pressed: kept
    b->CancelPress();
    EXPECT_EQ(img->Sprite.path, "items/map.png");
}

TEST(Layout, AnchorsPivotAndSizeGiveTheRect) {
    // Each size is the anchor span times the parent's size plus `size`, and the pivot point sits
    // at the anchor plus `pos`. With a parent of 1000 x 600, the first case gives x = 500 - 0.5 *
    // 100 = 450 and y = 300 - 25 = 275. In the second the anchors span the parent, so -20 is a
    // change in size: 1000 - 20 = 980 wide. The third hangs from the top right corner: 1000 - 10 -
    // 100 = 890.
    struct Case {
        Vector2 amin, amax, pivot, pos, size;
        UiRect expect;
    } cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {450, 275, 100, 50}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 980, 580}},
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, {890, 490, 100, 100}},
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 40}, {0, 5, 1000, 40}},
    };
    for (const Case& c : cases) {
        RectTransform rt;
        rt.AnchorMin = c.amin;
        rt.AnchorMax = c.amax;
        rt.Pivot = c.pivot;
        rt.AnchoredPosition = c.pos;
        rt.SizeDelta = c.size;
        EXPECT_EQ(rt.Compute({0, 0, 1000, 600}), c.expect);
    }
}

TEST(Layout, CanvasScalesFromItsReferenceResolution) {
    Canvas c;  // 1280 x 720, match 0.5
    // With match 0 only the width ratio counts, with 1 only the height ratio. In between they
    // blend as powers: 2560 x 720 has the ratios 2 and 1, and match 0.5 gives 2^0.5 * 1^0.5 =
    // 1.41421, not the average of 1.5.
    struct Case {
        float w, h, match, scale;
    } cases[] = {
        {1280, 720, 0.5f, 1}, {2560, 1440, 0.5f, 2}, {640, 360, 0, 0.5f}, {2560, 720, 0.5f, 1.41421f},
        {2560, 720, 0, 2},     {2560, 720, 1, 1},
    };
    for (const Case& k : cases) {
        c.MatchWidthOrHeight = k.match;
        EXPECT_NEAR(c.ScaleFactor(k.w, k.h), k.scale, 1e-4) << k.w << "x" << k.h;
        UiRect r = c.RootRect(k.w, k.h);
        // Canvas units times scale must give back the screen's pixels. The tolerance is wider here
        // because the rounded 1.41421 is multiplied by about 1810 units.
        EXPECT_NEAR(r.width * k.scale, k.w, 1e-2);
    }
}

TEST(Layout, GroupsPlaceActiveChildrenInRowsAndCells) {
    TestEngine env(FixturePath("ui"));
    UiSystem ui(800, 600);
    GameObject* canvasGo = env.World().CreateGameObject("C");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    // No reference resolution means no scaling, so the canvas is 800 x 600 units and the numbers
    // below are pixels.
    canvas->ReferenceResolution = {0, 0};
    GameObject* row = env.World().CreateGameObject("Row", &canvasGo->GetTransform());
    auto* rowRt = row->AddComponent<RectTransform>();
    rowRt->AnchorMin = {0, 0};
    rowRt->AnchorMax = {1, 1};
    rowRt->SizeDelta = {0, 0};
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->Spacing = 10;
    // The order is left, right, top, bottom: the 20 shows up as the first child's x, and the 30
    // lowers its top edge from 600 to 570.
    h->Padding = {20, 0, 30, 0};
    std::vector<RectTransform*> kids;
    for (const char* name : {"K0", "K1", "K2", "K3"}) {
        GameObject* k = env.World().CreateGameObject(name, &row->GetTransform());
        kids.push_back(k->AddComponent<RectTransform>());
        kids.back()->SizeDelta = {50, 40};
    }
    kids[1]->Owner().SetActive(false);
    ui.UpdateLayout();
    // y counts up from the bottom: 600 - 30 of top padding - 40 of height = 530.
    EXPECT_EQ(kids[0]->Rect(), (UiRect{20, 530, 50, 40}));
    EXPECT_EQ(kids[2]->Rect(), (UiRect{80, 530, 50, 40}));  // the inactive one takes no place
    // Each active child starts 50 + 10 after the one before: 20, 80, 140.
    EXPECT_EQ(kids[3]->Rect(), (UiRect{140, 530, 50, 40}));

    // Both groups would place the same children, so the first is switched off before the grid
    // takes over.
    h->SetEnabled(false);
    auto* g = row->AddComponent<GridLayoutGroup>();
    g->CellSize = {100, 100};
    g->Spacing = {10, 10};
    g->Padding = {};
    g->ConstraintMode = GridLayoutGroup::Constraint::FixedColumnCount;
    g->ConstraintCount = 2;
    ui.UpdateLayout();
    // The cell size replaces the children's own 50 x 40, and the cells fill from the top left: 600
    // - 100 = 500.
    EXPECT_EQ(kids[0]->Rect(), (UiRect{0, 500, 100, 100}));
    EXPECT_EQ(kids[2]->Rect(), (UiRect{110, 500, 100, 100}));
    // The third active child starts a second row, one cell and one gap lower: 500 - 10 - 100 =
    // 390.
    EXPECT_EQ(kids[3]->Rect(), (UiRect{0, 390, 100, 100}));
    int cols = 0, rows = 0;
    g->ConstraintMode = GridLayoutGroup::Constraint::Flexible;
    g->GridSize({0, 0, 800, 600}, 20, cols, rows);
    EXPECT_EQ(cols, 7);  // 7 * 100 + 6 * 10 = 760 fits in 800
    // 20 children in 7 columns make rows of 7, 7 and 6.
    EXPECT_EQ(rows, 3);
}

}  // namespace

namespace {

// Both anchors are the same point, so `size` is the element's real size and not a change to its
// parent's. The Image gives it an item in the draw list, which Drawn needs.
GameObject* Element(World& world, const char* name, Transform* parent, Vector2 anchor, Vector2 size) {
    GameObject* go = world.CreateGameObject(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->AnchorMin = rt->AnchorMax = anchor;
    rt->SizeDelta = size;
    go->AddComponent<Image>();
    return go;
}

bool Inside(const UiRect& r, const UiRect& bounds) {
    // Slack for float rounding, in canvas units. Without it, an element moved exactly to the edge
    // could fail.
    constexpr float e = 1e-3f;
    return r.x >= bounds.x - e && r.y >= bounds.y - e && r.XMax() <= bounds.XMax() + e && r.YMax() <= bounds.YMax() + e;
}

// Where `go`'s picture is drawn, in canvas units.
UiRect Drawn(const UiSystem& ui, const GameObject* go) {
    for (const UiDrawItem& item : ui.DrawList()) {
        if (&item.graphic->Owner() != go) continue;
        // Two opposite corners are mapped through the item's place, and the min and abs below put
        // them in order again after a turn. They span the whole picture only when it is upright or
        // turned by quarter turns.
        Vector2 a = item.place.Apply({item.rect.x, item.rect.y}), b = item.place.Apply({item.rect.XMax(), item.rect.YMax()});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    // Fails the test but lets it go on with an empty rect, so callers need no check of their own.
    ADD_FAILURE() << go->Name() << " is not drawn";
    return {};
}

TEST(Layout, ThumbControlsAndButtonsStayOnTheScreenAtAnyAspectRatio) {
    TestEngine env(FixturePath("ui"));
    World& w = env.World();
    GameObject* canvasGo = w.CreateGameObject("Hud");
    auto* canvas = canvasGo->AddComponent<Canvas>();  // 1280 x 720, match 0.5
    Transform* root = &canvasGo->GetTransform();
    // Where the game's HUD puts them: fractions of the screen with sizes in canvas units.
    GameObject* stick = Element(w, "Stick", root, {0.13f, 0.22f}, {260, 260});
    stick->AddComponent<Joystick>();
    GameObject* crouch = Element(w, "Crouch", root, {0.9f, 0.2f}, {140, 140});
    crouch->AddComponent<Button>();
    // Anchored to the button's top right corner and centred on it, so half of it hangs outside. It
    // has to follow its parent wherever the button is moved.
    GameObject* label = Element(w, "Label", &crouch->GetTransform(), {1, 1}, {30, 26});
    GameObject* wide = Element(w, "Wide", root, {0.5f, 0.5f}, {900, 110});
    wide->AddComponent<Button>();
    // The inventory's row of eight slots along the top, 824 units wide.
    GameObject* row = w.CreateGameObject("Row", root);
    auto* rowRt = row->AddComponent<RectTransform>();
    rowRt->AnchorMin = rowRt->AnchorMax = rowRt->Pivot = {0.5f, 1};
    rowRt->AnchoredPosition = {0, -14};
    // Exactly eight slots of 96 and seven gaps of 8: 768 + 56 = 824.
    rowRt->SizeDelta = {824, 96};
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->Spacing = 8;
    group->ChildAlignment = TextAnchor::MiddleLeft;
    std::vector<GameObject*> slots;
    int firstSlotClicks = 0;
    for (int i = 0; i < 8; ++i) {
        slots.push_back(Element(w, "Slot", &row->GetTransform(), {0, 0.5f}, {96, 96}));
        slots.back()->AddComponent<Button>();
    }
    slots[0]->GetComponent<Button>()->OnClick.AddListener([&] { ++firstSlotClicks; });
    GameObject* picture = Element(w, "Picture", root, {0.13f, 0.22f}, {260, 260});  // no control: laid out as asked
    GameObject* caption = w.CreateGameObject("Caption", root);  // wraps inside what of it is on the screen
    auto* captionRt = caption->AddComponent<RectTransform>();
    captionRt->AnchorMin = captionRt->AnchorMax = {0.5f, 0.62f};
    captionRt->SizeDelta = {900, 160};
    caption->AddComponent<Text>();
    GameObject* parked = w.CreateGameObject("Parked", root);  // off the screen on purpose: left there
    auto* parkedRt = parked->AddComponent<RectTransform>();
    parkedRt->AnchorMin = parkedRt->AnchorMax = {1, 0.5f};
    // With the pivot on its left edge, the element begins 50 units beyond the right side of any
    // screen.
    parkedRt->Pivot = {0, 0.5f};
    parkedRt->AnchoredPosition = {50, 0};
    parked->AddComponent<Text>();
    // At 405 x 720 the scale is the root of 405/1280, which is 0.5625, so the canvas is 720 x 1280
    // units. There the stick would start at 0.13 * 720 - 130 = -36.4 and has to be moved, and the
    // 900 wide button and the 824 wide row have to shrink.
    struct Case {
        int w, h;
    } screens[] = {{1280, 720}, {405, 720}, {2400, 1080}, {1280, 400}, {720, 1600}};
    for (const Case& s : screens) {
        // The same elements are laid out again for each screen, so what was moved or shrunk for
        // one must not carry over to the next.
        UiSystem ui(s.w, s.h);
        ui.UpdateLayout();
        UiRect screen = canvas->RootRect(static_cast<float>(s.w), static_cast<float>(s.h));
        std::string at = std::to_string(s.w) + "x" + std::to_string(s.h);
        std::vector<GameObject*> controls{stick, crouch, wide};
        controls.insert(controls.end(), slots.begin(), slots.end());
        for (GameObject* go : controls) {
            UiRect r = Drawn(ui, go);
            Vector2 size = go->GetComponent<RectTransform>()->SizeDelta;
            EXPECT_TRUE(Inside(r, screen)) << go->Name() << " at " << at;
            // Shrinking must use one factor for both axes, or round controls would turn oval.
            EXPECT_NEAR(r.width / r.height, size.x / size.y, 1e-3) << go->Name() << " keeps its shape at " << at;
        }
        for (size_t i = 1; i < slots.size(); ++i)
            EXPECT_LT(Drawn(ui, slots[i - 1]).XMax(), Drawn(ui, slots[i]).x) << "the slots stay a row at " << at;
        UiRect c = Drawn(ui, crouch);
        Vector2 corner = Drawn(ui, label).Center();
        EXPECT_NEAR(corner.x, c.XMax(), 1e-3) << "its label on its corner moves with it at " << at;
        EXPECT_NEAR(corner.y, c.YMax(), 1e-3) << at;
        // A press lands on the slot where it is drawn.
        Vector2 p = Drawn(ui, slots[0]).Center() * canvas->ScaleFactor(static_cast<float>(s.w), static_cast<float>(s.h));
        int before = firstSlotClicks;
        ui.HandlePointer({PointerPhase::Down, 0, p.x, static_cast<float>(s.h) - p.y});
        ui.HandlePointer({PointerPhase::Up, 0, p.x, static_cast<float>(s.h) - p.y});
        EXPECT_EQ(firstSlotClicks, before + 1) << at;

        // It has the stick's anchors and size but no control on it, so it may hang over the edge
        // where the stick may not.
        EXPECT_EQ(picture->GetComponent<RectTransform>()->Rect(), picture->GetComponent<RectTransform>()->Compute(screen)) << at;
        const UiRect& t = captionRt->Rect();
        EXPECT_TRUE(Inside(t, screen)) << "caption at " << at;
        // Only the width gives way: 900 becomes 720 on the 405 x 720 screen, while the height
        // stays 160.
        EXPECT_NEAR(t.width, std::min(900.0f, screen.width), 1e-3) << at;
        EXPECT_NEAR(t.height, 160, 1e-3) << at;
        EXPECT_EQ(parkedRt->Rect(), parkedRt->Compute(screen)) << at;
    }
    // Where they fit they stay exactly where the anchors put them, at their own size.
    UiSystem ui(1280, 720);
    ui.UpdateLayout();
    // 0.13 * 1280 = 166.4 and 0.22 * 720 = 158.4 are the centre; half of 260 is taken off each.
    EXPECT_EQ(Drawn(ui, stick), (UiRect{166.4f - 130, 158.4f - 130, 260, 260}));
    EXPECT_EQ(Drawn(ui, wide).width, 900);
    // The row's left edge is 640 - 412 = 228.
    EXPECT_EQ(Drawn(ui, slots[0]), (UiRect{228, 720 - 14 - 96, 96, 96}));
}

TEST(Layout, ATurnedElementTurnsItsChildrenAndIsHitWhereItIsDrawn) {
    TestEngine env(FixturePath("ui"));
    World& w = env.World();
    GameObject* canvasGo = w.CreateGameObject("Hud");
    canvasGo->AddComponent<Canvas>()->ReferenceResolution = {0, 0};  // one unit a pixel
    UiSystem ui(800, 600);
    // A 200 x 40 bar in the middle, turned a quarter counter-clockwise: it stands upright.
    GameObject* bar = Element(w, "Bar", &canvasGo->GetTransform(), {0.5f, 0.5f}, {200, 40});
    bar->GetTransform().Rotate({0, 0, 1}, 90, Space::Self);
    // A button at the bar's right end, which the turn carries to the top.
    GameObject* end = Element(w, "End", &bar->GetTransform(), {1, 0.5f}, {20, 20});
    end->AddComponent<Button>();
    int clicks = 0;
    end->GetComponent<Button>()->OnClick.AddListener([&] { ++clicks; });
    ui.UpdateLayout();
    const UiDrawItem* barItem = nullptr;
    const UiDrawItem* endItem = nullptr;
    // Whatever is not the bar is taken for the button, which holds because the scene draws just
    // these two.
    for (const UiDrawItem& item : ui.DrawList()) (item.graphic->Owner().Name() == "Bar" ? barItem : endItem) = &item;
    ASSERT_TRUE(barItem && endItem);
    auto expectAt = [](Vector2 got, Vector2 want) {
        EXPECT_NEAR(got.x, want.x, 1e-3);
        EXPECT_NEAR(got.y, want.y, 1e-3);
    };
    // The centre stays; the bar's right end (500, 300) goes to the top (400, 400).
    expectAt(barItem->place.Apply(barItem->rect.Center()), {400, 300});
    // A quarter turn about (400, 300) takes the offset (100, 0) to (0, 100).
    expectAt(barItem->place.Apply({500, 300}), {400, 400});
    // The button was not turned itself; its place must include its parent's turn.
    expectAt(endItem->place.Apply(endItem->rect.Center()), {400, 400});
    expectAt((barItem->place.Inverse() * barItem->place).Apply({123, 45}), {123, 45});

    // Pointers (pixels, y down) land where it is drawn, not where it stood upright.
    auto click = [&](float x, float y) {
        ui.HandlePointer({PointerPhase::Down, 0, x, y});
        ui.HandlePointer({PointerPhase::Up, 0, x, y});
    };
    click(400, 200);  // canvas (400, 400)
    EXPECT_EQ(clicks, 1);
    click(500, 300);  // where the end was before the turn
    EXPECT_EQ(clicks, 1);
    // Upright the bar covered x 300 to 500; turned it covers only 380 to 420.
    EXPECT_FALSE(ui.IsOverUi(490, 300)) << "the upright bar's right half is empty now";
    // Pixel y 220 is canvas y 380, inside the bar's new span of 200 to 400.
    EXPECT_TRUE(ui.IsOverUi(400, 220));
}

}  // namespace

// The layout keeps what it found on an element between passes: what is added to the element or
// taken from it still counts from the next pass on.
TEST(Layout, WhatAnElementGainsOrLosesCountsInTheNextPass) {
    TestEngine env(FixturePath("ui"));
    World& w = env.World();
    GameObject* canvasGo = w.CreateGameObject("Hud");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    UiSystem ui(405, 720);  // narrower than the layout
    GameObject* box = Element(w, "Box", &canvasGo->GetTransform(), {0.5f, 0.5f}, {900, 110});
    auto* rt = box->GetComponent<RectTransform>();
    UiRect screen = canvas->RootRect(405, 720);
    // Each call runs a layout pass before it counts, so Rect and Drawn show a change to `box` only
    // after the next call.
    auto pictures = [&] {
        ui.UpdateLayout();
        int n = 0;
        for (const UiDrawItem& item : ui.DrawList()) n += &item.graphic->Owner() == box;
        return n;
    };
    ASSERT_EQ(pictures(), 1);
    // The canvas is 720 units wide here, so the 900 wide box hangs 90 over each side and is left
    // so.
    EXPECT_EQ(rt->Rect(), rt->Compute(screen)) << "a plain picture stays as laid out";
    box->AddComponent<Button>();
    ASSERT_EQ(pictures(), 1);
    EXPECT_TRUE(Inside(Drawn(ui, box), screen)) << "a button is brought onto the screen";
    box->AddComponent<Image>();
    EXPECT_EQ(pictures(), 2);
    auto* stick = box->AddComponent<Joystick>();
    stick->Visible = false;
    // The hidden joystick takes both Images of its object out of the drawing, not just one.
    EXPECT_EQ(pictures(), 0) << "a hidden control is not drawn";
    w.Destroy(stick);
    // Lets the destruction happen; `ui` is not part of `env`, so the layout itself still waits for
    // pictures().
    env.Frames(1);
    EXPECT_EQ(pictures(), 2);
    // The joystick is already gone, so this takes away the last control that kept the box on the
    // screen.
    w.Destroy(box->GetComponent<Button>());
    env.Frames(1);
    ASSERT_EQ(pictures(), 2);
    EXPECT_EQ(rt->Rect(), rt->Compute(screen)) << "without its button it is laid out as asked again";
}

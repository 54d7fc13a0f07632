// The UI without pixels: scene-bound event lists, buttons and sliders driven
// by pointer input and by name, rect layout, canvas scaling and layout groups.
#include <gtest/gtest.h>

#include "engine/core/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::FixturePath;
using testing_support::TestEngine;

// What the scene's listeners call.
class UiTestCounter : public Component {
public:
    int count = 0;
    float level = -1;
    void Increment() { ++count; }
    void Add(int n) { count += n; }
    void SetLevel(float v) { level = v; }
    static void Reflect(TypeBuilder<UiTestCounter>& t) {
        t.Method("Increment", &UiTestCounter::Increment);
        t.Method("Add", &UiTestCounter::Add);
        t.Method("SetLevel", &UiTestCounter::SetLevel);
    }
};
GRUTH_COMPONENT(UiTestCounter);

namespace {

struct MenuScene {
    TestEngine env{FixturePath("ui")};
    UiSystem* ui = nullptr;
    UiTestCounter* counter = nullptr;
    MenuScene() {
        ui = &env.Get().AddSystem<UiSystem>(1280, 720);
        EXPECT_NE(env.Load("Menu"), nullptr);
        counter = env.World().Find("Counter")->GetComponent<UiTestCounter>();
        env.Frames(1);
    }
    void Click(float x, float y, float upX = -1, float upY = -1) {
        ui->QueuePointer({PointerPhase::Down, 0, x, y});
        ui->QueuePointer({PointerPhase::Up, 0, upX < 0 ? x : upX, upY < 0 ? y : upY});
        env.Frames(1);
    }
};

TEST(EventList, SceneBindingsCallMethodsByNameInOrder) {
    MenuScene m;
    GameObject* panel = m.env.World().Find("Panel");
    ASSERT_TRUE(Button::PressByName("Start"));
    EXPECT_EQ(m.counter->count, 6);  // Increment, then Add(5)
    EXPECT_FALSE(panel->ActiveSelf());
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
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<GameObject>> objects;
        std::vector<std::string> errors;
        EXPECT_FALSE(SceneFile::Read(FixturePath(std::string("ui/") + c.file + ".json"), env.World(), objects, errors));
        ASSERT_EQ(errors.size(), 1u) << c.file;
        EXPECT_NE(errors[0].find("field 'OnClick'"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    }
}

TEST(EventList, ListenersFromCodeRunAfterSceneOnesAndDieWithTheirOwner) {
    MenuScene m;
    Button* start = Button::Find("Start");
    std::vector<int> seen;
    start->OnClick.AddListener([&] { seen.push_back(m.counter->count); });
    GameObject* owner = m.env.World().CreateGameObject("Owner");
    start->OnClick.AddListener(owner, [&] { seen.push_back(-1); });
    start->Press();
    Destroy(owner);
    m.env.Frames(1);
    start->Press();
    EXPECT_EQ(seen, (std::vector<int>{6, -1, 12}));
}

TEST(EventList, ClonedButtonCallsTheClonedTarget) {
    MenuScene m;
    GameObject* canvas = m.env.World().Find("Canvas");
    GameObject* panel = m.env.World().Find("Panel");
    GameObject* copy = Instantiate(*canvas);
    copy->GetTransform().Find("Start")->Owner().GetComponent<Button>()->Press();
    EXPECT_EQ(m.counter->count, 6);  // the counter is outside the clone: still the original
    EXPECT_FALSE(copy->GetTransform().Find("Panel")->Owner().ActiveSelf());
    EXPECT_TRUE(panel->ActiveSelf());
}

TEST(Slider, SetValueClampsRoundsAndNotifiesOnlyOnChange) {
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
        s->SetValue(c.set);
        EXPECT_EQ(fired, c.fires ? 1 : 0) << "a second equal set is no change";
    }
}

TEST(Pointer, PressAndReleaseOverAButtonClicks) {
    MenuScene m;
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
    m.ui->SetPassThrough([&](const PointerEvent& e) { through.push_back(e); });
    m.Click(1200, 50);
    EXPECT_EQ(m.counter->count, 100);  // Overlay (5) over Under (-1)
    m.env.World().Find("Overlay")->GetComponent<Canvas>()->SetEnabled(false);
    m.Click(1200, 50);
    EXPECT_EQ(m.counter->count, 1100);
    m.env.World().Find("Under")->SetActive(false);
    m.Click(1200, 50);
    EXPECT_EQ(m.counter->count, 1100);
    ASSERT_EQ(through.size(), 2u);
    EXPECT_EQ(through[0].phase, PointerPhase::Down);
    EXPECT_EQ(through[1].phase, PointerPhase::Up);
}

TEST(Pointer, DestroyedUiLeavesNothingBehindToHit) {
    MenuScene m;
    EXPECT_TRUE(m.ui->IsOverUi(640, 360));
    size_t before = m.ui->DrawList().size();
    Destroy(&Button::Find("Start")->Owner());
    m.env.Frames(1);
    EXPECT_FALSE(m.ui->IsOverUi(640, 360));
    EXPECT_EQ(m.ui->DrawList().size(), before - 1);
    EXPECT_EQ(Button::Find("Start"), nullptr);
    m.Click(640, 360);
    EXPECT_EQ(m.counter->count, 0);
}

TEST(Pointer, DraggingASliderSetsItsValue) {
    MenuScene m;
    Slider* s = m.env.World().Find("Volume")->GetComponent<Slider>();
    m.ui->QueuePointer({PointerPhase::Down, 3, 100, 20});  // slider spans x 0..400 at the top left
    m.ui->QueuePointer({PointerPhase::Move, 3, 300, 20});
    m.ui->QueuePointer({PointerPhase::Move, 3, 900, 20});  // past its end: clamps
    m.env.Frames(1);
    EXPECT_FLOAT_EQ(s->Value(), 10);
    EXPECT_TRUE(s->IsPressed());
    m.ui->QueuePointer({PointerPhase::Up, 3, 900, 20});
    m.env.Frames(1);
    EXPECT_FALSE(s->IsPressed());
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
    EXPECT_EQ(img->Tint(), b->DisabledColor);
    b->SetInteractable(true);
    b->PointerDown({}, {});
    EXPECT_EQ(img->Sprite.path, "ui/pressed.png");
    b->CancelPress();
    EXPECT_TRUE(img->Sprite.Empty());
    // A picture that code puts on the button (an item's icon) survives presses.
    b->PressedSprite = {};
    img->SetSprite({"items/key.png"});
    b->PointerDown({}, {});
    b->CancelPress();
    EXPECT_EQ(img->Sprite.path, "items/key.png");
    b->PressedSprite = {"ui/pressed.png"};
    b->PointerDown({}, {});
    img->SetSprite({"items/map.png"});  // changed while pressed: kept
    b->CancelPress();
    EXPECT_EQ(img->Sprite.path, "items/map.png");
}

TEST(Layout, AnchorsPivotAndSizeGiveTheRect) {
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
        EXPECT_NEAR(r.width * k.scale, k.w, 1e-2);
    }
}

TEST(Layout, GroupsPlaceActiveChildrenInRowsAndCells) {
    TestEngine env(FixturePath("ui"));
    UiSystem ui(800, 600);
    GameObject* canvasGo = env.World().CreateGameObject("C");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->ReferenceResolution = {0, 0};
    GameObject* row = env.World().CreateGameObject("Row", &canvasGo->GetTransform());
    auto* rowRt = row->AddComponent<RectTransform>();
    rowRt->AnchorMin = {0, 0};
    rowRt->AnchorMax = {1, 1};
    rowRt->SizeDelta = {0, 0};
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->Spacing = 10;
    h->Padding = {20, 0, 30, 0};
    std::vector<RectTransform*> kids;
    for (const char* name : {"K0", "K1", "K2", "K3"}) {
        GameObject* k = env.World().CreateGameObject(name, &row->GetTransform());
        kids.push_back(k->AddComponent<RectTransform>());
        kids.back()->SizeDelta = {50, 40};
    }
    kids[1]->Owner().SetActive(false);
    ui.UpdateLayout();
    EXPECT_EQ(kids[0]->Rect(), (UiRect{20, 530, 50, 40}));
    EXPECT_EQ(kids[2]->Rect(), (UiRect{80, 530, 50, 40}));  // the inactive one takes no place
    EXPECT_EQ(kids[3]->Rect(), (UiRect{140, 530, 50, 40}));

    h->SetEnabled(false);
    auto* g = row->AddComponent<GridLayoutGroup>();
    g->CellSize = {100, 100};
    g->Spacing = {10, 10};
    g->Padding = {};
    g->ConstraintMode = GridLayoutGroup::Constraint::FixedColumnCount;
    g->ConstraintCount = 2;
    ui.UpdateLayout();
    EXPECT_EQ(kids[0]->Rect(), (UiRect{0, 500, 100, 100}));
    EXPECT_EQ(kids[2]->Rect(), (UiRect{110, 500, 100, 100}));
    EXPECT_EQ(kids[3]->Rect(), (UiRect{0, 390, 100, 100}));
    int cols = 0, rows = 0;
    g->ConstraintMode = GridLayoutGroup::Constraint::Flexible;
    g->GridSize({0, 0, 800, 600}, 20, cols, rows);
    EXPECT_EQ(cols, 7);  // 7 * 100 + 6 * 10 = 760 fits in 800
    EXPECT_EQ(rows, 3);
}

}  // namespace

// The controls a phone player touches, driven from the desktop: SDL keyboard,
// mouse, touch and controller events go through the platform pump into the
// joystick, the touchpad and the UI buttons bound by name.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControls.h"
#include "engine/platform/ControlBindings.h"
#include "engine/platform/DesktopControls.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::FixturePath;
using testing_support::TestEngine;

// What the fixture's buttons call.
class ControlsTestProbe : public Component {
public:
    // Counters, not flags, so a test can tell one press from a press that was delivered twice.
    int interacts = 0, crouches = 0, pauses = 0, lastSlot = 0;
    void Interact() { ++interacts; }
    void Crouch() { ++crouches; }
    void Pause() { ++pauses; }
    void Slot(int n) { lastSlot = n; }
    // Registers the methods by name, which is how the buttons in the loaded scene reach them; Slot
    // also takes a number supplied by the button.
    static void Reflect(TypeBuilder<ControlsTestProbe>& t) {
        t.Method("Interact", &ControlsTestProbe::Interact);
        t.Method("Crouch", &ControlsTestProbe::Crouch);
        t.Method("Pause", &ControlsTestProbe::Pause);
        t.Method("Slot", &ControlsTestProbe::Slot);
    }
};
GRUTH_COMPONENT(ControlsTestProbe);

namespace {

// A complete engine with input, platform, desktop controls and UI, fed with hand-made SDL events.
// An event goes through platform to the desktop listener, and its effect is read after a frame
// from the stick, the touchpad or the probe.
struct Desk {
    TestEngine env{FixturePath("platform")};
    PlatformSystem* platform = nullptr;
    DesktopControls* desktop = nullptr;
    ControlsTestProbe* probe = nullptr;

    explicit Desk(std::optional<InputScript> script = std::nullopt) {
        // Input state is static, so keys left over from an earlier test are dropped before
        // anything else starts.
        Input::Clear();
        ControlBindings b;
        std::string error;
        // Loads the default bindings file, so the keys expected in these tests are tied to its
        // content and change with it.
        EXPECT_TRUE(ControlBindings::Load(ControlBindings::DefaultFile(), b, error)) << error;
        auto& e = env.Get();
        e.AddSystem<InputSystem>(std::move(script));
        // Created early because the platform needs its address, but handed to the engine last. The
        // pointer taken with get() stays valid, since moving the unique_ptr passes on ownership
        // without moving the object.
        auto ui = std::make_unique<UiSystem>(1280, 720);
        platform = &e.AddSystem<PlatformSystem>(nullptr, ui.get(), nullptr);
        desktop = &e.AddSystem<DesktopControls>(std::move(b), nullptr, true);
        e.AddSystem(std::move(ui));
        // The listener captures this, so a Desk must stay where it was built; copying or moving it
        // would leave the listener pointing at the old one.
        platform->AddListener([this](const SDL_Event& ev) { desktop->Handle(ev); });
        EXPECT_NE(env.Load("Controls"), nullptr);
        probe = env.World().Find("Probe")->GetComponent<ControlsTestProbe>();
        env.Frames(1);
    }
    void Send(SDL_Event e) { platform->Handle(e); }
    void Key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        Send(e);
    }
    // Press and release both arrive before the frame runs, so a tap shorter than a frame still has
    // to press its button.
    void Tap(SDL_Scancode code) {
        Key(code, true);
        Key(code, false);
        env.Frames(1);
    }
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {  // x, y in pixels of the 1280 x 720 screen
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        // SDL gives touch positions as fractions of the window, so pixels are divided by its size:
        // x = 1160 becomes 0.90625.
        e.tfinger.x = x / 1280;
        e.tfinger.y = y / 720;
        Send(e);
    }
    void Mouse(Uint32 type, int x, int y, int xrel = 0, int yrel = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.xrel = xrel, e.motion.yrel = yrel;
            // Motion is sent as if the left button were held, so it also looks like a drag.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x, e.button.y = y;
        }
        Send(e);
    }
    Vector2 Stick() { return TouchControls::GetAxis("Joystick"); }
    Vector2 Look() { return TouchControls::GetAxis("Touchpad"); }
};

void ExpectNear(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
}

// Letters and arrows drive the same stick. Two keys at right angles are scaled back to length 1,
// so each part is 1 / sqrt(2) = 0.70711, and opposite keys cancel out.
TEST(DesktopControls, MovementKeysPushTheJoystick) {
    struct Case {
        std::vector<SDL_Scancode> held;
        Vector2 expect;
    } cases[] = {
        {{SDL_SCANCODE_W}, {0, 1}},
        {{SDL_SCANCODE_DOWN}, {0, -1}},
        {{SDL_SCANCODE_A, SDL_SCANCODE_W}, {-0.70711f, 0.70711f}},
        {{SDL_SCANCODE_A, SDL_SCANCODE_D}, {0, 0}},
        {{}, {0, 0}},
    };
    Desk d;
    for (const Case& c : cases) {
        for (SDL_Scancode s : c.held) d.Key(s, true);
        d.env.Frames(1);
        ExpectNear(d.Stick(), c.expect);
        // All cases share one Desk, so the keys are released and the stick checked at rest before
        // the next case begins.
        for (SDL_Scancode s : c.held) d.Key(s, false);
        d.env.Frames(1);
        ExpectNear(d.Stick(), {0, 0});
    }
}

TEST(DesktopControls, BoundKeysPressTheirButtonsAndReachGameCode) {
    Desk d;
    d.Tap(SDL_SCANCODE_E);
    d.Tap(SDL_SCANCODE_C);
    d.Tap(SDL_SCANCODE_ESCAPE);
    // The 2 key must reach Slot with the argument 2, which checks that the button's number is
    // passed along and not just the press.
    d.Tap(SDL_SCANCODE_2);
    EXPECT_EQ(d.probe->interacts, 1);
    EXPECT_EQ(d.probe->crouches, 1);
    EXPECT_EQ(d.probe->pauses, 1);
    EXPECT_EQ(d.probe->lastSlot, 2);
    // Held down without a release: the key must also be visible to game code that asks Input
    // directly, not only to the bound buttons.
    d.Key(SDL_SCANCODE_B, true);
    d.env.Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::B));
    // A hidden button ignores its key.
    Button::Find("InteractButton")->Owner().SetActive(false);
    d.Tap(SDL_SCANCODE_E);
    EXPECT_EQ(d.probe->interacts, 1);
}

TEST(DesktopControls, ScriptedKeysDriveTheSameBindingsAsTheKeyboard) {
    InputScript script;
    std::vector<std::string> errors;
    // Frames after the fixture's load, which takes fewer than ten.
    ASSERT_TRUE(script.Parse("frame 10 keydown W\nframe 12 keydown D\nframe 14 keyup W\nframe 14 keyup D\n"
                             "frame 16 key C\nframe 18 key E\n",
                             "keys", errors));
    Desk d(std::move(script));
    // Runs until the frame counter reaches the given number, when that frame's script lines have
    // taken effect. It can't go back, so the targets must rise and the first must lie beyond the
    // frames used up by loading.
    auto runTo = [&](unsigned long frame) {
        while (Time::FrameCount() < frame) d.env.Frames(1);
    };
    runTo(10);
    ExpectNear(d.Stick(), {0, 1});
    runTo(12);
    ExpectNear(d.Stick(), {0.70711f, 0.70711f});
    runTo(14);
    ExpectNear(d.Stick(), {0, 0});
    // Passes frame 16 on the way, so both the C and the E press have been handled by now.
    runTo(18);
    EXPECT_EQ(d.probe->crouches, 1);
    EXPECT_EQ(d.probe->interacts, 1);
}

TEST(DesktopControls, CapturedMouseTurnsTheTouchpadAndClicksInteract) {
    Desk d;
    EXPECT_TRUE(d.desktop->MouseCaptured());  // the look touchpad is shown: a run is on
    // SDL's y grows downward, so -80 px is upward motion and becomes 80 / 40 = +2.
    d.Mouse(SDL_MOUSEMOTION, 0, 0, 40, -80);
    d.env.Frames(1);
    ExpectNear(d.Look(), {1, 2});  // 40 px right is one unit; up is positive
    d.env.Frames(1);
    ExpectNear(d.Look(), {0, 0});  // a drag lasts one frame
    // The click is at (5, 5), far from the interact button: while the mouse is captured its
    // position doesn't matter and a click stands for interact.
    d.Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    d.env.Frames(1);
    EXPECT_EQ(d.probe->interacts, 1);

    // Menus: the touchpad is hidden, the mouse is free and clicks the UI where it points.
    TouchControls::HideControl("Touchpad");
    // Capture follows whether the touchpad is shown, and it takes a frame for the desktop controls
    // to notice the change.
    d.env.Frames(1);
    EXPECT_FALSE(d.desktop->MouseCaptured());
    d.Mouse(SDL_MOUSEBUTTONDOWN, 1160, 470);  // the interact button: 140 px square, 60 from the right, 180 up
    d.Mouse(SDL_MOUSEBUTTONUP, 1160, 470);
    d.env.Frames(1);
    // Exactly one more than before: the click counts through the UI alone and not a second time
    // through the captured-mouse binding.
    EXPECT_EQ(d.probe->interacts, 2);
}

TEST(DesktopControls, TouchesDriveJoystickTouchpadAndButtons) {
    Desk d;
    // The joystick spans x 40..280, y 440..680 on screen (centre 160, 560).
    d.Finger(SDL_FINGERDOWN, 7, 220, 560);
    d.env.Frames(1);
    // The stick reaches 120 px from its centre to its edge, so 220 - 160 = 60 px gives 0.5. The
    // later drag of 240 px would be 2 and is cut to 1.
    ExpectNear(d.Stick(), {0.5f, 0});
    d.Finger(SDL_FINGERMOTION, 7, 160, 320);  // dragged far up: full deflection
    d.env.Frames(1);
    ExpectNear(d.Stick(), {0, 1});
    // A second finger turns the view on the right half while the first holds the stick.
    d.Finger(SDL_FINGERDOWN, 8, 900, 300);
    // Only the travel since touching down turns the view: 80 px at 40 px per unit gives 2. The
    // first finger sends nothing in this frame, yet the stick must keep its value.
    d.Finger(SDL_FINGERMOTION, 8, 980, 300);
    d.env.Frames(1);
    ExpectNear(d.Look(), {2, 0});
    ExpectNear(d.Stick(), {0, 1});
    d.Finger(SDL_FINGERUP, 7, 160, 320);
    d.Finger(SDL_FINGERUP, 8, 980, 300);
    d.env.Frames(1);
    ExpectNear(d.Stick(), {0, 0});
    // A tap on the interact button presses it and moves nothing.
    d.Finger(SDL_FINGERDOWN, 9, 1160, 470);
    // Down and up come in the same frame and at the same spot, so the button gets one press and
    // the touchpad no drag.
    d.Finger(SDL_FINGERUP, 9, 1160, 470);
    d.env.Frames(1);
    EXPECT_EQ(d.probe->interacts, 1);
    ExpectNear(d.Look(), {0, 0});
}

TEST(DesktopControls, ControllerSticksAndButtons) {
    Desk d;
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL reports a stick pushed forward as negative y, so the sign is flipped to give +1 for up.
    e.caxis.value = -32767;  // pushed away from the player
    d.Send(e);
    d.env.Frames(1);
    ExpectNear(d.Stick(), {0, 1});
    // 3000 of 32767 is about 0.09, which must read as exactly 0 so that a worn stick doesn't make
    // the player drift.
    e.caxis.value = 3000;  // back inside the dead zone
    d.Send(e);
    d.env.Frames(1);
    ExpectNear(d.Stick(), {0, 0});
    e.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTX;
    e.caxis.value = 32767;
    d.Send(e);
    d.env.Frames(1);
    EXPECT_NEAR(d.Look().x, 15 * 0.02f, 1e-4);  // look speed 15 units/s over one 20 ms frame
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    // All three presses arrive before one frame, and each must still reach its own button: A
    // interacts, B crouches and Start pauses.
    for (auto button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_START}) {
        b.cbutton.button = static_cast<Uint8>(button);
        d.Send(b);
    }
    d.env.Frames(1);
    EXPECT_EQ(d.probe->interacts, 1);
    EXPECT_EQ(d.probe->crouches, 1);
    EXPECT_EQ(d.probe->pauses, 1);
}

TEST(DesktopControls, HintsLabelTheBoundButtons) {
    Desk d;
    Transform* hint = Button::Find("InteractButton")->GetTransform().Find("KeyHint/Label");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Owner().GetComponent<Text>()->GetText(), "E");
    ASSERT_NE(Button::Find("PauseButton")->GetTransform().Find("KeyHint/Label"), nullptr);
    d.desktop->AddHints();  // again: no second label
    // The single child is the hint from the first pass, so adding hints again has to find it and
    // leave it alone.
    EXPECT_EQ(Button::Find("PauseButton")->GetTransform().ChildCount(), 1);
    EXPECT_EQ(Button::Find("CrouchButton")->GetTransform().Find("KeyHint"), nullptr) << "its own label reads C already";
}

TEST(ControlBindings, BrokenConfigIsRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {R"({"move": {"up": ["Q", "Nope"]}})", "move up: unknown key \"Nope\""},
        {R"({"look": {"mouseSensitivity": -1}})", "'mouseSensitivity' must be a number"},
        {R"({"buttons": [{"keys": ["E"]}]})", "needs a 'button' name"},
        {R"({"buttons": [{"button": "X", "controller": "turbo"}]})", "unknown controller button \"turbo\""},
        {R"({"buttons": [{"button": "X", "mouse": "Right"}]})", "'mouse' can only be \"Left\""},
        {R"({"joysticks": {}})", "unknown key 'joysticks'"},
        {"not json", "not a JSON object"},
    };
    for (const Case& c : cases) {
        ControlBindings b;
        // A marker value: a refused text must leave the bindings passed in untouched, so 3 has to
        // survive even when the broken entry is mouseSensitivity itself.
        b.mouseSensitivity = 3;
        std::string error;
        EXPECT_FALSE(ControlBindings::Parse(c.text, b, error)) << c.text;
        // Looks for the reason as part of the message, so the wording around it may change without
        // breaking the test.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(b.mouseSensitivity, 3) << "a refused file changes nothing";
    }
}

}  // namespace

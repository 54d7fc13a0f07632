/*
 * Exercises keyboard state, on-screen controls and input scripts by feeding raw input, running
 * frames on a test engine and reading back what game code would see. Fed input reaches the readers
 * through the InputSystem, so the tests run a frame between feeding and checking. Input,
 * TouchControls and Application are used through static calls, which is why tests that install a
 * button presser or request a quit undo that afterwards. The script tests first check parsing
 * alone, then replay a fixture and compare it frame by frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControls.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::FixturePath;
using testing_support::TestEngine;

namespace {

// The engine is declared first, and the two control pointers refer to components that live in its
// world, so they are valid only as long as this struct.
struct InputWorld {
    TestEngine test;
    Joystick* stick;
    Touchpad* pad;
    explicit InputWorld(std::optional<InputScript> script = std::nullopt) {
        // The system goes in before any control is created. Without a script it gets an empty
        // optional, and the test feeds all input itself.
        test.Get().AddSystem<InputSystem>(std::move(script));
        stick = test.World().CreateGameObject("Joystick")->AddComponent<Joystick>();
        pad = test.World().CreateGameObject("Look")->AddComponent<Touchpad>();
        // Gives the pad a name that differs from its object's name "Look", so lookups can tell the
        // two sources apart.
        pad->ControlName = "Touchpad";
    }
};

// What game code sees, frame by frame.
struct Seen {
    unsigned long frame;
    Vector2 move, look;
    bool bDown, bHeld, shiftDown, shiftUp;
};

// Takes its snapshot inside Update, so it records the values a component reads during the frame
// and not those left over after it.
class Watcher final : public Component {
public:
    std::vector<Seen> seen;
    void Update() override {
        seen.push_back({Time::FrameCount(), TouchControls::GetAxis("Joystick"), TouchControls::GetAxis("Touchpad"),
                        Input::GetKeyDown(Key::B), Input::GetKey(Key::B), Input::GetKeyDown(Key::LeftShift),
                        Input::GetKeyUp(Key::LeftShift)});
    }
};

}  // namespace

TEST(Keyboard, AKeyIsDownInTheFrameItWentDownAndHeldUntilReleased) {
    InputWorld w;
    Input::FeedKey(Key::T, true);
    w.test.Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::T));
    EXPECT_TRUE(Input::GetKey(Key::T));
    Input::FeedKey(Key::T, true);  // auto-repeat
    w.test.Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(Key::T)) << "a repeat is no new press";
    EXPECT_TRUE(Input::GetKey(Key::T));
    Input::FeedKey(Key::T, false);
    w.test.Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(Key::T));
    EXPECT_FALSE(Input::GetKey(Key::T));
    w.test.Frames(1);
    EXPECT_FALSE(Input::GetKeyUp(Key::T));
    EXPECT_FALSE(Input::GetKeyDown(Key::B)) << "never pressed";
}

TEST(Keyboard, KeyNamesReadBothWays) {
    // Each key must survive the trip to its name and back, so two keys can't share a name and a
    // new key needs an entry in both directions.
    for (int k = 0; k < KeyCount; ++k) EXPECT_EQ(KeyFromName(KeyName(Key(k))), Key(k));
    EXPECT_EQ(KeyFromName("space"), Key::Space);
    EXPECT_EQ(KeyFromName("7"), Key::Digit7);
    EXPECT_FALSE(KeyFromName("Hyper"));
}

TEST(TouchControls, JoystickHoldsItsValueUntilResetAndGivesNothingWhenOff) {
    InputWorld w;
    // (3, 4) has length 5, so clamping to length 1 keeps the direction and gives (0.6, 0.8). Two
    // frames run on a single feed, which shows that the stick keeps its value.
    Input::FeedAxis("Joystick", {3, 4});
    w.test.Frames(2);
    EXPECT_NEAR(TouchControls::GetAxis("Joystick", Axis::Horizontal), 0.6f, 1e-6f) << "clamped to the unit circle";
    EXPECT_NEAR(TouchControls::GetAxis("Joystick", Axis::Vertical), 0.8f, 1e-6f);
    // Reset shows at once, with no frame in between.
    w.stick->Reset();
    EXPECT_EQ(TouchControls::GetAxis("Joystick"), Vector2{});

    struct Case {
        const char* what;
        std::function<void()> off, on;
    };
    // Three ways to switch the stick off, each paired with the call that undoes it, so every case
    // starts from a working control.
    const std::vector<Case> cases = {
        {"disabled", [&] { w.stick->SetEnabled(false); }, [&] { w.stick->SetEnabled(true); }},
        {"hidden", [&] { TouchControls::HideControl("Joystick"); }, [&] { TouchControls::ShowControl("Joystick"); }},
        {"on an inactive object", [&] { w.stick->Owner().SetActive(false); }, [&] { w.stick->Owner().SetActive(true); }},
    };
    for (const Case& c : cases) {
        // Deflects the stick first. Otherwise the zero read after switching off could just be a
        // stick that was centred anyway.
        Input::FeedAxis("Joystick", {0, 1});
        w.test.Frames(1);
        c.off();
        EXPECT_EQ(TouchControls::GetAxis("Joystick"), Vector2{}) << c.what;
        // Fed while the control is off and followed by a frame: the value must be dropped, not
        // kept for the moment the control comes back.
        Input::FeedAxis("Joystick", {1, 0});
        w.test.Frames(1);
        EXPECT_EQ(TouchControls::GetAxis("Joystick"), Vector2{}) << c.what << ": input is ignored";
        c.on();
        EXPECT_EQ(TouchControls::GetAxis("Joystick"), Vector2{}) << c.what << ": comes back centred";
    }
    EXPECT_FALSE(TouchControls::IsControlShown("Nothing"));
    EXPECT_TRUE(TouchControls::IsControlShown("Joystick"));
}

TEST(TouchControls, TouchpadGivesOneFramesDragTimesItsSensitivity) {
    InputWorld w;
    w.pad->Sensitivity = 1.25f;
    // Axis input and pixel drag in the same frame add up before the sensitivity is applied: x is
    // 0.2 plus 8 / PixelsPerUnit, all times 1.25.
    Input::FeedAxis("Touchpad", {0.2f, 0});
    Input::FeedDragPixels("Touchpad", 8, 4);  // 8 px right, 4 px down
    w.test.Frames(1);
    Vector2 look = TouchControls::GetAxis("Touchpad");
    EXPECT_NEAR(look.x, (0.2f + 8 / Touchpad::PixelsPerUnit) * 1.25f, 1e-6f);
    EXPECT_NEAR(look.y, -4 / Touchpad::PixelsPerUnit * 1.25f, 1e-6f) << "dragging down looks down";
    // Unlike the joystick, the pad falls back to zero in a frame that brings no new input.
    w.test.Frames(1);
    EXPECT_EQ(TouchControls::GetAxis("Touchpad"), Vector2{}) << "no drag this frame";
    // Puts a value on the pad again so that ResetAllAxes has something to clear.
    Input::FeedAxis("Touchpad", {1, 1});
    w.test.Frames(1);
    TouchControls::ResetAllAxes();
    EXPECT_EQ(TouchControls::GetAxis("Touchpad"), Vector2{});
}

TEST(TouchControls, NamesComeFromTheFieldOrTheObjectAndTheLatestWins) {
    InputWorld w;
    EXPECT_EQ(TouchControls::Find("Joystick"), w.stick) << "object name";
    EXPECT_EQ(TouchControls::Find("Touchpad"), w.pad) << "ControlName";
    EXPECT_EQ(TouchControls::Find("Look"), nullptr);
    // A second control under a name already taken hides the first without removing it; once it is
    // destroyed, the lookup finds the first again.
    auto* second = w.test.World().CreateGameObject("Joystick")->AddComponent<Joystick>();
    EXPECT_EQ(TouchControls::Find("Joystick"), second);
    Destroy(&second->Owner());
    w.test.Frames(1);
    EXPECT_EQ(TouchControls::Find("Joystick"), w.stick);
}

TEST(InputScript, ParseErrorsNameTheLineAndReason) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"frame 1 key Hyper", "demo:1: unknown key 'Hyper'"},
        {"\n\nsoon 1 quit", "demo:3: expected 'frame', 'time' or 'gametime', got 'soon'"},
        {"frame -1 quit", "demo:1: 'frame' needs a number that is not negative"},
        {"frame 1.5 quit", "demo:1: a frame number must be whole"},
        {"time nan quit", "demo:1: 'time' needs a number that is not negative"},
        {"frame 1 axis Joystick 1", "demo:1: 'axis' needs a control name and two numbers"},
        {"frame 1 press", "demo:1: 'press' needs a button name"},
        {"frame 1 jump", "demo:1: unknown action 'jump'"},
        {"frame 1 quit now", "demo:1: unexpected 'now' after the action"},
        {"frame 1", "demo:1: nothing to do"},
    };
    for (const auto& [text, error] : cases) {
        InputScript s;
        std::vector<std::string> errors;
        EXPECT_FALSE(s.Parse(text, "demo", errors)) << text;
        // Must be fatal, as the next line indexes the list. One bad line yields one error, not a
        // chain of follow-ups.
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_EQ(errors[0], error);
    }
    InputScript s;
    std::vector<std::string> errors;
    // Comments, blank lines, leading spaces and a carriage return at the end are all skipped,
    // leaving the single reset event.
    EXPECT_TRUE(s.Parse("# only a comment\n\n  frame 1 reset # and a note\r\n", "demo", errors));
    EXPECT_EQ(s.Events().size(), 1u);
    EXPECT_FALSE(s.LoadFile("/no/such/script.txt", errors));
}

TEST(InputScript, DrivesTheJoystickAKeyAndANamedButton) {
    InputScript script;
    std::vector<std::string> errors;
    // The message is built only when the load fails, so errors[0] isn't touched while the list is
    // empty.
    ASSERT_TRUE(script.LoadFile(FixturePath("input/demo.txt"), errors)) << errors[0];
    InputWorld w(std::move(script));
    auto* watcher = w.test.World().CreateGameObject("Watcher")->AddComponent<Watcher>();
    std::vector<std::pair<unsigned long, std::string>> presses;
    // The presser stands in for a user interface and returns whether the button exists. It holds a
    // reference to a local, so it has to be removed before this test ends.
    Input::SetButtonPresser([&](const std::string& name) {
        presses.push_back({Time::FrameCount(), name});
        return name == "StartButton";
    });
    // 50 is only an upper limit; the script's own quit ends the run in frame 10.
    w.test.Get().Run(50);
    Input::SetButtonPresser(nullptr);
    EXPECT_TRUE(Application::QuitRequested());
    // The quit request outlives this engine, so it is cleared for the tests that follow.
    Application::ClearQuit();

    ASSERT_EQ(watcher->seen.size(), 10u) << "quit in frame 10";
    // Frames count from 1 and the watcher sees the first one, so frame 8 is entry 7. The size
    // check above keeps these indexes in range.
    auto at = [&](unsigned long frame) { return watcher->seen[frame - 1]; };
    EXPECT_EQ(at(1).move, Vector2{});
    for (unsigned long f : {2ul, 3ul, 4ul, 5ul}) EXPECT_EQ(at(f).move, (Vector2{0, 1})) << f;
    EXPECT_EQ(at(6).move, Vector2{});
    EXPECT_TRUE(at(3).bDown && at(3).bHeld);
    EXPECT_FALSE(at(4).bDown || at(4).bHeld) << "a tap lets go in the next frame";
    EXPECT_EQ(at(5).look, (Vector2{0.5f, 0}));
    EXPECT_EQ(at(4).look, Vector2{});
    EXPECT_EQ(at(6).look, Vector2{});
    EXPECT_TRUE(at(8).shiftDown);
    EXPECT_TRUE(at(9).shiftUp);
    EXPECT_EQ(presses, (std::vector<std::pair<unsigned long, std::string>>{{6, "StartButton"}}));
}

TEST(InputScript, UnknownButtonsAndMissingUiAreLoggedNotIgnored) {
    InputWorld w;
    // Starts capturing after the world is built, so only the two failed presses can appear in the
    // exact list below.
    LogCapture log;
    EXPECT_FALSE(Input::PressButton("Start"));
    // A presser that knows no button gives a different message from having no presser at all.
    Input::SetButtonPresser([](const std::string&) { return false; });
    EXPECT_FALSE(Input::PressButton("Nope"));
    Input::SetButtonPresser(nullptr);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Input: no user interface to press the button 'Start'",
                                                      "Input: there is no button named 'Nope'"}));
}

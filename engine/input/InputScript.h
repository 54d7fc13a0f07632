#pragma once
// Scripted input for tests and demos (`gruth --input FILE`): a text file with
// one event per line, "<when> <what>", run in the frame's input step.
//
//   # comments start with '#'; blank lines are skipped
//   frame 10 key B              B goes down in frame 10 and up in the next frame
//   frame 12 keydown W          W goes down and stays held ...
//   frame 40 keyup W            ... until here
//   time 2.5 axis Joystick 0 1  a control's two axes: a joystick holds them,
//                               a touchpad takes them as one frame's drag
//   time 3 axis Joystick 0 0    the joystick back in the centre
//   gametime 4 press Start      presses the UI button named "Start"
//   frame 50 reset              re-centres every touch control
//   frame 600 quit              quits the game
//
// When: "frame N" is the N-th frame (the first frame is 1); "time S" is S
// seconds of real (unscaled) time since the start; "gametime S" is S seconds
// of game time, which stands still while the time scale is 0. Events that
// fall due in the same frame run in file order. Key names are those of Key.h;
// control and button names are single words. Keys count as the keyboard's: a
// held W walks and C presses the button bound to it.
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/input/Key.h"

namespace engine {

class InputScript {
public:
    enum class When { Frame, RealTime, GameTime };
    enum class Action { Tap, KeyDown, KeyUp, Axis, Press, Reset, Quit };
    struct Event {
        When when;
        double at;
        Action action;
        Key key = Key::A;
        std::string name;
        Vector2 value;
        int line = 0;
    };

    // Reads a whole script; on failure returns false with each problem as "label:line: reason".
    bool Parse(const std::string& text, const std::string& label, std::vector<std::string>& errors);
    bool LoadFile(const std::string& file, std::vector<std::string>& errors);

    // Runs every event that has fallen due (the input system calls this each frame).
    void Run();
    bool Finished() const { return remaining == 0 && pendingUps.empty(); }
    const std::vector<Event>& Events() const { return events; }

private:
    bool Due(const Event& e) const;
    void Perform(const Event& e);

    std::vector<Event> events;
    std::vector<bool> done;
    size_t remaining = 0;
    std::vector<Key> pendingUps;  // taps: released in the frame after the press
};

}  // namespace engine

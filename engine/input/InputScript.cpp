/*
 * Turns a text script into timed input events and plays them back. Each line gives a moment and
 * then an action; Parse checks the whole text and replaces the loaded events only if it found no
 * error. Run then fires whatever has become due, mostly by feeding Input, which applies it later.
 * The done flags run parallel to events, and remaining counts those still to fire.
 */
#include "engine/input/InputScript.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/GuardedFile.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"

namespace engine {
namespace {

bool ReadNumber(std::istringstream& in, double& out) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    // The whole word must be a number: 12x stops at the x and fails. Infinities and NaN are
    // refused too, including an overflow such as 1e999.
    return *end == '\0' && std::isfinite(out);
}

// Returns an empty string on success and the error text otherwise, as ParseAction does.
std::string ParseWhen(std::istringstream& in, InputScript::Event& e) {
    std::string kind;
    in >> kind;
    if (kind == "frame") e.when = InputScript::When::Frame;
    else if (kind == "time") e.when = InputScript::When::RealTime;
    else if (kind == "gametime") e.when = InputScript::When::GameTime;
    else return "expected 'frame', 'time' or 'gametime', got '" + kind + "'";
    if (!ReadNumber(in, e.at) || e.at < 0) return "'" + kind + "' needs a number that is not negative";
    // The number is read as a double, so 2.0 passes and 2.5 does not.
    if (e.when == InputScript::When::Frame && e.at != std::floor(e.at)) return "a frame number must be whole";
    return {};
}

std::string ParseAction(std::istringstream& in, InputScript::Event& e) {
    using A = InputScript::Action;
    std::string verb;
    if (!(in >> verb)) return "nothing to do";
    if (verb == "key" || verb == "keydown" || verb == "keyup") {
        e.action = verb == "key" ? A::Tap : (verb == "keydown" ? A::KeyDown : A::KeyUp);
        std::string name;
        in >> name;
        auto key = KeyFromName(name);
        if (!key) return "unknown key '" + name + "'";
        e.key = *key;
    } else if (verb == "axis") {
        e.action = A::Axis;
        double x, y;
        // The numbers become floats: beyond a float's range they would turn into infinities.
        auto fits = [](double v) { return std::fabs(v) <= std::numeric_limits<float>::max(); };
        // The tests run left to right and stop at the first failure, so x and y are looked at only
        // once they have been read.
        if (!(in >> e.name) || !ReadNumber(in, x) || !ReadNumber(in, y) || !fits(x) || !fits(y))
            return "'axis' needs a control name and two numbers";
        // No control gives more: a joystick holds at most 1, a touchpad a drag across the widest screen.
        constexpr double kMax = Touchpad::MaxDragUnits;
        if (std::fabs(x) > kMax || std::fabs(y) > kMax) {
            char range[64];
            std::snprintf(range, sizeof range, "from %g to %g", -kMax, kMax);
            return std::string("'axis' values lie ") + range + " (a drag across the widest screen in one frame)";
        }
        e.value = {static_cast<float>(x), static_cast<float>(y)};
    } else if (verb == "press") {
        e.action = A::Press;
        if (!(in >> e.name)) return "'press' needs a button name";
    } else if (verb == "reset") {
        e.action = A::Reset;
    } else if (verb == "quit") {
        e.action = A::Quit;
    } else {
        return "unknown action '" + verb + "'";
    }
    std::string extra;
    // Names are single words: 'press Start Game' reads Start as the button and reports Game here.
    if (in >> extra) return "unexpected '" + extra + "' after the action";
    return {};
}

}  // namespace

bool InputScript::Parse(const std::string& text, const std::string& fileLabel, std::vector<std::string>& errors) {
    // The caller's list may already hold errors, so success is judged by growth and not by
    // emptiness.
    size_t before = errors.size();
    std::vector<Event> parsed;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Cut lines still count, so error messages match the numbering of the script.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        // The \r keeps blank lines with Windows line endings from being parsed as events.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::istringstream in(line);
        Event e{};
        e.line = number;
        std::string err = ParseWhen(in, e);
        if (err.empty()) err = ParseAction(in, e);
        if (!err.empty()) errors.push_back(fileLabel + ":" + std::to_string(number) + ": " + err);
        else parsed.push_back(std::move(e));
    }
    if (errors.size() != before) return false;
    events = std::move(parsed);
    done.assign(events.size(), false);
    remaining = events.size();
    pendingUps.clear();
    return true;
}

bool InputScript::LoadFile(const std::string& file, std::vector<std::string>& errors) {
    std::string text, error;
    if (!ReadGuarded(file, FileKind::InputScript, text, error)) return errors.push_back("cannot read the input script: " + error), false;
    return Parse(text, file, errors);
}

bool InputScript::Due(const Event& e) const {
    switch (e.when) {
        // At or after, not exactly at: an event whose frame was passed over still fires on the
        // next Run.
        case When::Frame: return static_cast<double>(Time::FrameCount()) >= e.at;
        // The small margin absorbs rounding in summed times: 0.9999995 already counts as 1.
        case When::RealTime: return Time::UnscaledTimeD() + 1e-6 >= e.at;
        case When::GameTime: return Time::GameTimeD() + 1e-6 >= e.at;
    }
    return false;
}

void InputScript::Perform(const Event& e) {
    switch (e.action) {
        case Action::Tap:
            Input::FeedKey(e.key, true);
            // The release is fed by the next Run, so GetKey can see the key held in between.
            pendingUps.push_back(e.key);
            break;
        case Action::KeyDown: Input::FeedKey(e.key, true); break;
        case Action::KeyUp: Input::FeedKey(e.key, false); break;
        case Action::Axis: Input::FeedAxis(e.name, e.value); break;
        case Action::Press: Input::PressButton(e.name); break;
        case Action::Reset:
            // Values already queued must land before the reset, or they would move the controls
            // again afterwards. Held keys are not released.
            Input::Apply();
            TouchControls::ResetAllAxes();
            break;
        case Action::Quit: Application::Quit(); break;
    }
}

void InputScript::Run() {
    // Releases go first, so a key tapped in two successive runs comes up and goes down again as a
    // new press. They also precede the early return, so the last tap is released.
    for (Key k : pendingUps) Input::FeedKey(k, false);
    pendingUps.clear();
    if (remaining == 0) return;
    // Events due in the same run fire in file order, even when a later line names an earlier
    // moment.
    for (size_t i = 0; i < events.size(); ++i) {
        if (done[i] || !Due(events[i])) continue;
        done[i] = true;
        --remaining;
        Perform(events[i]);
    }
}

}  // namespace engine

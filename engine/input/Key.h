#pragma once
// Keyboard keys the game can ask about, named as a keyboard labels them
// ("A".."Z", "0".."9", "Space", "Escape", "Return", "Tab", "Backspace", "Up",
// "Down", "Left", "Right", "LeftShift", "RightShift", "LeftControl",
// "RightControl", "LeftAlt", "RightAlt", "F1".."F12").
#include <optional>
#include <string_view>

namespace engine {

enum class Key : int {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Escape, Return, Tab, Backspace, Up, Down, Left, Right,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

constexpr int KeyCount = static_cast<int>(Key::Count);

std::string_view KeyName(Key key);
// Case-insensitive; empty when no key has that name.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine

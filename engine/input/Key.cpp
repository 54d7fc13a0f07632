/*
 * Converts between Key values and their label text through one table, read by index one way and
 * searched in order the other. The table must keep the order of the Key enum, since a position in
 * it is cast straight to a Key.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>

namespace engine {
namespace {
constexpr std::array<std::string_view, KeyCount> Names = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Escape", "Return", "Tab", "Backspace", "Up", "Down", "Left", "Right",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}
}  // namespace

std::string_view KeyName(Key key) {
    // A negative value becomes a huge size_t, so the single upper check rejects it too; Key::Count
    // also yields an empty view.
    auto i = static_cast<size_t>(key);
    return i < Names.size() ? Names[i] : std::string_view();
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (size_t i = 0; i < Names.size(); ++i)
        if (SameIgnoringCase(Names[i], name)) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace engine

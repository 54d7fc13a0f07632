#pragma once
// Parsing JSON that comes from outside the program (scene files, preferences)
// with the limits such text gets:
//   - arrays and objects nest at most kMaxJsonDepth levels (deeper text would
//     make every recursive walk over it, printing an error message included,
//     run out of stack);
//   - a number too large for a double (1e400) is not a syntax error: it is
//     read as an infinity of its sign, so the reader of the value can name the
//     field it belongs to and refuse it as it refuses any non-finite number
//     (each such number costs a second pass, so after 16 the text is refused).
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The real files nest about 15 levels deep.
inline constexpr int kMaxJsonDepth = 100;

// True with the document in `out`, else false with the reason (and the place) in `error`.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth = kMaxJsonDepth);

// A value as it is quoted in an error: its JSON text, cut to about `max` characters.
std::string JsonExcerpt(const nlohmann::json& value, std::size_t max = 40);

}  // namespace engine

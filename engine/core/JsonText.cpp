#include "engine/core/JsonText.h"

#include <cmath>
#include <limits>
#include <vector>

namespace engine {
namespace {

using Json = nlohmann::json;

// Builds the document like the library's own parser, but stops at the depth
// limit and remembers where a number overflowed instead of failing on it.
class LimitedSax {
public:
    LimitedSax(Json& root, int maxDepth_) : dom(root, false), maxDepth(maxDepth_) {}

    bool null() { return dom.null(); }
    bool boolean(bool v) { return dom.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom.number_float(v, s); }
    bool string(Json::string_t& v) { return dom.string(v); }
    bool binary(Json::binary_t& v) { return dom.binary(v); }
    bool start_object(std::size_t n) { return Deeper() && dom.start_object(n); }
    bool key(Json::string_t& v) { return dom.key(v); }
    bool end_object() {
        --depth;
        return dom.end_object();
    }
    bool start_array(std::size_t n) { return Deeper() && dom.start_array(n); }
    bool end_array() {
        --depth;
        return dom.end_array();
    }

    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
        if (ex.id == 406) {
            overflowAt = position;
            overflowToken = token;
        } else {
            error = ex.what();
        }
        return false;
    }

    std::string error;
    std::size_t overflowAt = std::string::npos;
    std::string overflowToken;

private:
    bool Deeper() {
        if (++depth <= maxDepth) return true;
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom;
    int maxDepth;
    int depth = 0;
};

// Stands in for an overflowing number while the text is parsed again; no real
// file holds a string that starts with a NUL.
const std::string kOverflowMark = std::string("\0gruth:overflow:", 16);

int LineOf(std::string_view text, std::size_t position) {
    int line = 1;
    for (std::size_t i = 0; i < position && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

// Turns the stand-ins back into infinities, which the DOM can hold though JSON cannot spell them.
void RestoreOverflows(Json& v) {
    std::vector<Json*> work{&v};
    while (!work.empty()) {
        Json* j = work.back();
        work.pop_back();
        if (j->is_string()) {
            const std::string& s = j->get_ref<const std::string&>();
            if (s.rfind(kOverflowMark, 0) == 0) {
                double inf = std::numeric_limits<double>::infinity();
                *j = s.size() > kOverflowMark.size() && s[kOverflowMark.size()] == '-' ? -inf : inf;
            }
        } else if (j->is_structured()) {
            for (auto& child : *j) work.push_back(&child);
        }
    }
}

}  // namespace

bool ParseJsonText(std::string_view input, Json& out, std::string& error, int maxDepth) {
    // Each overflow costs one more pass; a file with many of them is refused after a few.
    constexpr int kMaxOverflows = 16;
    std::string text(input);
    for (int overflows = 0;; ++overflows) {
        Json doc;
        LimitedSax sax(doc, maxDepth);
        if (Json::sax_parse(text, &sax, Json::input_format_t::json, true, false)) {
            if (overflows > 0) RestoreOverflows(doc);
            out = std::move(doc);
            return true;
        }
        if (sax.overflowAt == std::string::npos) {
            // The library's own messages say where; ours only what. They quote what was last
            // read, which may be a whole long string: cut to a short excerpt.
            std::string what = sax.error.empty() ? std::string("syntax error") : sax.error;
            if (what.size() > 160) what = what.substr(0, 157) + "...";
            error = "not valid JSON: " + what;
            return false;
        }
        std::size_t start = text.rfind(sax.overflowToken, sax.overflowAt);
        if (overflows == kMaxOverflows || start == std::string::npos) {
            error = "not valid JSON: number " + sax.overflowToken.substr(0, 40) + " is too large (line " +
                    std::to_string(LineOf(text, sax.overflowAt)) + ")";
            return false;
        }
        text.replace(start, sax.overflowToken.size(),
                     Json(kOverflowMark + (sax.overflowToken[0] == '-' ? "-" : "+")).dump());
    }
}

std::string JsonExcerpt(const Json& value, std::size_t max) {
    // The value passed the depth limit, so dumping it cannot run out of stack.
    std::string shown = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (shown.size() > max) shown = shown.substr(0, max > 3 ? max - 3 : 0) + "...";
    return shown;
}

}  // namespace engine

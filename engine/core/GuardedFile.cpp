/*
 * Checks files against the limits of their kind and turns each refusal into one line of error
 * text. ReadGuardedJson chains the steps: ReadGuarded fetches the text, ParseGuardedJson parses it
 * and measures its lists, and the first failure stops the chain. CheckGuarded judges by the file's
 * status alone, without opening it, yet shares the wording through Describe and TooLarge.
 */
#include "engine/core/GuardedFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/core/JsonText.h"
#include "engine/core/ReadAtMost.h"

namespace engine {
namespace {

std::string TooLarge(const std::string& path, FileKind kind) {
    const FileLimits& l = LimitsOf(kind);
    return path + " is larger than " + ByteCountText(l.maxBytes) + ", the most " + l.what + " may hold";
}

std::string Describe(const std::string& path, FileKind kind, ReadProblem problem, const std::string& detail) {
    switch (problem) {
        case ReadProblem::CannotOpen:
        case ReadProblem::NotAllowed: return "cannot open " + path + ": " + detail;
        case ReadProblem::NotAFile: return path + " is " + detail + ", not a file";
        case ReadProblem::TooLarge: return TooLarge(path, kind);
        case ReadProblem::ReadError: return "cannot read " + path + ": " + detail;
        case ReadProblem::None: break;
    }
    return {};
}

// The first list longer than `max`, walked without recursion; "" when none is.
std::string LongList(const nlohmann::json& doc, std::size_t max) {
    std::vector<const nlohmann::json*> work{&doc};
    while (!work.empty()) {
        const nlohmann::json* j = work.back();
        work.pop_back();
        // A list of exactly max items passes; objects are walked into but their own size is not
        // limited. With a max of 0 only empty lists pass.
        if (j->is_array() && j->size() > max)
            return "a list of " + std::to_string(j->size()) + " items, more than the " + std::to_string(max) + " allowed";
        if (j->is_structured())
            for (const auto& child : *j) work.push_back(&child);
    }
    return {};
}

}  // namespace

std::string ByteCountText(std::size_t bytes) {
    // Only exact multiples get a unit, so no size is rounded: 65536 gives 64 KiB, 1536 stays 1536
    // bytes.
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

bool ReadGuarded(const std::string& path, FileKind kind, std::string& out, std::string& error) {
    ReadProblem problem = ReadProblem::None;
    std::string detail;
    if (ReadAtMost(path, LimitsOf(kind).maxBytes, out, &problem, &detail)) return true;
    out.clear();
    error = Describe(path, kind, problem, detail);
    return false;
}

bool ParseGuardedJson(const std::string& text, FileKind kind, nlohmann::json& out, std::string& error) {
    // Parsed into a local first, so out keeps its old value when parsing or the list check fails.
    nlohmann::json doc;
    if (!ParseJsonText(text, doc, error)) return false;
    if (std::string e = LongList(doc, LimitsOf(kind).maxListItems); !e.empty()) return error = e, false;
    out = std::move(doc);
    return true;
}

bool ReadGuardedJson(const std::string& path, FileKind kind, nlohmann::json& out, std::string& error) {
    std::string text;
    if (!ReadGuarded(path, kind, text, error)) return false;
    // The parser is given no path, so it is added here; ReadGuarded's errors already carry it.
    if (!ParseGuardedJson(text, kind, out, error)) return error = path + ": " + error, false;
    return true;
}

bool CheckGuarded(const std::string& path, FileKind kind, std::string& error) {
    struct stat st {};
    // stat follows symlinks, so the checks below judge the target; a dangling link fails here.
    if (::stat(path.c_str(), &st) != 0) return error = Describe(path, kind, ReadProblem::CannotOpen, std::strerror(errno)), false;
    // Comes before the size check because st_size is a meaningful length only for a regular file.
    if (!S_ISREG(st.st_mode)) return error = Describe(path, kind, ReadProblem::NotAFile, KindOfFile(st.st_mode)), false;
    if (static_cast<std::size_t>(st.st_size) > LimitsOf(kind).maxBytes) return error = TooLarge(path, kind), false;
    return true;
}

}  // namespace engine

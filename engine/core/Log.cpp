/*
 * Sends each logged line to stderr, then to the log file, then to the listeners, with one shared
 * LogState behind all three. Every level goes through Write; WriteToFile stamps the line, and
 * calls Rotate first once the size counter has reached the limit. OpenFile and Rotate both open
 * through OpenForAppend, so a rotated log passes the same checks as the first one. LogCapture is a
 * listener that stores what it receives.
 */
#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/Clock.h"

namespace engine {
namespace {
struct LogState {
    FILE* file = nullptr;
    std::string path;
    std::size_t size = 0, maxBytes = kMaxLogFileBytes;
    bool echo = true;
    int nextId = 1;
    std::vector<std::pair<int, Log::Listener>> listeners;
};
LogState& State() {
    static LogState s;
    return s;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warn] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}
// Opens the log for appending, or says why not. The data folder is the user's:
// a symlink there is not followed (the log would be appended to whatever it
// names), and a pipe is not waited on (the game would hang at start).
FILE* OpenForAppend(const std::string& path, std::string& why) {
    // O_NOFOLLOW makes a symlink fail here, and O_NONBLOCK makes a pipe without a reader fail at
    // once.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Kept before lstat can overwrite errno.
        int err = errno;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            why = S_ISLNK(st.st_mode) ? "it is a symlink" : S_ISFIFO(st.st_mode) ? "it is a pipe" : S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a plain file";
        else
            why = std::strerror(err);
        return nullptr;
    }
    struct stat st {};
    // A pipe that already has a reader opens without error, so the kind is checked again on the
    // descriptor itself.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = S_ISFIFO(st.st_mode) ? "it is a pipe" : S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a plain file";
        return nullptr;
    }
    // Writes to a regular file do not block; the flag goes so that nothing else is affected by it.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = ::fdopen(fd, "a");
    if (!f) {
        // A failed fdopen leaves the descriptor ours to close; the reason is read first because
        // close may change errno.
        why = std::strerror(errno);
        ::close(fd);
    }
    return f;
}

// "2026-12-24T00:26:26.123Z "
std::string TimeStamp() { return WallClockText("%Y-%m-%dT%H:%M:%S", '.', true) + "Z "; }

// gruth.log -> gruth.log.1 -> ... -> gruth.log.<kKeptLogFiles>, the oldest dropped.
void Rotate(LogState& s) {
    std::fclose(s.file);
    s.file = nullptr;
    // Goes from the oldest down so that each name is vacated before it is needed: with 3 kept, .2
    // replaces .3, .1 becomes .2, then the log itself becomes .1. A file that does not exist yet
    // only makes its own rename fail.
    for (int n = kKeptLogFiles; n >= 1; --n) {
        std::string from = n == 1 ? s.path : s.path + "." + std::to_string(n - 1);
        std::rename(from.c_str(), (s.path + "." + std::to_string(n)).c_str());
    }
    std::string why;
    s.file = OpenForAppend(s.path, why);
    s.size = 0;
}

void WriteToFile(LogState& s, LogLevel level, std::string_view text) {
    // Tested before the line is added, so the line that crosses the limit stays whole in the old
    // file and the next one starts a new file.
    if (s.size >= s.maxBytes) Rotate(s);
    // Null when Rotate could not reopen the log; the file then gets nothing more until OpenFile is
    // called again.
    if (!s.file) return;
    std::string line = TimeStamp() + Prefix(level);
    line.append(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fflush(s.file);
    s.size += line.size();
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (s.echo) {
        // A string_view need not end in a null character, so the length is passed along.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file) WriteToFile(s, level, text);
    if (!s.listeners.empty()) {
        LogLine line{level, std::string(text)};
        // A listener may add or remove listeners; walk a copy.
        auto listeners = s.listeners;
        // Because of the copy, a listener removed during this walk still gets the current line,
        // and one added gets only later lines.
        for (auto& [id, fn] : listeners) fn(line);
    }
}

bool Log::OpenFile(const std::string& path, std::size_t maxBytes) {
    CloseFile();
    if (path.empty()) return true;
    LogState& s = State();
    s.path = path;
    s.maxBytes = maxBytes;
    std::string why;
    s.file = OpenForAppend(path, why);
    if (!s.file) {
        // The file is null at this point, so the warning cannot come back into WriteToFile.
        Log::Warning("Log file " + path + " cannot be used (" + why + "); logging to the terminal only");
        return false;
    }
    // What earlier runs left counts towards the limit: a log of 900000 bytes rotates after about
    // 148576 more at the default size.
    std::fseek(s.file, 0, SEEK_END);
    long at = std::ftell(s.file);
    s.size = at > 0 ? static_cast<std::size_t>(at) : 0;
    return true;
}

void Log::CloseFile() {
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

void Log::SetEcho(bool on) { State().echo = on; }

int Log::AddListener(Listener listener) {
    int id = State().nextId++;
    State().listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    auto& l = State().listeners;
    std::erase_if(l, [id](const auto& p) { return p.first == id; });
}

LogCapture::LogCapture() {
    // The listener holds `this`, so the destructor must remove it before the object goes away.
    listenerId = Log::AddListener([this](const LogLine& line) { lines.push_back(line); });
}
LogCapture::~LogCapture() { Log::RemoveListener(listenerId); }

std::vector<std::string> LogCapture::Errors() const {
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}
std::vector<std::string> LogCapture::Infos() const {
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l.level == LogLevel::Info) out.push_back(l.text);
    return out;
}
bool LogCapture::Contains(std::string_view text) const {
    for (auto& l : lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(std::string_view exactText) const {
    int n = 0;
    for (auto& l : lines)
        if (l.text == exactText) ++n;
    return n;
}

}  // namespace engine

#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {
struct LogState {
    FILE* file = nullptr;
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
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (s.echo) {
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
        std::fflush(s.file);
    }
    if (!s.listeners.empty()) {
        LogLine line{level, std::string(text)};
        // A listener may add or remove listeners; walk a copy.
        auto listeners = s.listeners;
        for (auto& [id, fn] : listeners) fn(line);
    }
}

bool Log::OpenFile(const std::string& path) {
    CloseFile();
    if (path.empty()) return true;
    State().file = std::fopen(path.c_str(), "a");
    return State().file != nullptr;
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

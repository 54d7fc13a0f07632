#pragma once
// The engine's log: info and error lines to the terminal, to a log file in the
// data directory and to any listener (tests capture lines, the debug console
// shows them).
//
// Each line in the file starts with the time it was logged (UTC, to the
// millisecond). The file is kept small: once it passes kMaxLogFileBytes (1 MiB)
// it becomes "<name>.1", the older ones move up to "<name>.<kKeptLogFiles>" (3)
// and the oldest is dropped, so the log never takes more than 4 MiB.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

inline constexpr std::size_t kMaxLogFileBytes = 1u << 20;
inline constexpr int kKeptLogFiles = 3;

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Listener = std::function<void(const LogLine&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Appends every line to this file as well (empty path: no file), rotating it at `maxBytes`.
    static bool OpenFile(const std::string& path, std::size_t maxBytes = kMaxLogFileBytes);
    static void CloseFile();
    // Terminal output; tests turn it off to keep their output readable.
    static void SetEcho(bool on);

    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

// Collects every line logged while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    std::vector<std::string> Errors() const;
    std::vector<std::string> Infos() const;
    bool Contains(std::string_view text) const;
    int Count(std::string_view exactText) const;
    void Clear() { lines.clear(); }

private:
    int listenerId;
    std::vector<LogLine> lines;
};

}  // namespace engine

#pragma once
// Opens a web address in the system's browser (xdg-open). Only http and https
// addresses are accepted, and the address is handed over as one argument,
// never through a shell.
#include <string>
#include <string_view>

namespace engine {

class Browser {
public:
    // Whether `url` is an http or https address without spaces or control characters.
    static bool IsOpenable(std::string_view url);
    // Starts the browser; false (and a log line) when the address is refused or nothing could be started.
    // Headless runs only log the address.
    static bool OpenUrl(const std::string& url);
};

}  // namespace engine

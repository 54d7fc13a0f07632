#include "engine/platform/Browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace engine {
#ifdef __EMSCRIPTEN__
namespace {
EM_JS(void, OpenInNewTab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
}  // namespace
#endif

bool Browser::IsOpenable(std::string_view url) {
    auto starts = [&](std::string_view p) {
        if (url.size() <= p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    if (!starts("http://") && !starts("https://")) return false;
    if (url.size() > 2048) return false;
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    return true;
}

bool Browser::OpenUrl(const std::string& url) {
    if (!IsOpenable(url)) {
        Log::Error("Not opening '" + url + "': only http and https addresses are opened");
        return false;
    }
    if (Application::IsHeadless()) {  // tests and simulations: say what would open, start nothing
        Log::Info("Headless: not opening " + url);
        return true;
    }
#ifdef __EMSCRIPTEN__
    // In a new tab of the browser the game runs in (checked above: an http or https address only).
    OpenInNewTab(url.c_str());
    return true;
#else
    char prog[] = "xdg-open";
    std::string arg = url;
    char* argv[] = {prog, arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Error(std::string("Cannot start xdg-open: ") + std::strerror(rc));
        return false;
    }
    // Reaped off the main thread, so a slow browser start never stalls a frame.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

}  // namespace engine

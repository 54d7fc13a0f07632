// Fuzz target: the preferences reader. Whatever the file holds, the game
// starts, and what it saves reads back cleanly and saves again unchanged.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "fuzz/FuzzSupport.h"

namespace {
std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int lines = [] {
        engine::Log::SetEcho(false);
        engine::Log::AddListener([](const engine::LogLine&) { ++lines; });
        return 0;
    }();
    std::string path = fuzz_support::WriteInput("prefs.json", data, size);
    {
        engine::Preferences first(path);
        (void)first.GetInt("CoinsNumberKey");
        (void)first.GetFloat("SoundSettings", 0.5f, 0, 1);
        if (!first.Save()) std::abort();
    }
    std::string saved = Text(path);
    lines = 0;
    engine::Preferences again(path);
    if (lines != 0 || !again.Save() || Text(path) != saved) std::abort();
    return 0;
}

// Test helper: saves coins and settings through the game's real Preferences,
// one save after another, until it is killed. Started and killed by
// tests/engine/core/PreferencesKillTest.cpp:
//   prefs_saver <prefs file> <step the file holds now>
// It checks the file holds that step, then prints each step once it is saved.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "tests/helpers/SaveStepsContent.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: prefs_saver FILE STEP\n");
        return 2;
    }
    engine::Log::SetEcho(false);
    int problems = 0;
    engine::Log::AddListener([&](const engine::LogLine&) { ++problems; });
    engine::Preferences prefs(argv[1]);
    long step = std::atol(argv[2]);
    save_steps::Content now = save_steps::After(step);
    if (step > 0 && (problems != 0 || prefs.GetInt("CoinsNumberKey", -1) != now.coins ||
                     prefs.GetFloat("SoundSettings", -1) != now.sound || prefs.GetFloat("SenseSettings", -1) != now.sense)) {
        std::fprintf(stderr, "prefs_saver: the file does not hold step %ld\n", step);
        return 3;
    }
    for (;;) {
        save_steps::Content next = save_steps::After(++step);
        if (step % 2 == 1) {
            prefs.SetInt("CoinsNumberKey", next.coins);  // a coin save
        } else {
            prefs.SetFloat("SoundSettings", next.sound);  // a settings save
            prefs.SetFloat("SenseSettings", next.sense);
        }
        if (!prefs.Save()) return 4;
        std::printf("%ld\n", step);
        std::fflush(stdout);
    }
}

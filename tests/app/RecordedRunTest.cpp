// The game's sound as a player hears it: headless runs recorded with --record-audio (the mix of
// the recording device) and read back by level, window by window.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "tests/support/TestSupport.h"

using testing_support::TempFolder;

namespace {

// Mono samples of a recording (the channels averaged) and its rate.
struct Mix {
    std::vector<double> samples;
    int rate = 0;
};

// Runs the game with arguments the test wrote, in a data folder with a stored graphics preset
// (no benchmark), recording its mix and playing `script`; the mix, or empty when the run failed.
Mix Record(const std::string& args, const std::string& script) {
    TempFolder data;
    data.Write("prefs.json", R"({"LastQualityPresetKey": 2})");
    data.Write("input.txt", script);
    std::string wav = data.File("mix.wav");
    std::string cmd = std::string(GRUTH_BINARY) + " --headless --dt 0.02 --seed 3 --layout 417 --data-dir " + data.Path() +
                      " --input " + data.File("input.txt") + " --record-audio " + wav + " " + args + " 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return {};
    std::array<char, 512> buf;
    std::string output;
    while (size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) output.append(buf.data(), n);
    int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    std::ifstream in(wav, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    engine::PcmData pcm;
    EXPECT_EQ(engine::WavFile::Decode(bytes, pcm), "");
    Mix m;
    m.rate = pcm.sampleRate;
    int ch = std::max(1, pcm.channels);
    for (size_t i = 0; i + ch <= pcm.samples.size(); i += ch) {
        double s = 0;
        for (int c = 0; c < ch; ++c) s += pcm.samples[i + c];
        m.samples.push_back(s / ch / 32768);
    }
    return m;
}

// Keeps the band around `centre` Hz (a two-pole band-pass of quality q: 6 dB an octave off it).
Mix Band(const Mix& m, double centre, double q) {
    double w = 2 * M_PI * centre / m.rate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    Mix out{{}, m.rate};
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double x : m.samples) {
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        out.samples.push_back(y);
    }
    return out;
}

// The RMS level in dBFS between two times (seconds from the start of the recording).
double Level(const Mix& m, double from, double to) {
    size_t a = static_cast<size_t>(from * m.rate), b = std::min(m.samples.size(), static_cast<size_t>(to * m.rate));
    if (a >= b) return -200;
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += m.samples[i] * m.samples[i];
    return 20 * std::log10(std::max(1e-6, std::sqrt(sum / double(b - a))));
}

TEST(RecordedRun, TheMainMenuPlaysItsThemeNotSilence) {
    // The stored preset loads straight into the menu, within the first second.
    Mix m = Record("", "time 8 quit\n");
    ASSERT_GT(m.samples.size(), size_t(7 * m.rate));
    for (double t = 2; t < 7; t += 1) EXPECT_GT(Level(m, t, t + 1), -40) << "second " << t;
}

TEST(RecordedRun, StepsAreHeardOnlyWhileThePlayerWalks) {
    // From the start of the run: stand for 3 s, walk down the hall for 2 s, stand again. The steps'
    // clicks are what the high band holds; the house's bed lies far below it.
    Mix m = Record("--autostart --peaceful", "gametime 3 keydown W\ngametime 5 keyup W\ngametime 9 quit\n");
    Mix high = Band(Band(m, 4000, 0.7), 4000, 0.7);
    double standing = std::max(Level(high, 0.5, 2.5), Level(high, 6, 8.5));
    double walking = Level(high, 3.2, 5);
    EXPECT_LT(standing, -75);
    EXPECT_GT(walking, standing + 20);
}

TEST(RecordedRun, GruthGivingChaseBringsInTheSting) {
    // Standing in the hall on Hard until Gruth, its grace over, comes and finds the player; the same
    // run with Gruth kept idle. The sting's screech lies around 2.2 kHz, where nothing else in the
    // house sounds: the chase's recording holds a stretch where that band rises far above the calm's.
    const std::string script = "gametime 40 quit\n";
    Mix chase = Band(Record("--autostart --difficulty hard", script), 2200, 2);
    Mix calm = Band(Record("--autostart --difficulty hard --peaceful", script), 2200, 2);
    double best = -200, over = -200;
    for (double t = 0.3; t + 1.2 <= 40; t += 0.1) {
        double level = Level(chase, t, t + 1.2);
        if (level > best) best = level, over = level - Level(calm, t, t + 1.2);
    }
    EXPECT_GT(best, -45);
    EXPECT_GT(over, 30);
}

}  // namespace

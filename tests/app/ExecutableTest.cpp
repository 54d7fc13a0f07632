// The executable: a clean headless run, a bad flag, a bad scene file, an input script.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/TestSupport.h"

using testing_support::TempFolder;

namespace {

// The exit code and the combined output of one run. A code of -1 means that the pipe did not open
// or the command did not exit normally; it lies outside the 0 to 255 of a real exit code.
struct Result {
    int code;
    std::string output;
};

// Runs the game with arguments that the test itself wrote (never outside input).
Result RunGame(const std::string& args) {
    // popen hands the string to a shell, which splits `args` at spaces, so a value containing a
    // space would need its own quotes. The redirect puts error messages into the same pipe as
    // ordinary output, where the tests search for them.
    std::string cmd = std::string(GRUTH_BINARY) + " " + args + " 2>&1";
    Result r{-1, {}};
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return r;
    // Only the first n bytes of the buffer are valid, and they carry no terminator, hence the
    // append with a length. A read of 0 bytes means the child has closed its end.
    std::array<char, 512> buf;
    while (size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) r.output.append(buf.data(), n);
    // pclose waits for the command and returns a wait status, not the exit code: on Linux an exit
    // with 2 arrives here as 512. The macros unpack it.
    int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(CommandLine, AHeadlessRunOfExactFramesExitsCleanlyAndDumpsTheState) {
    TempFolder data;
    Result r = RunGame("--headless --frames 600 --dt 0.016 --data-dir " + data.Path() + " --dump-state " +
                       data.File("state.json"));
    EXPECT_EQ(r.code, 0) << r.output;
    std::ifstream state(data.File("state.json"));
    std::string text((std::istreambuf_iterator<char>(state)), std::istreambuf_iterator<char>());
    // The frame number in the dump must be the count given to --frames, here 600 frames of 0.016
    // s, or 9.6 s of game time. On failure only the first 200 characters are printed.
    EXPECT_NE(text.find("\"frame\": 600"), std::string::npos) << text.substr(0, 200);
}

// `--seed` alone repeats a run: the item layout is drawn from the seeded stream, and the placement
// draws from a stream of its own, so nothing else that draws can shift it. Each run starts from a
// copy of the same data folder (past the first launch's benchmark, which times real frames).
TEST(CommandLine, TheSameSeedGivesTheSameRunTwice) {
    namespace fs = std::filesystem;
    TempFolder data;
    // This run creates the folder that all three later runs copy, so the test stops here if it
    // fails. It covers 1000 frames of 0.02 s, or 20 s of game time.
    ASSERT_EQ(RunGame("--headless --frames 1000 --dt 0.02 --data-dir " + data.File("warm")).code, 0);
    // Each call needs a new name, because fs::copy without an overwrite option fails on files that
    // already exist. The run changes only its own copy, so an earlier run cannot influence a later
    // one. The dump lies beside the copy, as a.json beside a.
    auto run = [&](const std::string& name, const std::string& seed) {
        fs::copy(data.File("warm"), data.File(name), fs::copy_options::recursive);
        Result r = RunGame("--headless --autostart --seed " + seed + " --frames 900 --dt 0.02 --data-dir " +
                           data.File(name) + " --dump-state " + data.File(name + ".json"));
        EXPECT_EQ(r.code, 0) << r.output;
        std::ifstream in(data.File(name + ".json"));
        // With exceptions turned off, a missing or malformed dump gives a discarded value instead
        // of a throw, which the check on `first` below reports.
        return nlohmann::json::parse(in, nullptr, false);
    };
    nlohmann::json first = run("a", "1"), second = run("b", "1"), other = run("c", "2");
    ASSERT_FALSE(first.is_discarded());
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other) << "another seed lays the items out differently";
}

// A refusal must both exit with a non-zero code and print the message of its row. The layout rows
// try both sides of the range 0 to 999 as well as text that is no number.
TEST(CommandLine, BadFlagsAreRefusedByName) {
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"--frames", "--frames needs a value"},
        {"--frames ten", "--frames needs a whole number"},
        {"--dt -1", "--dt needs seconds"},
        {"--layout 1000", "--layout needs a layout number from 0 to 999, got '1000'"},
        {"--layout -3", "--layout needs a layout number from 0 to 999"},
        {"--layout x", "--layout needs a layout number from 0 to 999"},
        {"--headless=yes", "--headless takes no value"},
        {"--scenes /nonexistent/folder", "scene folder '/nonexistent/folder' does not exist"},
        {"--bench-route attic", "--bench-route needs a route name (house), got 'attic'"},
        {"--quality 5", "--quality needs a preset number from 0 to 4, got '5'"},
        {"--route-report r.json", "--route-report needs --bench-route"},
        {"--bench-route house --route-report /nonexistent/folder/r.json", "--route-report: folder /nonexistent/folder does not exist"},
    };
    for (const Case& c : cases) {
        // The row's arguments go last, so that a bare `--frames` has nothing after it that could
        // be taken as its value.
        Result r = RunGame(std::string("--headless ") + c.args);
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
    }
    // Asking for help is not an error: it exits with 0, and the text must list at least these two
    // options.
    Result help = RunGame("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("--dump-state"), std::string::npos);
    EXPECT_NE(help.output.find("--layout N"), std::string::npos);
}

// Broken.json holds two separate mistakes, an unknown component type and a field of the wrong
// type. One run must report both, each with file, object name and id, so loading may not stop at
// the first problem. No argument names Broken.json; only its folder is given.
TEST(CommandLine, ABrokenSceneFileStopsTheGameNamingWhereTheProblemIs) {
    TempFolder scenes, data;
    scenes.Write("FirstScene.json", R"({"objects": [{"id": 1, "name": "Cam"}]})");
    scenes.Write("Broken.json",
                 R"({"objects": [{"id": 7, "name": "Lamp", "components": [{"type": "NoSuchThing", "fields": {}}]},
                                 {"id": 8, "name": "Crate", "components": [{"type": "BoxCollider", "fields": {"Size": "big"}}]}]})");
    Result r = RunGame("--headless --frames 3 --scenes " + scenes.Path() + " --data-dir " + data.Path());
    EXPECT_NE(r.code, 0);
    for (const char* wanted : {"Broken.json: object 'Lamp' (id 7): component 'NoSuchThing': unknown component type",
                               "Broken.json: object 'Crate' (id 8): component 'BoxCollider': field 'Size': expected [x, y, z]"})
        EXPECT_NE(r.output.find(wanted), std::string::npos) << r.output;
}

TEST(InputScript, TheGameTakesItFromTheCommandLine) {
    TempFolder tmp;
    // The quit at frame 5 ends the run long before the 1000 frames given below, which only cap it
    // should the script have no effect.
    tmp.Write("good.txt", "frame 3 key Escape\nframe 5 quit\n");
    tmp.Write("bad.txt", "frame 3 key Hyper\n");
    std::string base = std::string(GRUTH_BINARY) + " --headless --dt 0.02 --data-dir " + tmp.Path() + " --input ";
    // Both runs write to the same out.txt, and `>` empties it each time. The bad script therefore
    // has to run last for its message to be the text read back.
    std::string log = " > " + tmp.File("out.txt") + " 2>&1";
    EXPECT_EQ(std::system((base + tmp.File("good.txt") + " --frames 1000" + log).c_str()), 0);
    // This run has no --frames limit, since the script has to be refused before the game starts.
    // std::system returns a wait status, so the code 2 must be unpacked before it is compared.
    int bad = std::system((base + tmp.File("bad.txt") + log).c_str());
    EXPECT_EQ(WEXITSTATUS(bad), 2);
    std::ifstream out(tmp.File("out.txt"));
    std::string text((std::istreambuf_iterator<char>(out)), {});
    EXPECT_NE(text.find("bad.txt:1: unknown key 'Hyper'"), std::string::npos) << text;
}

// With MainLocation left out, FirstScene is still there to start from, yet the run must be refused
// at once rather than fail later when the missing scene is wanted.
TEST(CommandLine, EverySceneTheGameLoadsMustBeThereBeforeTheFirstFrame) {
    struct Case {
        const char* left_out;  // null: an empty folder
        const char* message;
    } cases[] = {
        {nullptr, "no scene 'FirstScene' (FirstScene.json) in "},
        {"MainLocation", "no scene 'MainLocation' (MainLocation.json) in "},
        {"TestGraphicScene", "no scene 'TestGraphicScene' (TestGraphicScene.json) in "},
    };
    for (const Case& c : cases) {
        TempFolder scenes, data;
        // Copies the game's real scenes except one. The comparison uses the stem, so `left_out`
        // carries no .json. For the null row nothing is copied and the folder stays empty.
        if (c.left_out)
            for (const auto& entry : std::filesystem::directory_iterator(std::string(GRUTH_ASSETS_DIR) + "/scenes"))
                if (entry.path().stem() != c.left_out)
                    std::filesystem::copy_file(entry.path(), scenes.File(entry.path().filename().string()));
        Result r = RunGame("--headless --frames 30 --dt 0.02 --scenes " + scenes.Path() + " --data-dir " + data.Path());
        EXPECT_EQ(r.code, 2) << r.output;
        // Each message ends in "in ", and the folder is added here because its path is known only
        // at run time.
        EXPECT_NE(r.output.find(c.message + scenes.Path()), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Starting in scene"), std::string::npos) << "refused before the first frame";
    }
}

TEST(CommandLine, OutputsThatCannotBeWrittenAreRefusedBeforeTheFirstFrame) {
    TempFolder data;
    // The parent folder must not exist. Each row adds its own extension, giving for example
    // no/such/folder/out.wav.
    std::string missing = data.File("no/such/folder/out");
    // The fields are std::string because the rows are put together from the temporary path; a
    // const char* would point into strings already destroyed when the loop reads it.
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {"--record-audio " + missing + ".wav", "cannot write the recording to " + missing + ".wav"},
        {"--dump-state " + missing + ".json", "--dump-state: folder " + data.File("no/such/folder") + " does not exist"},
        {"--screenshot " + missing + ".png", "--screenshot: folder " + data.File("no/such/folder") + " does not exist"},
        {"--dump-state " + data.Path(), "--dump-state: " + data.Path() + " is a folder"},
    };
    for (const Case& c : cases) {
        // The data folder itself is valid, so the output path in the row is the one thing to
        // refuse. The last row names that existing folder where a file is expected.
        Result r = RunGame("--headless --frames 30 --dt 0.02 --data-dir " + data.Path() + " " + c.args);
        EXPECT_EQ(r.code, 2) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
        EXPECT_EQ(r.output.find("Starting in scene"), std::string::npos) << c.args;
    }
}

// `--autoplay` as the layout sweep runs it: the exit code says whether the bot won, the report how.
TEST(CommandLine, AutoplayExitCodeAndReportTellAWonRunFromOneThatNeverEnded) {
    // The first row has no --frames, so the run has to end by itself with a win and code 0. The
    // second is cut off after 40 frames of 0.05 s, or 2 s of game time, and must exit with 6 while
    // its report still says "playing".
    struct Case {
        const char* args;
        int code;
        const char* outcome;
        const char* reason;
    } cases[] = {
        {"--layout 417", 0, "won", ""},
        {"--layout 417 --frames 40", 6, "playing", "the game closed before the run was over"},
    };
    for (const Case& c : cases) {
        TempFolder data;
        Result r = RunGame(std::string("--headless --autoplay --peaceful --dt 0.05 ") + c.args + " --data-dir " +
                           data.Path() + " --bot-report " + data.File("bot.json"));
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
        std::ifstream in(data.File("bot.json"));
        // Checked with ASSERT because the parse below throws when there is nothing to read.
        ASSERT_TRUE(in) << "no report for " << c.args;
        nlohmann::json report = nlohmann::json::parse(in);
        EXPECT_EQ(report["outcome"], c.outcome) << c.args;
        EXPECT_EQ(report["reason"], c.reason) << c.args;
        // The report and the exit code must agree: `won` is true exactly for code 0, so the row
        // with code 6 expects false.
        EXPECT_EQ(report["won"].get<bool>(), c.code == 0) << c.args;
        EXPECT_TRUE(report["peaceful"].get<bool>());
    }
}

}  // namespace

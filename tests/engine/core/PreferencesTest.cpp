// Preferences: typed values with defaults, a save that a crash cannot tear,
// and a clean start from a file that cannot be read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::TempFolder;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Preferences, TypedValuesWithDefaultsSurviveASave) {
    TempFolder dir;
    {
        Preferences p(dir.File("prefs.json"));
        EXPECT_EQ(p.GetInt("CoinsNumberKey", 0), 0);
        EXPECT_FLOAT_EQ(p.GetFloat("SoundSettings", 0.5f), 0.5f);
        EXPECT_FALSE(p.HasKey("CoinsNumberKey"));
        p.SetInt("CoinsNumberKey", 120);
        p.SetFloat("SoundSettings", 1.0f);
        p.SetFloat("SenseSettings", 0.1f);
        p.SetString("Name", "Ana \"the brave\"");
        p.SetInt("Gone", 1);
        p.DeleteKey("Gone");
        EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.json"))) << "nothing is written before a save";
        ASSERT_TRUE(p.Save());
    }
    Preferences p(dir.File("prefs.json"));
    EXPECT_EQ(p.GetInt("CoinsNumberKey"), 120);
    EXPECT_FLOAT_EQ(p.GetFloat("SoundSettings"), 1.0f) << "a whole float stays a float";
    EXPECT_FLOAT_EQ(p.GetFloat("SenseSettings"), 0.1f);
    EXPECT_EQ(p.GetString("Name"), "Ana \"the brave\"");
    EXPECT_FALSE(p.HasKey("Gone"));
    EXPECT_EQ(p.GetInt("SoundSettings", -1), -1) << "a value of another kind reads as the default";
}

TEST(Preferences, ASaveCutShortAtAnyStageLeavesTheOldOrTheNewFile) {
    for (auto stage : {Preferences::SaveStage::OpenTemp, Preferences::SaveStage::Write,
                       Preferences::SaveStage::Sync, Preferences::SaveStage::Rename}) {
        TempFolder dir;
        std::string path = dir.File("prefs.json");
        {
            Preferences p(path);
            p.SetInt("CoinsNumberKey", 1);
            ASSERT_TRUE(p.Save());
        }
        std::string old = ReadFile(path);
        {
            Preferences p(path);
            p.SetInt("CoinsNumberKey", 2);
            Preferences::SetSaveHookForTests([stage](Preferences::SaveStage s) { return s != stage; });
            EXPECT_FALSE(p.Save());
            Preferences::SetSaveHookForTests(nullptr);
        }
        EXPECT_EQ(ReadFile(path), old) << "stage " << static_cast<int>(stage);
        LogCapture log;
        Preferences again(path);
        EXPECT_EQ(again.GetInt("CoinsNumberKey"), 1);
        EXPECT_TRUE(log.Errors().empty());
        ASSERT_TRUE(again.Save()) << "a leftover temporary file does not get in the way";
    }
}

TEST(Preferences, AnUnreadableFileIsSetAsideAndDefaultsAreUsed) {
    // (A single value of an unknown kind no longer costs the whole file: see OneBadValueIsDroppedAlone.)
    const char* bad[] = {"{\"CoinsNumberKey\": 5", "[1, 2]", "\xff\xfe garbage"};
    for (const char* text : bad) {
        TempFolder dir;
        dir.Write("prefs.json", text);
        LogCapture log;
        Preferences p(dir.File("prefs.json"));
        EXPECT_EQ(p.GetInt("CoinsNumberKey", 0), 0) << text;
        EXPECT_EQ(log.Lines().size(), 1u) << text;
        EXPECT_TRUE(log.Contains("set aside")) << text;
        EXPECT_EQ(ReadFile(dir.File("prefs.json.corrupt")), text) << "the old file is kept for a look";
        p.SetInt("CoinsNumberKey", 3);
        ASSERT_TRUE(p.Save());
        EXPECT_EQ(Preferences(dir.File("prefs.json")).GetInt("CoinsNumberKey"), 3);
    }
}

TEST(Preferences, OneBadValueIsDroppedAloneWithALineNamingItsKey) {
    struct Case {
        const char* text;
        const char* dropped;
    } cases[] = {
        {R"({"CoinsNumberKey": 5000000000, "LastQualityPresetKey": 2, "SoundSettings": 0.75})", "CoinsNumberKey"},
        {R"({"CoinsNumberKey": -5000000000, "LastQualityPresetKey": 2, "SoundSettings": 0.75})", "CoinsNumberKey"},
        {R"({"CoinsNumberKey": 18446744073709551615, "LastQualityPresetKey": 2, "SoundSettings": 0.75})",
         "CoinsNumberKey"},
        {R"({"CoinsNumberKey": [5], "LastQualityPresetKey": 2, "SoundSettings": 0.75})", "CoinsNumberKey"},
        {R"({"SenseSettings": 1e300, "LastQualityPresetKey": 2, "SoundSettings": 0.75})", "SenseSettings"},
        {R"({"SenseSettings": -1e400, "LastQualityPresetKey": 2, "SoundSettings": 0.75})", "SenseSettings"},
        {R"({"SenseSettings": null, "LastQualityPresetKey": 2, "SoundSettings": 0.75})", "SenseSettings"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        dir.Write("prefs.json", c.text);
        {
            LogCapture log;
            Preferences p(dir.File("prefs.json"));
            ASSERT_EQ(log.Lines().size(), 1u) << c.text;
            EXPECT_NE(log.Lines()[0].text.find(std::string("'") + c.dropped + "'"), std::string::npos)
                << log.Lines()[0].text;
            EXPECT_FALSE(p.HasKey(c.dropped)) << c.text;
            EXPECT_EQ(p.GetInt("LastQualityPresetKey", -1), 2) << c.text;
            EXPECT_FLOAT_EQ(p.GetFloat("SoundSettings"), 0.75f) << c.text;
            EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.json.corrupt"))) << c.text;
            ASSERT_TRUE(p.Save());
        }
        LogCapture log;
        Preferences again(dir.File("prefs.json"));
        EXPECT_TRUE(log.Lines().empty()) << c.text << ": the saved file reads cleanly: " << ReadFile(dir.File("prefs.json"));
        EXPECT_EQ(again.GetInt("LastQualityPresetKey", -1), 2);
    }
}

TEST(Preferences, NoNonFiniteNumberIsEverWrittenAndStoredSettingsCanBeHeldToTheirRange) {
    TempFolder dir;
    {
        Preferences p(dir.File("prefs.json"));
        p.SetFloat("SoundSettings", 0.25f);
        LogCapture log;
        for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()})
            p.SetFloat("SoundSettings", bad);
        EXPECT_EQ(log.Errors().size(), 3u);
        EXPECT_FLOAT_EQ(p.GetFloat("SoundSettings"), 0.25f) << "the old value stays";
        p.SetFloat("SenseSettings", 7.5f);
        ASSERT_TRUE(p.Save());
    }
    EXPECT_EQ(ReadFile(dir.File("prefs.json")).find("null"), std::string::npos);
    Preferences p(dir.File("prefs.json"));
    EXPECT_FLOAT_EQ(p.GetFloat("SenseSettings", 0, -1, 2), 2.0f);
    EXPECT_FLOAT_EQ(p.GetFloat("SoundSettings", 0.5f, 0, 1), 0.25f);
    EXPECT_FLOAT_EQ(p.GetFloat("Missing", 0.5f, 0, 1), 0.5f);
}

TEST(Preferences, SomethingAtTheFilesPlaceThatIsNotAFileIsLeftAloneAndNothingIsSaved) {
    TempFolder dir;
    std::string path = dir.File("prefs.json");
    std::filesystem::create_directory(path);
    dir.Write("prefs.json/keep.txt", "the player's own");
    {
        LogCapture log;
        Preferences p(path);
        EXPECT_EQ(log.Errors().size(), 1u);
        EXPECT_TRUE(log.Contains("is a folder"));
        EXPECT_FALSE(p.CanSave());
        p.SetInt("CoinsNumberKey", 3);
        EXPECT_FALSE(p.Save());
    }
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(ReadFile(dir.File("prefs.json/keep.txt")), "the player's own");
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));

    // A pipe would block a plain read forever.
    TempFolder other;
    ASSERT_EQ(::mkfifo(other.File("prefs.json").c_str(), 0644), 0);
    LogCapture log;
    Preferences p(other.File("prefs.json"));
    EXPECT_TRUE(log.Contains("is a pipe"));
    EXPECT_FALSE(p.Save());
    EXPECT_FALSE(std::filesystem::exists(other.File("prefs.json.corrupt")));
}

TEST(Preferences, EveryFileSetAsideIsKept) {
    TempFolder dir;
    const std::vector<std::string> broken = {"{first", "{second", "{third"};
    for (const std::string& text : broken) {
        dir.Write("prefs.json", text);
        Preferences p(dir.File("prefs.json"));
        EXPECT_FALSE(p.HasKey("CoinsNumberKey"));
    }
    EXPECT_EQ(ReadFile(dir.File("prefs.json.corrupt")), "{first");
    EXPECT_EQ(ReadFile(dir.File("prefs.json.corrupt.2")), "{second");
    EXPECT_EQ(ReadFile(dir.File("prefs.json.corrupt.3")), "{third");
}

TEST(Preferences, ASecondInstanceSaysAnotherHoldsTheFolderAndNeverOverwritesIt) {
    TempFolder dir;
    std::string path = dir.File("prefs.json");
    {
        Preferences first(path);
        first.SetInt("CoinsNumberKey", 10);
        ASSERT_TRUE(first.Save());
        LogCapture log;
        Preferences second(path);
        EXPECT_TRUE(log.Contains("another instance of the game is using the data folder " + dir.Path()));
        EXPECT_EQ(second.GetInt("CoinsNumberKey"), 10) << "it still reads what is there";
        second.SetInt("CoinsNumberKey", 99);
        EXPECT_FALSE(second.Save());
        first.SetInt("CoinsNumberKey", 11);
        ASSERT_TRUE(first.Save());
    }
    // Once the first is gone, the next one owns the folder.
    Preferences next(path);
    EXPECT_EQ(next.GetInt("CoinsNumberKey"), 11);
    EXPECT_TRUE(next.Save());
}

TEST(Preferences, EachSaveHasItsOwnTemporaryFileAndLeftoversAreCleared) {
    TempFolder dir;
    std::string path = dir.File("prefs.json");
    {
        Preferences p(path);
        p.SetInt("CoinsNumberKey", 1);
        // A save that starts while another is between write and rename (a second writer
        // with the old shared name would truncate the first's file under it).
        bool nested = false;
        Preferences::SetSaveHookForTests([&](Preferences::SaveStage s) {
            if (s == Preferences::SaveStage::Rename && !nested) {
                nested = true;
                p.SetInt("CoinsNumberKey", 2);
                EXPECT_TRUE(p.Save());
            }
            return true;
        });
        EXPECT_TRUE(p.Save()) << "the outer save's own file is still whole";
        Preferences::SetSaveHookForTests(nullptr);
        EXPECT_EQ(Preferences(path).GetInt("CoinsNumberKey"), 1) << "the outer save came last";
    }
    dir.Write("prefs.json.tmp.12345.1", "{\"CoinsNumberKey\": 3");  // a crash's leftover
    Preferences p(path);
    EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.json.tmp.12345.1")));
}

}  // namespace

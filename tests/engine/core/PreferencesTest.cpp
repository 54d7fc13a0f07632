// Preferences: typed values with defaults, a save that a crash cannot tear,
// and a clean start from a file that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
    const char* bad[] = {"{\"CoinsNumberKey\": 5", "[1, 2]", "{\"CoinsNumberKey\": [5]}", "\xff\xfe garbage"};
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

}  // namespace

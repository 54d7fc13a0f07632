// The reader of every file the game did not write in this run: what stands at
// the path, the size cap of each kind, and the limits of the JSON in it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "engine/core/GuardedFile.h"
#include "engine/core/JsonText.h"
#include "tests/support/TestSupport.h"

using engine::FileKind;
using testing_support::TempFolder;

namespace {

TEST(GuardedFile, OnlyARegularFileWithinItsKindsCapIsRead) {
    TempFolder dir;
    dir.Write("fine.json", R"({"a": 1})");
    dir.Write("big.json", std::string((64u << 10) + 1, ' '));
    ASSERT_EQ(::mkfifo(dir.File("pipe.json").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(dir.File("folder.json").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.File("zero.json").c_str()), 0);
    ASSERT_EQ(::symlink(dir.File("fine.json").c_str(), dir.File("link.json").c_str()), 0);
    struct Case {
        const char* name;
        const char* error;  // empty: read
    } cases[] = {
        {"fine.json", ""},
        {"link.json", ""},  // a symlink to a file is a file
        {"big.json", " is larger than 64 KiB, the most a settings file may hold"},
        {"pipe.json", " is a pipe, not a file"},
        {"folder.json", " is a folder, not a file"},
        {"zero.json", " is a device, not a file"},
        {"missing.json", "cannot open "},
    };
    for (const Case& c : cases) {
        std::string text, error;
        bool ok = engine::ReadGuarded(dir.File(c.name), FileKind::Config, text, error);
        EXPECT_EQ(ok, *c.error == '\0') << c.name << ": " << error;
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
            EXPECT_NE(error.find(dir.File(c.name)), std::string::npos) << error;
            EXPECT_TRUE(text.empty());
            std::string checkError;
            EXPECT_FALSE(engine::CheckGuarded(dir.File(c.name), FileKind::Config, checkError)) << c.name;
            EXPECT_EQ(checkError, error);
        } else {
            EXPECT_EQ(text, R"({"a": 1})");
        }
    }
    // The same file fits the larger cap of another kind.
    std::string text, error;
    EXPECT_TRUE(engine::ReadGuarded(dir.File("big.json"), FileKind::Animator, text, error)) << error;
}

TEST(GuardedFile, JsonKeepsTheDepthLimitTheNumberRangeAndTheListCapOfItsKind) {
    TempFolder dir;
    auto read = [&](const std::string& text, FileKind kind, nlohmann::json& doc, std::string& error) {
        dir.Write("f.json", text);
        return engine::ReadGuardedJson(dir.File("f.json"), kind, doc, error);
    };
    nlohmann::json doc;
    std::string error;
    EXPECT_FALSE(read(std::string(100000, '[') + std::string(100000, ']'), FileKind::Animator, doc, error));
    EXPECT_EQ(error, dir.File("f.json") + ": not valid JSON: nested deeper than 100 levels");

    ASSERT_TRUE(read(R"({"far": 1e400})", FileKind::Config, doc, error)) << error;
    EXPECT_TRUE(std::isinf(doc["far"].get<double>()));

    std::string list256 = "[0";
    for (int i = 1; i < 256; ++i) list256 += ",0";
    EXPECT_TRUE(read(list256 + "]", FileKind::Config, doc, error)) << error;
    EXPECT_FALSE(read(list256 + ",0]", FileKind::Config, doc, error));
    EXPECT_EQ(error, dir.File("f.json") + ": a list of 257 items, more than the 256 allowed");
    EXPECT_TRUE(read(list256 + ",0]", FileKind::Mesh, doc, error)) << error;

    // A syntax error quotes only a short excerpt of what it stopped at.
    EXPECT_FALSE(read("{\"a\": \"" + std::string(50000, 'x') + "\x01\"}", FileKind::Config, doc, error));
    EXPECT_LT(error.size(), 250u) << error.substr(0, 300);
}

TEST(GuardedFile, AnExcerptOfAValueIsShort) {
    EXPECT_EQ(engine::JsonExcerpt(nlohmann::json("short")), "\"short\"");
    std::string shown = engine::JsonExcerpt(nlohmann::json(std::vector<int>(100000, 7)));
    EXPECT_EQ(shown.size(), 40u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_EQ(engine::ByteCountText(1u << 20), "1 MiB");
    EXPECT_EQ(engine::ByteCountText(300), "300 bytes");
}

}  // namespace

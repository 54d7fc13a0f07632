// The desktop platform service: where F12 screenshots go.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/platform/PlatformSystem.h"
#include "tests/support/TestSupport.h"

using engine::PlatformSystem;

namespace {

TEST(Screenshots, EveryShotGetsANameOfItsOwn) {
    testing_support::TestEngine env;
    std::set<std::string> names;
    for (int i = 0; i < 5; ++i) {
        // Taken within the same second, and each written before the next is named.
        std::string name = PlatformSystem::ScreenshotFile();
        EXPECT_EQ(name.rfind(env.Data().File("screenshots/gruth-"), 0), 0u) << name;
        EXPECT_TRUE(names.insert(name).second) << name << " was given twice";
        std::filesystem::create_directories(std::filesystem::path(name).parent_path());
        std::ofstream(name) << "png";
    }
    // Asked for twice before either is written.
    EXPECT_NE(PlatformSystem::ScreenshotFile(), PlatformSystem::ScreenshotFile());
}

}  // namespace

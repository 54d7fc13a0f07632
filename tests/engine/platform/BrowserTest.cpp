// Opening addresses in the system's browser.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

TEST(Browser, OnlyPlainHttpAndHttpsAddressesAreOpened) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.org/store?id=gruth&x=1", true},
        {"HTTP://example.org", true},
        {"market://details?id=gruth", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"--help https://example.org", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Browser::IsOpenable(c.url), c.ok) << c.url;
    testing_support::TestEngine headless;
    LogCapture log;
    EXPECT_FALSE(Browser::OpenUrl("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains("only http and https addresses are opened"));
    // A headless engine starts no browser but still returns true for an accepted address; only the
    // log line tells that nothing was opened.
    EXPECT_TRUE(Browser::OpenUrl("https://example.org/more"));
    EXPECT_TRUE(log.Contains("Headless: not opening https://example.org/more"));
}

}  // namespace

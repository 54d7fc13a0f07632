// The store pages' configuration: only http and https addresses reach the browser.
#include <gtest/gtest.h>

#include "game/flow/StorePages.h"

namespace {

TEST(StorePages, TheShippedConfigurationNamesTwoWebPages) {
    StorePages pages = StorePages::Load();
    EXPECT_EQ(pages.moreGames.rfind("https://", 0), 0u) << pages.moreGames;
    EXPECT_EQ(pages.rate.rfind("https://", 0), 0u) << pages.rate;
}

TEST(StorePages, AnythingButTwoWebAddressesIsRefusedWithItsReason) {
    // The reason is compared as a whole, so its wording is part of what is tested. The row with "
    // --flag" shows that a web address followed by a space and more text is refused too.
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "not a JSON object"},
        {"[1]", "not a JSON object"},
        {R"({"rate": "https://a.example/r"})", "'moreGames' is missing"},
        {R"({"moreGames": "https://a.example/m"})", "'rate' is missing"},
        {R"({"moreGames": "file:///etc/passwd", "rate": "https://a.example/r"})", "'moreGames' must be an http or https address"},
        {R"({"moreGames": "https://a.example/m", "rate": "javascript:void"})", "'rate' must be an http or https address"},
        {R"({"moreGames": "https://a.example/m", "rate": "https://a.example/r --flag"})", "'rate' must be an http or https address"},
        {R"({"moreGames": 7, "rate": "https://a.example/r"})", "'moreGames' must be an http or https address"},
    };
    for (const Case& c : cases) {
        // Fresh for each row. In the rows where only `rate` is wrong, a Parse that stored
        // `moreGames` before checking the second address would be found out by the emptiness
        // check.
        StorePages pages;
        EXPECT_EQ(StorePages::Parse(c.text, pages), c.reason) << c.text;
        EXPECT_TRUE(pages.moreGames.empty() && pages.rate.empty()) << "nothing half taken: " << c.text;
    }
    // Plain http passes beside https.
    StorePages good;
    EXPECT_EQ(StorePages::Parse(R"({"moreGames": "https://a.example/m", "rate": "http://a.example/r"})", good), "");
    EXPECT_EQ(good.rate, "http://a.example/r");
}

}  // namespace

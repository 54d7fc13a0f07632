// Parsing outside JSON: the nesting limit, and numbers too large for a double.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/JsonText.h"

using engine::ParseJsonText;

namespace {

std::string Arrays(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

TEST(JsonText, NestingUpToTheLimitIsReadAndDeeperIsRefused) {
    nlohmann::json doc;
    std::string error;
    EXPECT_TRUE(ParseJsonText(Arrays(engine::kMaxJsonDepth), doc, error)) << error;
    EXPECT_FALSE(ParseJsonText(Arrays(engine::kMaxJsonDepth + 1), doc, error));
    EXPECT_EQ(error, "not valid JSON: nested deeper than 100 levels");
    EXPECT_FALSE(ParseJsonText(R"({"a": [1, 2})", doc, error));
    EXPECT_EQ(error.rfind("not valid JSON: [json.exception.parse_error.101]", 0), 0u) << error;
}

TEST(JsonText, ANumberTooLargeForADoubleBecomesAnInfinityOfItsSign) {
    nlohmann::json doc;
    std::string error;
    ASSERT_TRUE(ParseJsonText(R"({"up": 1e400, "down": [-2E+999], "text": "1e400", "fine": 1e300})", doc, error)) << error;
    EXPECT_EQ(doc["up"].get<double>(), INFINITY);
    EXPECT_EQ(doc["down"][0].get<double>(), -INFINITY);
    EXPECT_EQ(doc["text"], "1e400") << "a string that spells the number is left alone";
    EXPECT_EQ(doc["fine"].get<double>(), 1e300);

    std::string many = "[";
    for (int i = 0; i < 20; ++i) many += std::string(i ? ", " : "") + "1e999";
    EXPECT_FALSE(ParseJsonText(many + "]", doc, error));
    EXPECT_EQ(error, "not valid JSON: number 1e999 is too large (line 1)");
}

}  // namespace

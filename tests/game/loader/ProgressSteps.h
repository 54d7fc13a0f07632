#pragma once
// The loading bar's values as a list of steps, compared within float noise.
#include <gtest/gtest.h>

#include <vector>

inline void ExpectSteps(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "step " << i;
}

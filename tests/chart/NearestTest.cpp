/*
 * Checks how Nearest turns long double values and int sums into 16-bit integers: halves round to
 * even, values out of range stop at the nearer end, and NaN throws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "Nearest.h"

namespace {

struct RoundCase {
  long double value;
  std::int16_t expected;
};

class NearestInt16Test : public ::testing::TestWithParam<RoundCase> {};

TEST_P(NearestInt16Test, HalvesGoToEvenAndEndsSaturate) {
  EXPECT_EQ(Nearest::Int16(GetParam().value), GetParam().expected);
}

// 2.5 lies midway between 2 and 3 and goes to the even 2, while 3.5 goes to 4. 32767.5 would round
// to 32768, which 16 bits cannot hold, so it stays at 32767; infinities end at the limits too.
INSTANTIATE_TEST_SUITE_P(
    Nearest, NearestInt16Test,
    ::testing::Values(RoundCase{0.5L, 0}, RoundCase{1.5L, 2}, RoundCase{2.5L, 2},
                      RoundCase{3.5L, 4}, RoundCase{-0.5L, 0}, RoundCase{-1.5L, -2},
                      RoundCase{-2.5L, -2}, RoundCase{114.8L, 115}, RoundCase{2.4999L, 2},
                      RoundCase{-2.5001L, -3}, RoundCase{32767.4L, 32767},
                      RoundCase{32767.5L, 32767}, RoundCase{1e9L, 32767},
                      RoundCase{-32768.5L, -32768}, RoundCase{-1e9L, -32768},
                      RoundCase{std::numeric_limits<long double>::infinity(), 32767},
                      RoundCase{-std::numeric_limits<long double>::infinity(), -32768}));

// NaN lies nearer to neither end, so it cannot saturate as the infinities do.
TEST(NearestTest, NanHasNoNearestInteger) {
  EXPECT_THROW(Nearest::Int16(std::nanl("")), std::domain_error);
}

TEST(NearestTest, IntSumsSaturate) {
  EXPECT_EQ(Nearest::Saturate16(40000), 32767);
  EXPECT_EQ(Nearest::Saturate16(-40000), -32768);
  EXPECT_EQ(Nearest::Saturate16(-123), -123);
}

}  // namespace

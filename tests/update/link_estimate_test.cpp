// The link as the first answer shows it, and what the update makes of it: how many connections a
// batch of bytes is worth, and when the rest of the package whole costs no more than the ranges.
#include "update/link_estimate.h"

#include <gtest/gtest.h>

namespace {

// 100 ms and 12.5 MB/s: 1.25 MB per round trip.
const ResponseTiming kFar{0.1, 0.1, 1'250'000};

TEST(LinkEstimateTest, RoundTripAndRateFromTheFirstAnswer) {
  const LinkEstimate far(kFar);
  EXPECT_DOUBLE_EQ(far.roundTripSeconds(), 0.1);
  EXPECT_DOUBLE_EQ(far.bytesPerSecond(), 12'500'000);
  // A body that came at once is taken as a millisecond's.
  EXPECT_DOUBLE_EQ(LinkEstimate({0.0002, 0, 65'000}).bytesPerSecond(), 65'000'000);
}

TEST(LinkEstimateTest, OneConnectionPerRoundTripOfBytes) {
  const LinkEstimate far(kFar);
  EXPECT_EQ(far.connectionsFor(0, 12), 1u);
  EXPECT_EQ(far.connectionsFor(1'000'000, 12), 1u);
  EXPECT_EQ(far.connectionsFor(3'000'000, 12), 3u);
  EXPECT_EQ(far.connectionsFor(400'000'000, 12), 12u);
  // Nothing known of the round trip: as many as allowed.
  EXPECT_EQ(LinkEstimate({0, 0.1, 1000}).connectionsFor(1000, 12), 12u);
}

TEST(LinkEstimateTest, WholeWhenTheRestCostsNoMoreThanTheRanges) {
  const LinkEstimate far(kFar);
  // A round trip more for the ranges against 1 MB more for the whole: the whole.
  EXPECT_TRUE(far.wholeIsNoSlower(10'000'000, 9'000'000, 2));
  EXPECT_FALSE(far.wholeIsNoSlower(12'000'000, 9'000'000, 2));
  EXPECT_FALSE(far.wholeIsNoSlower(10'000'000, 9'000'000, 1));
  EXPECT_TRUE(far.wholeIsNoSlower(9'000'000, 9'000'000, 1));
}

}  // namespace

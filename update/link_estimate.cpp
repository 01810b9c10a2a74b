/*
 * Derives a round trip and a byte rate from the first answer's timing. It uses them to size
 * parallel requests and to compare one whole fetch with several ranged rounds.
 */
#include "update/link_estimate.h"

#include <algorithm>
#include <cmath>

namespace {

// A body that came within a millisecond says little of the rate: it is taken as a millisecond's.
constexpr double kShortestBodySeconds = 0.001;

}  // namespace

LinkEstimate::LinkEstimate(const ResponseTiming& first)
    : roundTrip_(std::max(first.firstByteSeconds, 0.0)),
      rate_(static_cast<double>(first.bodyBytes) /
            std::max(first.bodySeconds, kShortestBodySeconds)) {}

std::size_t LinkEstimate::connectionsFor(std::uint64_t bytes, std::size_t most) const {
  const double perRoundTrip = roundTrip_ * rate_;
  if (perRoundTrip <= 0) return most;
  // For example, a 0.05 s round trip at 2,000,000 B/s carries 100,000 bytes per round trip, so
  // 450,000 bytes want ceil(4.5) = 5 connections, clamped to 1..most.
  const double wanted = std::ceil(static_cast<double>(bytes) / perRoundTrip);
  return static_cast<std::size_t>(std::clamp(wanted, 1.0, static_cast<double>(most)));
}

bool LinkEstimate::wholeIsNoSlower(std::uint64_t rest, std::uint64_t planned, int rounds) const {
  if (rate_ <= 0) return false;
  const double whole = roundTrip_ + static_cast<double>(rest) / rate_;
  const double ranges = rounds * roundTrip_ + static_cast<double>(planned) / rate_;
  return whole <= ranges;
}

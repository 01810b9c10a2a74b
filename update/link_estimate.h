// What the first answer tells of the link to the package server, for choosing how to fetch the
// rest: its round trip (the wait from a request to the answer's first byte) and its rate (the
// answer's body over the time it took).
#pragma once

#include <cstddef>
#include <cstdint>

#include "update/package_connection.h"

class LinkEstimate {
 public:
  explicit LinkEstimate(const ResponseTiming& first);

  double roundTripSeconds() const { return roundTrip_; }
  double bytesPerSecond() const { return rate_; }
  // Requests under way at once for a batch of bytes: one per round trip's worth of them, since a
  // new connection costs a round trip of its own and one connection already carries that much in a
  // round trip; several where a batch is large, as one connection is held back by its window.
  std::size_t connectionsFor(std::uint64_t bytes, std::size_t most) const;
  // Whether `rest` bytes in one round come no later than `planned` bytes in `rounds` rounds.
  bool wholeIsNoSlower(std::uint64_t rest, std::uint64_t planned, int rounds) const;

 private:
  double roundTrip_;
  double rate_;
};

// Byte spans of the package, and joining nearby ones into fewer requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ByteSpan {
  std::uint64_t begin = 0;  // first byte
  std::uint64_t end = 0;    // one past the last
  bool operator==(const ByteSpan&) const = default;
};

// Joins spans (sorted, none overlapping) wherever the gap between two is at most joinGap: fetching
// a small gap costs less than another round trip. Where more than maxRequests (at least 1) remain,
// the smallest of the remaining gaps are joined too.
std::vector<ByteSpan> JoinSpans(const std::vector<ByteSpan>& spans, std::uint64_t joinGap,
                                std::size_t maxRequests);

/*
 * Merges sorted spans into ranges by choosing which gaps split the requests, then joining the runs
 * between the splits.
 */
#include "update/byte_spans.h"

#include <algorithm>
#include <numeric>

std::vector<ByteSpan> JoinSpans(const std::vector<ByteSpan>& spans, std::uint64_t joinGap,
                                std::size_t maxRequests) {
  if (spans.empty()) return {};
  // Gap i lies between span i and span i + 1; the ones kept apart split the requests.
  std::vector<std::size_t> splits;
  for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
    // For example, spans [0,10), [12,20) and [50,60) with joinGap 5: the gap of 2 joins, the gap
    // of 30 splits at index 1, giving [0,20) and [50,60).
    if (spans[i + 1].begin - spans[i].end > joinGap) splits.push_back(i);
  }
  if (splits.size() + 1 > maxRequests) {
    const auto gap = [&](std::size_t i) { return spans[i + 1].begin - spans[i].end; };
    std::stable_sort(splits.begin(), splits.end(),
                     [&](std::size_t a, std::size_t b) { return gap(a) > gap(b); });
    // Keeps the maxRequests - 1 widest gaps; stable_sort keeps earlier gaps first among equals,
    // and sorting again restores span order for the join.
    splits.resize(maxRequests - 1);
    std::sort(splits.begin(), splits.end());
  }
  std::vector<ByteSpan> joined;
  joined.reserve(splits.size() + 1);
  std::size_t first = 0;
  for (const std::size_t split : splits) {
    joined.push_back({spans[first].begin, spans[split].end});
    first = split + 1;
  }
  joined.push_back({spans[first].begin, spans.back().end});
  return joined;
}

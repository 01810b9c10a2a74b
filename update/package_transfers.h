// Ranged GETs of the package with several under way at once, through libcurl's multi interface:
// multiplexed over one HTTP/2 connection where the server offers it, else over up to twelve
// HTTP/1.1 connections, each kept for the next range. A far-away player then pays a round trip for
// a batch of ranges, not for each.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "update/byte_spans.h"
#include "update/package_connection.h"

class PackageTransfers {
 public:
  // What the sink wants after a piece of an answer.
  enum class Next {
    kGoOn,
    kStopAll,   // this answer and every other end here
    kOnlyThis,  // every other answer ends here, and none is started: this one goes on
  };
  using Sink =
      std::function<Next(std::size_t index, const ResponseHead& head, std::span<const char> bytes)>;

  PackageTransfers(std::string url, long lowSpeedTimeSeconds);
  ~PackageTransfers();
  PackageTransfers(const PackageTransfers&) = delete;
  PackageTransfers& operator=(const PackageTransfers&) = delete;

  // GETs each range, sent with If-Range: ifRange when that is not empty, at most a few at once and
  // started in order, handing every piece of answer i's body to sink(i, ...). True when each ran
  // to its end; false as soon as one failed or the sink stopped them. head(i) then tells what the
  // server said to range i, and completed(i) whether it ran to its end.
  bool run(const std::vector<ByteSpan>& ranges, const std::string& ifRange, const Sink& sink);
  const ResponseHead& head(std::size_t index) const { return answers_[index].head; }
  bool completed(std::size_t index) const { return answers_[index].completed; }
  // The body bytes of every answer so far, whatever became of them.
  std::uint64_t receivedBytes() const;

 private:
  struct Answer {
    ResponseHead head;
    bool completed = false;
  };
  struct Multi;

  std::unique_ptr<Multi> multi_;
  std::vector<std::unique_ptr<PackageConnection>> connections_;
  std::vector<Answer> answers_;
};

// GETs of the package through libcurl's multi interface, several under way at once: multiplexed
// over one HTTP/2 connection where the server offers it, else over up to twelve HTTP/1.1
// connections, each kept for the next request. Where there are more ranges than requests under way,
// a request asks for several ranges at once (multipart/byteranges). A far-away player then pays a
// round trip for a batch of ranges, not for each.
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
  static constexpr std::size_t kMaxConnections = 12;

  // What the sink wants after a piece of an answer.
  enum class Next {
    kGoOn,
    kStopAll,   // this answer and every other end here
    kOnlyThis,  // every other answer ends here, and none is started: this one goes on
  };
  // Receives range `index`'s bytes. Where a request carried several ranges, head is its answer's
  // with the range's own Content-Range, once the answer's part that holds the range has been
  // checked to hold all of it; an answer that fits none of them is handed over as it is, for the
  // request's first range.
  using Sink =
      std::function<Next(std::size_t index, const ResponseHead& head, std::span<const char> bytes)>;

  // certificateAuthorities: see UpdateJob.
  PackageTransfers(const std::string& url, long lowSpeedTimeSeconds,
                   const std::string& certificateAuthorities);
  ~PackageTransfers();
  PackageTransfers(const PackageTransfers&) = delete;
  PackageTransfers& operator=(const PackageTransfers&) = delete;

  // One GET of the package, as PackageConnection::get, on a connection that the next run reuses.
  // head(0), completed(0) and timing() then tell how it went.
  bool get(const std::string& range, const std::string& ifRange, const BodySink& sink);
  // GETs the ranges (in the package's order), each sent with If-Range: ifRange when that is not
  // empty, with at most `connections` requests under way at once, started in order, handing every
  // piece of range i's bytes to sink(i, ...). Ranges a request's answer left out are asked for
  // again, one to a request. True when each ran to its end; false as soon as one failed or the sink
  // stopped them. head(i) then tells what the server said to range i, and completed(i) whether its
  // request ran to its end.
  bool run(const std::vector<ByteSpan>& ranges, const std::string& ifRange, std::size_t connections,
           const Sink& sink);
  const ResponseHead& head(std::size_t index) const { return answers_[index].head; }
  bool completed(std::size_t index) const { return answers_[index].completed; }
  const ResponseTiming& timing() const { return timing_; }
  // The body bytes of every answer so far, whatever became of them.
  std::uint64_t receivedBytes() const;

 private:
  struct Answer {
    ResponseHead head;
    bool completed = false;
  };
  struct Request;
  struct Multi;
  class Demux;

  bool perform(std::vector<Request> requests, const std::string& ifRange, std::size_t connections,
               const std::vector<ByteSpan>& ranges, const Sink& sink);

  std::unique_ptr<Multi> multi_;
  std::vector<std::unique_ptr<PackageConnection>> connections_;
  std::vector<Answer> answers_;
  ResponseTiming timing_;
};

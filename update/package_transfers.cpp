#include "update/package_transfers.h"

#include <curl/curl.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>

#include "platform/support_log.h"
#include "update/multipart_ranges.h"

namespace {

// Enough ranges for a round of most updates, in a Range header of a few kilobytes, which every
// server takes.
constexpr std::size_t kMaxRangesPerRequest = 160;
// The most bytes a request of several ranges asks for.
constexpr std::uint64_t kMaxRequestBytes = 4 * 1024 * 1024;

}  // namespace

struct PackageTransfers::Request {
  std::string range;                 // as Range states it
  std::vector<std::size_t> indices;  // of the ranges it carries
};

struct PackageTransfers::Multi {
  struct Cleanup {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
  };
  std::unique_ptr<CURLM, Cleanup> handle{curl_multi_init()};
};

// Hands the answer to one request to the sink range by range: as it is where the request carried
// one range; else the parts of a multipart answer, or the one range a server may answer several
// with, each to the ranges it holds whole.
class PackageTransfers::Demux {
 public:
  Demux(const std::vector<ByteSpan>& ranges, const std::vector<std::size_t>& indices,
        const Sink& sink, std::vector<std::uint64_t>& delivered)
      : ranges_(ranges), indices_(indices), sink_(sink), delivered_(delivered) {}

  Next body(const ResponseHead& head, std::span<const char> bytes) {
    if (indices_.size() == 1) return deliverTo(indices_[0], head, bytes);
    if (!started_) {
      started_ = true;
      if (head.status == 206) {
        if (std::optional<std::string> boundary = MultipartRanges::Boundary(head.contentType)) {
          multipart_.emplace(std::move(*boundary));
        } else if (head.range) {
          single_ = *head.range;
          at_ = single_->first;
        }
      }
    }
    if (multipart_) {
      Next next = Next::kGoOn;
      const bool read = multipart_->feed(
          bytes, [&](const ContentRange& part, std::uint64_t at, std::span<const char> piece) {
            next = deliver(head, part, at, piece);
            return next == Next::kGoOn;
          });
      if (read || next != Next::kGoOn) return next;
      platform::Log("update: the answer to several ranges is no multipart body of byte ranges");
      return Next::kStopAll;
    }
    if (single_) {
      const Next next = deliver(head, *single_, at_, bytes);
      at_ += bytes.size();
      return next;
    }
    // A whole package, or a refusal: the sink judges it by its head.
    return deliverTo(indices_[0], head, bytes);
  }

 private:
  Next deliverTo(std::size_t index, const ResponseHead& head, std::span<const char> bytes) {
    delivered_[index] += bytes.size();
    return sink_(index, head, bytes);
  }

  // Bytes of a part of the answer, from `at` in the package on.
  Next deliver(const ResponseHead& head, const ContentRange& part, std::uint64_t at,
               std::span<const char> bytes) {
    ResponseHead rangeHead = head;
    if (!holdsWhole(part)) {
      rangeHead.range = part;
      return deliverTo(indices_[0], rangeHead, bytes);
    }
    for (const std::size_t index : indices_) {
      const ByteSpan& range = ranges_[index];
      const std::uint64_t from = std::max(at, range.begin);
      const std::uint64_t to = std::min(at + bytes.size(), range.end);
      if (from >= to) continue;
      rangeHead.range = ContentRange{range.begin, range.end - 1, part.total};
      const Next next = deliverTo(
          index, rangeHead,
          bytes.subspan(static_cast<std::size_t>(from - at), static_cast<std::size_t>(to - from)));
      if (next != Next::kGoOn) return next;
    }
    return Next::kGoOn;
  }

  // A part answers the ranges it holds whole, and must hold no other only in part.
  bool holdsWhole(const ContentRange& part) const {
    bool holdsAny = false;
    for (const std::size_t index : indices_) {
      const ByteSpan& range = ranges_[index];
      if (range.end <= part.first || range.begin > part.last) continue;
      if (range.begin < part.first || range.end - 1 > part.last) return false;
      holdsAny = true;
    }
    return holdsAny;
  }

  const std::vector<ByteSpan>& ranges_;
  const std::vector<std::size_t>& indices_;
  const Sink& sink_;
  std::vector<std::uint64_t>& delivered_;
  bool started_ = false;
  std::optional<MultipartRanges> multipart_;
  std::optional<ContentRange> single_;
  std::uint64_t at_ = 0;
};

PackageTransfers::PackageTransfers(const std::string& url, long lowSpeedTimeSeconds,
                                   const std::string& certificateAuthorities)
    : multi_(std::make_unique<Multi>()) {
  curl_multi_setopt(multi_->handle.get(), CURLMOPT_MAX_HOST_CONNECTIONS,
                    static_cast<long>(kMaxConnections));
  for (std::size_t i = 0; i < kMaxConnections; ++i) {
    connections_.push_back(
        std::make_unique<PackageConnection>(url, lowSpeedTimeSeconds, certificateAuthorities));
  }
}

PackageTransfers::~PackageTransfers() = default;

std::uint64_t PackageTransfers::receivedBytes() const {
  std::uint64_t received = 0;
  for (const std::unique_ptr<PackageConnection>& connection : connections_) {
    received += connection->receivedBytes();
  }
  return received;
}

bool PackageTransfers::get(const std::string& range, const std::string& ifRange,
                           const BodySink& sink) {
  const bool completed =
      perform({{range, {0}}}, ifRange, 1, {},
              [&](std::size_t, const ResponseHead& head, std::span<const char> bytes) {
                return sink(head, bytes) ? Next::kGoOn : Next::kStopAll;
              });
  timing_ = connections_[0]->timing();
  return completed;
}

bool PackageTransfers::run(const std::vector<ByteSpan>& ranges, const std::string& ifRange,
                           std::size_t connections, const Sink& sink) {
  const std::size_t slots = std::clamp<std::size_t>(connections, 1, kMaxConnections);
  // Several ranges to a request only where there are more ranges than requests under way, and
  // never more bytes than a piece: requests follow one another through the package, each started
  // as a connection comes free, so the bytes come in roughly in order. Entries are extracted in
  // that order, and a run killed half way leaves little fetched that was not extracted.
  const std::size_t perRequest =
      std::clamp<std::size_t>((ranges.size() + slots - 1) / slots, 1, kMaxRangesPerRequest);
  std::vector<Request> requests;
  std::uint64_t bytes = 0;
  for (std::size_t index = 0; index < ranges.size(); ++index) {
    const ByteSpan& range = ranges[index];
    if (requests.empty() || requests.back().indices.size() == perRequest ||
        bytes + (range.end - range.begin) > kMaxRequestBytes) {
      requests.emplace_back();
      bytes = 0;
    }
    Request& request = requests.back();
    if (!request.range.empty()) request.range += ",";
    request.range += std::to_string(range.begin) + "-" + std::to_string(range.end - 1);
    request.indices.push_back(index);
    bytes += range.end - range.begin;
  }
  return perform(std::move(requests), ifRange, slots, ranges, sink);
}

bool PackageTransfers::perform(std::vector<Request> planned, const std::string& ifRange,
                               std::size_t connections, const std::vector<ByteSpan>& ranges,
                               const Sink& sink) {
  // A deque: ranges asked for again are added while the requests' demultiplexers hold theirs.
  std::deque<Request> requests(std::make_move_iterator(planned.begin()),
                               std::make_move_iterator(planned.end()));
  CURLM* multi = multi_->handle.get();
  std::size_t rangeCount = 0;
  for (const Request& request : requests) rangeCount += request.indices.size();
  answers_.assign(rangeCount, Answer{});
  if (!multi) return requests.empty();
  std::vector<std::uint64_t> delivered(rangeCount, 0);
  // By connection: the request it carries, and what hands that request's bytes on.
  std::vector<std::optional<std::size_t>> carrying(connections);
  std::vector<std::unique_ptr<Demux>> demuxes(connections);
  std::vector<BodySink> sinks(connections);
  std::size_t next = 0;
  // The request that alone may go on; set by kOnlyThis.
  std::optional<std::size_t> only;
  bool stopped = false;
  bool failed = false;

  const auto start = [&](std::size_t slot) {
    const std::size_t id = next++;
    carrying[slot] = id;
    demuxes[slot] = std::make_unique<Demux>(ranges, requests[id].indices, sink, delivered);
    sinks[slot] = [&, id, demux = demuxes[slot].get()](const ResponseHead& head,
                                                       std::span<const char> bytes) {
      if (stopped || (only && *only != id)) return false;
      switch (demux->body(head, bytes)) {
        case Next::kGoOn:
          return true;
        case Next::kOnlyThis:
          only = id;
          return true;
        case Next::kStopAll:
          stopped = true;
          return false;
      }
      return false;
    };
    connections_[slot]->start(requests[id].range, ifRange, sinks[slot]);
    curl_multi_add_handle(multi, connections_[slot]->handle());
  };
  // Ends the transfer on a connection with its result, and keeps what its answer said.
  const auto end = [&](std::size_t slot, CURLcode result) {
    curl_multi_remove_handle(multi, connections_[slot]->handle());
    const std::size_t id = *carrying[slot];
    carrying[slot].reset();
    const bool completed = connections_[slot]->finish(result);
    // Ranges an answer to several left out (a server may answer only the first) are asked for
    // again, each on its own.
    const std::vector<std::size_t> indices = requests[id].indices;
    for (const std::size_t index : indices) {
      answers_[index] = {connections_[slot]->head(), completed};
      if (completed && indices.size() > 1 && delivered[index] == 0 && !only) {
        const ByteSpan& range = ranges[index];
        requests.push_back(
            {std::to_string(range.begin) + "-" + std::to_string(range.end - 1), {index}});
      }
    }
    // An answer ended because the sink said so is no failure of the transfer.
    const bool wanted = !stopped && (!only || *only == id);
    if (!completed && wanted) failed = true;
  };

  for (std::size_t slot = 0; slot < connections && next < requests.size(); ++slot) start(slot);
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) failed = true;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      for (std::size_t slot = 0; slot < connections; ++slot) {
        if (carrying[slot] && connections_[slot]->handle() == message->easy_handle) {
          end(slot, message->data.result);
          break;
        }
      }
    }
    // Whatever is still under way ends too once one failed or was stopped, or is not the one
    // answer that goes on.
    for (std::size_t slot = 0; slot < connections; ++slot) {
      if (carrying[slot] && (failed || stopped || (only && *carrying[slot] != *only))) {
        end(slot, CURLE_ABORTED_BY_CALLBACK);
      }
    }
    if (failed || stopped) break;
    if (!only) {
      for (std::size_t slot = 0; slot < connections && next < requests.size(); ++slot) {
        if (!carrying[slot]) start(slot);
      }
    }
    bool busy = false;
    for (const std::optional<std::size_t>& id : carrying) busy = busy || id.has_value();
    if (!busy) break;
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  if (failed || stopped) return false;
  if (only) {
    for (const std::size_t index : requests[*only].indices) {
      if (!answers_[index].completed) return false;
    }
    return true;
  }
  for (const Answer& answer : answers_) {
    if (!answer.completed) return false;
  }
  return true;
}

#include "update/package_transfers.h"

#include <curl/curl.h>

#include <optional>
#include <utility>

namespace {

// Each request costs a far-away player a round trip on its connection. Measured through a link of
// 100 ms and 100 Mbit/s, a 5 % update of 2,000 entries spent 19.5 round trips beyond its bytes
// with six (what browsers open to a host) and 12.9 with twelve; an HTTP/2 server gets them all
// multiplexed on one connection.
constexpr std::size_t kConnections = 12;

}  // namespace

struct PackageTransfers::Multi {
  struct Cleanup {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
  };
  std::unique_ptr<CURLM, Cleanup> handle{curl_multi_init()};
};

PackageTransfers::PackageTransfers(std::string url, long lowSpeedTimeSeconds)
    : multi_(std::make_unique<Multi>()) {
  curl_multi_setopt(multi_->handle.get(), CURLMOPT_MAX_HOST_CONNECTIONS,
                    static_cast<long>(kConnections));
  for (std::size_t i = 0; i < kConnections; ++i) {
    connections_.push_back(std::make_unique<PackageConnection>(url, lowSpeedTimeSeconds));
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

bool PackageTransfers::run(const std::vector<ByteSpan>& ranges, const std::string& ifRange,
                           const Sink& sink) {
  CURLM* multi = multi_->handle.get();
  answers_.assign(ranges.size(), Answer{});
  if (!multi) return ranges.empty();
  // By connection: the range it carries, and the sink it hands that range's bytes to.
  std::vector<std::optional<std::size_t>> carrying(connections_.size());
  std::vector<BodySink> sinks(connections_.size());
  std::size_t next = 0;
  // The answer that alone may go on; set by kOnlyThis.
  std::optional<std::size_t> only;
  bool stopped = false;
  bool failed = false;

  const auto start = [&](std::size_t slot) {
    const std::size_t index = next++;
    carrying[slot] = index;
    sinks[slot] = [&, index](const ResponseHead& head, std::span<const char> bytes) {
      if (stopped || (only && *only != index)) return false;
      switch (sink(index, head, bytes)) {
        case Next::kGoOn:
          return true;
        case Next::kOnlyThis:
          only = index;
          return true;
        case Next::kStopAll:
          stopped = true;
          return false;
      }
      return false;
    };
    const ByteSpan& range = ranges[index];
    connections_[slot]->start(std::to_string(range.begin) + "-" + std::to_string(range.end - 1),
                              ifRange, sinks[slot]);
    curl_multi_add_handle(multi, connections_[slot]->handle());
  };
  // Ends the transfer on a connection with its result, and keeps what its answer said.
  const auto end = [&](std::size_t slot, CURLcode result) {
    curl_multi_remove_handle(multi, connections_[slot]->handle());
    const std::size_t index = *carrying[slot];
    carrying[slot].reset();
    answers_[index].completed = connections_[slot]->finish(result);
    answers_[index].head = connections_[slot]->head();
    // An answer ended because the sink said so is no failure of the transfer.
    const bool wanted = !stopped && (!only || *only == index);
    if (!answers_[index].completed && wanted) failed = true;
  };

  for (std::size_t slot = 0; slot < connections_.size() && next < ranges.size(); ++slot) {
    start(slot);
  }
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) failed = true;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      for (std::size_t slot = 0; slot < connections_.size(); ++slot) {
        if (carrying[slot] && connections_[slot]->handle() == message->easy_handle) {
          end(slot, message->data.result);
          break;
        }
      }
    }
    // Whatever is still under way ends too once one failed or was stopped, or is not the one
    // answer that goes on.
    for (std::size_t slot = 0; slot < connections_.size(); ++slot) {
      if (carrying[slot] && (failed || stopped || (only && *carrying[slot] != *only))) {
        end(slot, CURLE_ABORTED_BY_CALLBACK);
      }
    }
    if (failed || stopped) break;
    if (!only) {
      for (std::size_t slot = 0; slot < connections_.size() && next < ranges.size(); ++slot) {
        if (!carrying[slot]) start(slot);
      }
    }
    bool busy = false;
    for (const std::optional<std::size_t>& index : carrying) busy = busy || index.has_value();
    if (!busy) break;
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  if (failed || stopped) return false;
  if (only) return answers_[*only].completed;
  for (const Answer& answer : answers_) {
    if (!answer.completed) return false;
  }
  return true;
}

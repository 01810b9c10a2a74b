// Sections: progress; the update's state; the first request and the whole download; the package's
// end; comparing with what is installed; fetching and extracting the rest.
#include "update/package_update.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/support_log.h"
#include "update/byte_spans.h"
#include "update/installed_file.h"
#include "update/package_connection.h"
#include "update/package_spans.h"
#include "update/zip_archive.h"
#include "update/zip_end_records.h"

namespace {

// Gaps up to this size are fetched rather than paid for with another round trip.
constexpr std::uint64_t kJoinGap = 64 * 1024;
// However scattered the changed entries of a huge package, the requests stay this few.
constexpr std::size_t kMaxRequests = 256;

// ---- Progress

// The share of this update's bytes done so far, never going back.
class ProgressShare {
 public:
  explicit ProgressShare(IUpdateListener& listener) : listener_(listener) {}

  void setTotal(std::uint64_t total) {
    total_ = total;
    report();
  }
  void add(std::uint64_t bytes) {
    done_ += bytes;
    report();
  }
  std::uint64_t done() const { return done_; }
  void finish() {
    if (reported_ < 1.0) listener_.OnProgress(reported_ = 1.0);
  }

 private:
  void report() {
    if (total_ == 0) return;
    const double share = std::min(1.0, static_cast<double>(done_) / static_cast<double>(total_));
    if (share > reported_) listener_.OnProgress(reported_ = share);
  }

  IUpdateListener& listener_;
  std::uint64_t total_ = 0;
  std::uint64_t done_ = 0;
  double reported_ = -1.0;
};

// ---- The update's state

struct ArchiveClose {
  void operator()(ZipHandle* handle) const { ZipArchive::close(handle); }
};
using Archive = std::unique_ptr<ZipHandle, ArchiveClose>;

// An entry to fetch: where its local header, data and any data descriptor lie.
struct WantedEntry {
  std::int32_t index = 0;
  ByteSpan span;
};

class PackageUpdate {
 public:
  PackageUpdate(const UpdateJob& job, std::unique_ptr<PackageSpans> spans,
                IUpdateListener& listener)
      : job_(job),
        connection_(job.packageUrl, job.lowSpeedTimeSeconds),
        spans_(std::move(spans)),
        progress_(listener) {}

  UpdateResult run();

 private:
  enum class Answer { kUnknown, kRanges, kWhole, kNoRanges, kRefused };

  Answer classifyTail(const ResponseHead& head);
  void startWhole(const ResponseHead& head);
  bool receiveWhole(const ResponseHead& head, std::span<const char> bytes);
  UpdateResult downloadWhole();
  UpdateResult extractWhole();

  UpdateResult updateByRanges();
  UpdateResult readDirectory(ZipDirectoryPlace* place);
  UpdateResult compare(ZipHandle* archive, std::uint64_t directoryOffset,
                       std::vector<WantedEntry>* wanted);
  UpdateResult fetchAndExtract(ZipHandle* archive, const std::vector<WantedEntry>& wanted,
                               const std::vector<ByteSpan>& requests);
  // Fetches [span.begin, span.end) into download.zip; afterBytes runs after each piece and stops
  // the transfer by returning false.
  UpdateResult fetch(const ByteSpan& span, const std::function<bool()>& afterBytes);
  bool sameValidators(const ResponseHead& head) const;
  bool extract(ZipHandle* archive, std::int32_t index);

  const UpdateJob& job_;
  PackageConnection connection_;
  std::unique_ptr<PackageSpans> spans_;
  ProgressShare progress_;
  std::string etag_;
  std::string lastModified_;
  // download.zip holds the package from here to its end.
  std::uint64_t covered_ = 0;
};

// ---- The first request and the whole download

UpdateResult PackageUpdate::run() {
  // The package's end, where the central directory says what it holds. A server without ranges
  // answers with the whole package, which is then downloaded as it comes.
  Answer answer = Answer::kUnknown;
  const bool completed = connection_.get(
      "-" + std::to_string(kZipTailSize), "",
      [&](const ResponseHead& head, std::span<const char> bytes) {
        if (answer == Answer::kUnknown) answer = classifyTail(head);
        if (answer == Answer::kWhole) return receiveWhole(head, bytes);
        if (answer != Answer::kRanges) return false;
        return spans_->append(bytes) && spans_->partSize() <= spans_->size() - covered_;
      });
  if (answer == Answer::kUnknown) answer = classifyTail(connection_.head());
  switch (answer) {
    case Answer::kNoRanges:
      platform::Log("update: the server's answer to a range has no usable Content-Range");
      return downloadWhole();
    case Answer::kWhole:
      if (!completed) return UpdateResult::kDownloadFailed;
      if (spans_->size() == 0) spans_->setSize(spans_->partSize());
      return extractWhole();
    case Answer::kRanges:
      if (!completed || spans_->partSize() != spans_->size() - covered_) {
        return UpdateResult::kDownloadFailed;
      }
      return updateByRanges();
    case Answer::kUnknown:
    case Answer::kRefused:
      break;
  }
  return UpdateResult::kDownloadFailed;
}

PackageUpdate::Answer PackageUpdate::classifyTail(const ResponseHead& head) {
  if (head.status == 206) {
    if (!head.range) return Answer::kNoRanges;
    const std::uint64_t total = head.range->total;
    const std::uint64_t first = total > kZipTailSize ? total - kZipTailSize : 0;
    if (head.range->first != first || head.range->last != total - 1) {
      platform::Log("update: asked for the last %zu bytes, the server sent bytes %llu-%llu/%llu",
                    kZipTailSize, static_cast<unsigned long long>(head.range->first),
                    static_cast<unsigned long long>(head.range->last),
                    static_cast<unsigned long long>(total));
      return Answer::kRefused;
    }
    etag_ = head.etag;
    lastModified_ = head.lastModified;
    spans_->setSize(total);
    spans_->begin(first);
    covered_ = first;
    return Answer::kRanges;
  }
  if (!IsSuccessStatus(head.status)) return Answer::kRefused;
  startWhole(head);
  return Answer::kWhole;
}

void PackageUpdate::startWhole(const ResponseHead& head) {
  spans_->begin(0);
  if (head.contentLength >= 0) spans_->setSize(static_cast<std::uint64_t>(head.contentLength));
  // Until the server has told the size, there is no share to show.
  progress_.setTotal(spans_->size());
}

bool PackageUpdate::receiveWhole(const ResponseHead& head, std::span<const char> bytes) {
  if (head.status == 206 || !IsSuccessStatus(head.status)) return false;
  if (!spans_->append(bytes)) return false;
  progress_.add(bytes.size());
  return true;
}

UpdateResult PackageUpdate::downloadWhole() {
  bool started = false;
  const bool completed =
      connection_.get("", "", [&](const ResponseHead& head, std::span<const char> bytes) {
        if (!started) {
          started = true;
          startWhole(head);
        }
        return receiveWhole(head, bytes);
      });
  if (!completed || !IsSuccessStatus(connection_.head().status) ||
      connection_.head().status == 206) {
    return UpdateResult::kDownloadFailed;
  }
  if (!started) spans_->begin(0);
  if (spans_->size() == 0) spans_->setSize(spans_->partSize());
  return extractWhole();
}

// Every entry, in order, as the package came whole.
UpdateResult PackageUpdate::extractWhole() {
  Archive archive(ZipArchive::open(spans_->source(), nullptr));
  if (!archive) {
    platform::Log("extraction: the package is not a zip archive");
    return UpdateResult::kExtractFailed;
  }
  ZipEntryInfo info;
  ZipArchive::entryInfo(archive.get(), -1, &info);
  const std::int32_t count = info.index;
  for (std::int32_t index = 0; index < count; ++index) {
    if (!extract(archive.get(), index)) return UpdateResult::kExtractFailed;
  }
  platform::Log("extraction: %d entries in place", count);
  return UpdateResult::kDone;
}

bool PackageUpdate::extract(ZipHandle* archive, std::int32_t index) {
  ZipEntryInfo info;
  // An entry that cannot be described has no name to extract it to.
  if (const ZipResult result = ZipArchive::entryInfo(archive, index, &info); result != ZR_OK) {
    platform::Log("extraction: entry %d cannot be described (result 0x%08x)", index,
                  static_cast<unsigned>(result));
    return false;
  }
  const ZipResult result =
      ZipArchive::extractEntry(archive, index, job_.launcherDir + "/" + info.name);
  if (result != ZR_OK) {
    platform::Log("extraction: entry %d \"%s\" failed (result 0x%08x)", index, info.name.c_str(),
                  static_cast<unsigned>(result));
    return false;
  }
  return true;
}

// ---- The package's end

UpdateResult PackageUpdate::updateByRanges() {
  ZipDirectoryPlace place;
  if (const UpdateResult result = readDirectory(&place); result != UpdateResult::kDone) {
    return result;
  }
  Archive archive(ZipArchive::open(spans_->source(), nullptr));
  if (!archive) {
    platform::Log("extraction: the package's central directory cannot be read");
    return UpdateResult::kExtractFailed;
  }
  std::vector<WantedEntry> wanted;
  if (const UpdateResult result = compare(archive.get(), place.offset, &wanted);
      result != UpdateResult::kDone) {
    return result;
  }
  std::vector<ByteSpan> spans;
  for (const WantedEntry& entry : wanted) {
    if (spans.empty() || spans.back() != entry.span) spans.push_back(entry.span);
  }
  const std::vector<ByteSpan> requests = JoinSpans(spans, kJoinGap, kMaxRequests);
  return fetchAndExtract(archive.get(), wanted, requests);
}

UpdateResult PackageUpdate::readDirectory(ZipDirectoryPlace* place) {
  for (;;) {
    std::vector<unsigned char> tail(static_cast<std::size_t>(spans_->size() - covered_));
    if (spans_->readAt(covered_, tail.data(), tail.size()) != tail.size()) {
      return UpdateResult::kDownloadFailed;
    }
    const ZipEndRecords records = FindEndRecords(tail, covered_);
    if (records.status == ZipEndRecords::Status::kFound) {
      *place = records.place;
      break;
    }
    if (records.status != ZipEndRecords::Status::kNeedMore || records.needFrom >= covered_ ||
        spans_->size() - records.needFrom > kZipMaxTailSize) {
      platform::Log("extraction: the package is not a zip archive");
      return UpdateResult::kExtractFailed;
    }
    if (const UpdateResult result = fetch({records.needFrom, covered_}, [] { return true; });
        result != UpdateResult::kDone) {
      return result;
    }
    covered_ = records.needFrom;
  }
  if (place->offset < covered_) {
    if (const UpdateResult result = fetch({place->offset, covered_}, [] { return true; });
        result != UpdateResult::kDone) {
      return result;
    }
    covered_ = place->offset;
  }
  return UpdateResult::kDone;
}

// ---- Comparing with what is installed

UpdateResult PackageUpdate::compare(ZipHandle* archive, std::uint64_t directoryOffset,
                                    std::vector<WantedEntry>* wanted) {
  ZipEntryInfo info;
  ZipArchive::entryInfo(archive, -1, &info);
  const std::int32_t count = info.index;
  // Where every entry starts: an entry's bytes reach to the next entry's start.
  std::vector<std::uint64_t> starts;
  starts.reserve(static_cast<std::size_t>(count));
  std::vector<std::int32_t> sameSize;
  std::uint64_t checkBytes = 0;
  std::uint64_t fetchBytes = 0;
  ZipDirectoryEntry entry;
  const auto describe = [&](std::int32_t index) {
    const ZipResult result = ZipArchive::directoryEntry(archive, index, &entry);
    if (result != ZR_OK) {
      platform::Log("extraction: entry %d cannot be described (result 0x%08x)", index,
                    static_cast<unsigned>(result));
    }
    return result == ZR_OK;
  };
  for (std::int32_t index = 0; index < count; ++index) {
    if (!describe(index)) return UpdateResult::kExtractFailed;
    if (entry.localHeaderOffset >= directoryOffset) {
      platform::Log("extraction: entry %d lies past the central directory", index);
      return UpdateResult::kExtractFailed;
    }
    starts.push_back(entry.localHeaderOffset);
    const std::string target = job_.launcherDir + "/" + entry.name;
    if (entry.directory) {
      if (ZipArchive::extractFolder(archive, index, target) != ZR_OK) {
        platform::Log("extraction: folder entry %d \"%s\" failed", index, entry.name.c_str());
        return UpdateResult::kExtractFailed;
      }
      continue;
    }
    // A file whose size differs is not read.
    if (InstalledFileSize(target) == entry.uncompressedSize) {
      sameSize.push_back(index);
      checkBytes += entry.uncompressedSize;
    } else {
      wanted->push_back({index, {entry.localHeaderOffset, 0}});
      fetchBytes += entry.compressedSize;
    }
  }
  progress_.setTotal(checkBytes + fetchBytes);

  InstalledFileCheck check;
  std::uint64_t kept = 0;
  for (const std::int32_t index : sameSize) {
    if (!describe(index)) return UpdateResult::kExtractFailed;
    if (check.hasCrc(job_.launcherDir + "/" + entry.name, entry.crc,
                     [&](std::uint64_t bytes) { progress_.add(bytes); })) {
      ++kept;
    } else {
      wanted->push_back({index, {entry.localHeaderOffset, 0}});
    }
  }

  std::sort(starts.begin(), starts.end());
  for (WantedEntry& want : *wanted) {
    const auto next = std::upper_bound(starts.begin(), starts.end(), want.span.begin);
    want.span.end = next == starts.end() ? directoryOffset : *next;
  }
  std::sort(wanted->begin(), wanted->end(),
            [](const WantedEntry& a, const WantedEntry& b) { return a.span.begin < b.span.begin; });
  platform::Log("update: %d entries, %llu files kept, %zu to fetch", count,
                static_cast<unsigned long long>(kept), wanted->size());
  return UpdateResult::kDone;
}

// ---- Fetching and extracting the rest

UpdateResult PackageUpdate::fetchAndExtract(ZipHandle* archive,
                                            const std::vector<WantedEntry>& wanted,
                                            const std::vector<ByteSpan>& requests) {
  std::uint64_t requestBytes = 0;
  for (const ByteSpan& request : requests) {
    if (request.begin < covered_) requestBytes += std::min(request.end, covered_) - request.begin;
  }
  platform::Log("update: %zu requests for %llu bytes", requests.size(),
                static_cast<unsigned long long>(requestBytes));
  // What is fetched replaces the estimate of the entries' sizes in the total.
  progress_.setTotal(progress_.done() + requestBytes);
  std::size_t next = 0;
  // Each entry is extracted as soon as all of its bytes are in.
  const auto extractUpTo = [&](std::uint64_t arrived) {
    while (next < wanted.size() && wanted[next].span.end <= arrived) {
      if (!extract(archive, wanted[next].index)) return false;
      ++next;
    }
    return true;
  };
  for (const ByteSpan& request : requests) {
    // The package's end is in already, with the central directory.
    if (request.begin < covered_) {
      const ByteSpan missing{request.begin, std::min(request.end, covered_)};
      const UpdateResult result = fetch(missing, [&] {
        const std::uint64_t arrived = missing.begin + spans_->partSize();
        return extractUpTo(arrived == covered_ ? spans_->size() : arrived);
      });
      if (result != UpdateResult::kDone) return result;
    }
    if (!extractUpTo(request.end <= covered_ ? request.end : spans_->size())) {
      return UpdateResult::kExtractFailed;
    }
  }
  progress_.finish();
  return UpdateResult::kDone;
}

UpdateResult PackageUpdate::fetch(const ByteSpan& span, const std::function<bool()>& afterBytes) {
  const std::uint64_t size = span.end - span.begin;
  bool started = false;
  bool fits = true;
  bool extracted = true;
  const std::string range = std::to_string(span.begin) + "-" + std::to_string(span.end - 1);
  const bool completed = connection_.get(
      range, etag_.empty() || etag_.starts_with("W/") ? lastModified_ : etag_,
      [&](const ResponseHead& head, std::span<const char> bytes) {
        if (!started) {
          started = true;
          fits = head.status == 206 &&
                 head.range == ContentRange{span.begin, span.end - 1, spans_->size()} &&
                 sameValidators(head);
          if (!fits) return false;
          spans_->begin(span.begin);
        }
        if (spans_->partSize() + bytes.size() > size) return fits = false;
        if (!spans_->append(bytes)) return false;
        progress_.add(bytes.size());
        return extracted = afterBytes();
      });
  if (!extracted) return UpdateResult::kExtractFailed;
  if (!fits || (!started && completed)) {
    platform::Log("update: the answer to bytes=%s does not fit the package (status %ld)",
                  range.c_str(), connection_.head().status);
    return UpdateResult::kDownloadFailed;
  }
  if (!completed || spans_->partSize() != size) return UpdateResult::kDownloadFailed;
  return UpdateResult::kDone;
}

// The package must be the one whose end was read: a server that ignores If-Range still names it.
bool PackageUpdate::sameValidators(const ResponseHead& head) const {
  return head.etag == etag_ && head.lastModified == lastModified_;
}

}  // namespace

UpdateResult UpdatePackage(const UpdateJob& job, const std::string& packagePath,
                           IUpdateListener& listener) {
  std::unique_ptr<PackageSpans> spans = PackageSpans::Create(packagePath);
  if (!spans) return UpdateResult::kCannotCreate;
  return PackageUpdate(job, std::move(spans), listener).run();
}

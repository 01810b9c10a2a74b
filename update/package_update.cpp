// Sections: progress; the update's state; the first request and the whole download; the package's
// end; comparing with what is installed; fetching and extracting the rest.
#include "update/package_update.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <numeric>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/file_system.h"
#include "platform/support_log.h"
#include "update/byte_spans.h"
#include "update/installed_file.h"
#include "update/link_estimate.h"
#include "update/package_connection.h"
#include "update/package_spans.h"
#include "update/package_tail.h"
#include "update/package_transfers.h"
#include "update/package_verification.h"
#include "update/replacement_leftovers.h"
#include "update/zip_archive.h"
#include "update/zip_end_records.h"
#include "update/zip_path.h"

namespace {

// Gaps up to this size are fetched rather than paid for with another round trip.
constexpr std::uint64_t kJoinGap = 64 * 1024;
// However scattered the changed entries of a huge package, the requests of each round stay this
// few.
constexpr std::size_t kMaxRequests = 256;
// The most one request asks for.
constexpr std::uint64_t kPieceSize = 4 * 1024 * 1024;
// While nothing else reports, the share of the check still moves this often.
constexpr auto kCheckReportInterval = std::chrono::milliseconds(100);

// ---- Progress

// The share of this update's bytes done so far, never going back: the installed files checked and
// the bytes fetched, over those to check and those fetched or still to fetch. Reported on the
// worker thread only; the check adds its bytes from its own thread.
class ProgressShare {
 public:
  explicit ProgressShare(IUpdateListener& listener) : listener_(listener) {}

  void setToCheck(std::uint64_t bytes) { toCheck_ = bytes; }
  void setToFetch(std::uint64_t bytes) {
    total_ = toCheck_ + fetched_ + bytes;
    report();
  }
  void addFetched(std::uint64_t bytes) {
    fetched_ += bytes;
    report();
  }
  // From any thread; it shows at the next report.
  void addChecked(std::uint64_t bytes) { checked_.fetch_add(bytes, std::memory_order_relaxed); }
  void report() {
    if (total_ == 0) return;
    const std::uint64_t done = fetched_ + checked_.load(std::memory_order_relaxed);
    const double share = std::min(1.0, static_cast<double>(done) / static_cast<double>(total_));
    if (share > reported_) listener_.OnProgress(reported_ = share);
  }
  void finish() {
    if (reported_ < 1.0) listener_.OnProgress(reported_ = 1.0);
  }

 private:
  IUpdateListener& listener_;
  std::uint64_t toCheck_ = 0;
  std::uint64_t total_ = 0;
  std::uint64_t fetched_ = 0;
  std::atomic<std::uint64_t> checked_ = 0;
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
        transfers_(job.packageUrl, job.lowSpeedTimeSeconds, job.certificateAuthorities),
        spans_(std::move(spans)),
        progress_(listener),
        verification_(job.manifest) {}

  ~PackageUpdate() { stopChecking_.store(true); }

  UpdateResult run();
  std::uint64_t fetchedBytes() const { return transfers_.receivedBytes(); }
  bool verificationFailed() const { return verification_.failed(); }

 private:
  // kOtherPackage: a range, but of a package with other validators than the first answer's.
  enum class Answer { kUnknown, kRanges, kWhole, kNoRanges, kOtherPackage, kRefused };
  // What the ranged path turns into when the server's answers do not fit together after all.
  enum class Fallback { kNone, kWholeArrived, kDownloadWhole };

  Answer classifyTail(const ResponseHead& head);
  Answer classifyPart(const ResponseHead& head, const ByteSpan& span);
  void startWhole(const ResponseHead& head);
  bool receiveWhole(const ResponseHead& head, std::span<const char> bytes);
  UpdateResult downloadWhole();
  UpdateResult extractWhole();
  Archive openArchive();
  // The release's checks of the package, before any entry is planned or extracted.
  bool verified(ZipHandle* archive);
  void removeLeftovers(ZipHandle* archive);

  // A file of the client as large as its entry: kept when its CRC-32 is the entry's too.
  struct SameSizeFile {
    std::int32_t index = 0;
    std::string path;
    std::uint32_t crc = 0;
  };
  // What the installed files are to the package's entries.
  struct Comparison {
    std::vector<std::int32_t> missing;  // entries with no file of their size
    std::vector<SameSizeFile> sameSize;
    // Two entries name one file, or one file and a folder: only the package's order settles
    // which stays, and only the whole download keeps it.
    bool sharedTargets = false;
    // Where each entry starts, by index and sorted: an entry's bytes reach to the next start.
    std::vector<std::uint64_t> offsets;
    std::vector<std::uint64_t> starts;
    std::uint64_t directoryOffset = 0;
  };

  UpdateResult updateByRanges();
  UpdateResult planAndFetch();
  UpdateResult readDirectory(ZipDirectoryPlace* place);
  UpdateResult compare(ZipHandle* archive, std::uint64_t directoryOffset, Comparison* comparison);
  // Reads the files on a thread of its own; finishChecking waits for the indices of the entries
  // whose files differ (nothing the second time).
  void startChecking(std::vector<SameSizeFile> files);
  std::vector<std::int32_t> finishChecking();
  // The entries to fetch, in the package's order, and the spans that hold them.
  struct Plan {
    std::vector<WantedEntry> wanted;
    std::vector<ByteSpan> joined;
  };
  Plan plan(const Comparison& comparison, const std::vector<std::int32_t>& indices) const;
  // Where the entries that differ for sure cost as much as the rest of the package, or more, the
  // rest is fetched and every entry extracted, as a whole download would.
  bool wholeIsNoSlower(const Comparison& comparison) const;
  UpdateResult fetchEntries(ZipHandle* archive, const Comparison& comparison,
                            const std::vector<std::int32_t>& indices);
  UpdateResult fetchAndExtract(ZipHandle* archive, const std::vector<WantedEntry>& wanted,
                               const std::vector<ByteSpan>& joined);
  // Fetches the ranges into download.zip, several at once; arrived(offset) runs after each piece
  // with the offset below which every requested byte is in, and stops the fetch by returning
  // false (kExtractFailed).
  UpdateResult fetchRanges(const std::vector<ByteSpan>& requests,
                           const std::function<bool(std::uint64_t)>& arrived);
  bool sameValidators(const ResponseHead& head) const;
  // The validator a range is asked for with: the package's end's ETag, or its date where the
  // ETag is weak or missing.
  const std::string& ifRange() const {
    return etag_.empty() || etag_.starts_with("W/") ? lastModified_ : etag_;
  }
  bool extract(ZipHandle* archive, std::int32_t index);
  // Puts in place the file that extraction holds back until the next entry's data is under way.
  bool finishExtraction(ZipHandle* archive);

  const UpdateJob& job_;
  PackageTransfers transfers_;
  // The bytes the first request asked for from the package's end.
  std::uint64_t firstRead_ = 0;
  // From the first answer; until then, nothing is known of the link.
  std::optional<LinkEstimate> link_;
  std::unique_ptr<PackageSpans> spans_;
  ProgressShare progress_;
  PackageVerification verification_;
  std::string etag_;
  std::string lastModified_;
  Fallback fallback_ = Fallback::kNone;
  // download.zip holds the package from here to its end.
  std::uint64_t covered_ = 0;
  // Declared last: a check still running is stopped and waited for before anything it uses goes.
  std::atomic<bool> stopChecking_ = false;
  std::future<std::vector<std::int32_t>> checking_;
};

// ---- The first request and the whole download

UpdateResult PackageUpdate::run() {
  // The package's end, where the central directory says what it holds. A server without ranges
  // answers with the whole package, which is then downloaded as it comes.
  Answer answer = Answer::kUnknown;
  firstRead_ = FirstReadSize(job_.configPath);
  const bool completed = transfers_.get("-" + std::to_string(firstRead_), "",
                                        [&](const ResponseHead& head, std::span<const char> bytes) {
                                          if (answer == Answer::kUnknown)
                                            answer = classifyTail(head);
                                          if (answer == Answer::kWhole)
                                            return receiveWhole(head, bytes);
                                          if (answer != Answer::kRanges) return false;
                                          return spans_->append(bytes) &&
                                                 spans_->partSize() <= spans_->size() - covered_;
                                        });
  if (answer == Answer::kUnknown) answer = classifyTail(transfers_.head(0));
  link_.emplace(transfers_.timing());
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
    case Answer::kOtherPackage:
    case Answer::kRefused:
      break;
  }
  return UpdateResult::kDownloadFailed;
}

PackageUpdate::Answer PackageUpdate::classifyTail(const ResponseHead& head) {
  if (head.status == 206) {
    if (!head.range) return Answer::kNoRanges;
    const std::uint64_t total = head.range->total;
    const std::uint64_t first = total > firstRead_ ? total - firstRead_ : 0;
    if (head.range->first != first || head.range->last != total - 1) {
      platform::Log("update: asked for the last %llu bytes, the server sent bytes %llu-%llu/%llu",
                    static_cast<unsigned long long>(firstRead_),
                    static_cast<unsigned long long>(head.range->first),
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
  progress_.setToFetch(spans_->size());
}

bool PackageUpdate::receiveWhole(const ResponseHead& head, std::span<const char> bytes) {
  if (head.status == 206 || !IsSuccessStatus(head.status)) return false;
  if (!spans_->append(bytes)) return false;
  progress_.addFetched(bytes.size());
  return true;
}

UpdateResult PackageUpdate::downloadWhole() {
  bool started = false;
  const bool completed =
      transfers_.get("", "", [&](const ResponseHead& head, std::span<const char> bytes) {
        if (!started) {
          started = true;
          startWhole(head);
        }
        return receiveWhole(head, bytes);
      });
  if (!completed || !IsSuccessStatus(transfers_.head(0).status) ||
      transfers_.head(0).status == 206) {
    return UpdateResult::kDownloadFailed;
  }
  if (!started) spans_->begin(0);
  if (spans_->size() == 0) spans_->setSize(spans_->partSize());
  return extractWhole();
}

// Every entry, in order, as the package came whole.
UpdateResult PackageUpdate::extractWhole() {
  Archive archive = openArchive();
  if (!archive) {
    platform::Log("extraction: the package is not a zip archive");
    return UpdateResult::kExtractFailed;
  }
  if (!verified(archive.get())) return UpdateResult::kExtractFailed;
  removeLeftovers(archive.get());
  ZipEntryInfo info;
  ZipArchive::entryInfo(archive.get(), -1, &info);
  const std::int32_t count = info.index;
  for (std::int32_t index = 0; index < count; ++index) {
    if (!extract(archive.get(), index)) return UpdateResult::kExtractFailed;
  }
  if (!finishExtraction(archive.get())) return UpdateResult::kExtractFailed;
  platform::Log("extraction: %d entries in place", count);
  return UpdateResult::kDone;
}

// Entry names are taken below the launcher's folder, never through a link in it.
Archive PackageUpdate::openArchive() {
  return Archive(ZipArchive::open(spans_->source(), nullptr, job_.launcherDir));
}

bool PackageUpdate::verified(ZipHandle* archive) {
  return verification_.checkPackage(archive, spans_->size(),
                                    [this](std::uint64_t offset, void* data, std::size_t size) {
                                      return spans_->readAt(offset, data, size) == size;
                                    });
}

void PackageUpdate::removeLeftovers(ZipHandle* archive) {
  ZipEntryInfo info;
  ZipArchive::entryInfo(archive, -1, &info);
  std::vector<std::string> names;
  ZipDirectoryEntry entry;
  for (std::int32_t index = 0; index < info.index; ++index) {
    if (ZipArchive::directoryEntry(archive, index, &entry) == ZR_OK) {
      names.push_back(std::move(entry.name));
    }
  }
  RemoveReplacementLeftovers(job_.launcherDir, names);
}

bool PackageUpdate::finishExtraction(ZipHandle* archive) {
  const ZipResult result = ZipArchive::finishExtraction(archive);
  verification_.noteExtraction(result);
  if (result != ZR_OK) {
    platform::Log("extraction: the last file failed (result 0x%08x)",
                  static_cast<unsigned>(result));
  }
  return result == ZR_OK;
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
      ZipArchive::extractEntry(archive, index, info.name, verification_.expectedDigest(info.name));
  verification_.noteExtraction(result);
  if (result != ZR_OK) {
    platform::Log("extraction: entry %d \"%s\" failed (result 0x%08x)", index, info.name.c_str(),
                  static_cast<unsigned>(result));
    return false;
  }
  return true;
}

// ---- The package's end

UpdateResult PackageUpdate::updateByRanges() {
  const UpdateResult result = planAndFetch();
  if (fallback_ == Fallback::kNone) return result;
  // Whatever was extracted from ranges so far, the whole package now writes every entry again:
  // the client ends as one package, never a mix.
  stopChecking_.store(true);
  finishChecking();
  if (fallback_ == Fallback::kWholeArrived) return extractWhole();
  platform::Log("update: the whole package instead");
  if (!spans_->reset()) return UpdateResult::kCannotCreate;
  return downloadWhole();
}

UpdateResult PackageUpdate::planAndFetch() {
  ZipDirectoryPlace place;
  if (const UpdateResult result = readDirectory(&place); result != UpdateResult::kDone) {
    return result;
  }
  Archive archive = openArchive();
  if (!archive) {
    platform::Log("extraction: the package's central directory cannot be read");
    return UpdateResult::kExtractFailed;
  }
  if (!verified(archive.get())) return UpdateResult::kExtractFailed;
  removeLeftovers(archive.get());
  Comparison comparison;
  if (const UpdateResult result = compare(archive.get(), place.offset, &comparison);
      result != UpdateResult::kDone) {
    return result;
  }
  if (comparison.sharedTargets) {
    platform::Log("update: entries share a name; the whole package keeps their order");
    fallback_ = Fallback::kDownloadWhole;
    return UpdateResult::kDownloadFailed;
  }
  if (wholeIsNoSlower(comparison)) {
    platform::Log("update: the rest of the package costs no more than its changed entries");
    std::vector<std::int32_t> every(comparison.offsets.size());
    std::iota(every.begin(), every.end(), 0);
    if (const UpdateResult result = fetchEntries(archive.get(), comparison, every);
        result != UpdateResult::kDone) {
      return result;
    }
    progress_.finish();
    return UpdateResult::kDone;
  }
  // What is surely missing is fetched while the files of the same size are read.
  startChecking(std::move(comparison.sameSize));
  if (const UpdateResult result = fetchEntries(archive.get(), comparison, comparison.missing);
      result != UpdateResult::kDone) {
    return result;
  }
  if (const UpdateResult result = fetchEntries(archive.get(), comparison, finishChecking());
      result != UpdateResult::kDone) {
    return result;
  }
  progress_.finish();
  return UpdateResult::kDone;
}

UpdateResult PackageUpdate::readDirectory(ZipDirectoryPlace* place) {
  // What lies before the part fetched so far is fetched first.
  UpdateResult fetched = UpdateResult::kDone;
  const auto readFrom = [&](std::uint64_t from) -> std::optional<std::vector<unsigned char>> {
    if (from < covered_) {
      fetched = fetchRanges({{from, covered_}}, [](std::uint64_t) { return true; });
      if (fetched != UpdateResult::kDone) return std::nullopt;
      covered_ = from;
    }
    std::vector<unsigned char> tail(static_cast<std::size_t>(spans_->size() - from));
    if (spans_->readAt(from, tail.data(), tail.size()) != tail.size()) return std::nullopt;
    return tail;
  };
  const std::optional<ZipEndRecords> records = LocateEndRecords(spans_->size(), readFrom);
  if (!records) return fetched == UpdateResult::kDone ? UpdateResult::kDownloadFailed : fetched;
  if (records->status != ZipEndRecords::Status::kFound) {
    platform::Log("extraction: the package is not a zip archive");
    return UpdateResult::kExtractFailed;
  }
  *place = records->place;
  RememberTailSize(job_.configPath, spans_->size() - place->offset);
  if (place->offset < covered_) {
    if (const UpdateResult result =
            fetchRanges({{place->offset, covered_}}, [](std::uint64_t) { return true; });
        result != UpdateResult::kDone) {
      return result;
    }
    covered_ = place->offset;
  }
  return UpdateResult::kDone;
}

// ---- Comparing with what is installed

UpdateResult PackageUpdate::compare(ZipHandle* archive, std::uint64_t directoryOffset,
                                    Comparison* comparison) {
  ZipEntryInfo info;
  ZipArchive::entryInfo(archive, -1, &info);
  const std::int32_t count = info.index;
  comparison->directoryOffset = directoryOffset;
  comparison->offsets.reserve(static_cast<std::size_t>(count));
  // Names without regard to case, as some file systems name files.
  std::unordered_set<std::string> files;
  std::unordered_set<std::string> folders;
  std::uint64_t checkBytes = 0;
  std::uint64_t fetchBytes = 0;
  ZipDirectoryEntry entry;
  for (std::int32_t index = 0; index < count; ++index) {
    if (const ZipResult result = ZipArchive::directoryEntry(archive, index, &entry);
        result != ZR_OK) {
      platform::Log("extraction: entry %d cannot be described (result 0x%08x)", index,
                    static_cast<unsigned>(result));
      return UpdateResult::kExtractFailed;
    }
    if (entry.localHeaderOffset >= directoryOffset) {
      platform::Log("extraction: entry %d lies past the central directory", index);
      return UpdateResult::kExtractFailed;
    }
    comparison->offsets.push_back(entry.localHeaderOffset);
    const std::string lowered = platform::AsciiLower(entry.name);
    std::string key;
    for (const std::string_view level : PathLevels(lowered)) {
      if (!key.empty()) folders.insert(key);
      key += std::string(level) + "/";
    }
    const std::string target = job_.launcherDir + "/" + entry.name;
    if (entry.directory) {
      folders.insert(key);
      // A folder in place is all a folder entry asks for; a missing one is made from the entry,
      // whose local header is read as the whole download reads it.
      if (platform::KindOf(target) != platform::PathKind::kFolder) {
        comparison->missing.push_back(index);
      }
      continue;
    }
    if (!files.insert(key).second) comparison->sharedTargets = true;
    // A file whose size differs is not read.
    if (InstalledFileSize(target) == entry.uncompressedSize) {
      comparison->sameSize.push_back({index, target, entry.crc});
      checkBytes += entry.uncompressedSize;
    } else {
      comparison->missing.push_back(index);
      fetchBytes += entry.compressedSize;
    }
  }
  for (const std::string& file : files) {
    if (folders.contains(file)) comparison->sharedTargets = true;
  }
  comparison->starts = comparison->offsets;
  std::sort(comparison->starts.begin(), comparison->starts.end());
  progress_.setToCheck(checkBytes);
  progress_.setToFetch(fetchBytes);
  platform::Log("update: %d entries, %zu files to check, %zu to fetch", count,
                comparison->sameSize.size(), comparison->missing.size());
  return UpdateResult::kDone;
}

void PackageUpdate::startChecking(std::vector<SameSizeFile> files) {
  const auto check = [this, files = std::move(files)] {
    InstalledFileCheck check;
    std::vector<std::int32_t> differing;
    for (const SameSizeFile& file : files) {
      if (stopChecking_.load()) break;
      if (!check.hasCrc(file.path, file.crc, [this](std::uint64_t bytes) {
            progress_.addChecked(bytes);
            return !stopChecking_.load();
          })) {
        differing.push_back(file.index);
      }
    }
    platform::Log("update: %zu files checked, %zu kept", files.size(),
                  files.size() - differing.size());
    return differing;
  };
  try {
    checking_ = std::async(std::launch::async, check);
  } catch (const std::system_error&) {
    // No thread to be had: the check runs when its result is asked for.
    checking_ = std::async(std::launch::deferred, check);
  }
}

std::vector<std::int32_t> PackageUpdate::finishChecking() {
  if (!checking_.valid()) return {};
  while (checking_.wait_for(kCheckReportInterval) == std::future_status::timeout) {
    progress_.report();
  }
  return checking_.get();
}

// ---- Fetching and extracting the rest

// The entries that surely differ come in one round and those of the same size in another, if any
// differs; the rest of the package whole comes in one, with every entry.
bool PackageUpdate::wholeIsNoSlower(const Comparison& comparison) const {
  std::uint64_t planned = 0;
  for (const ByteSpan& span : plan(comparison, comparison.missing).joined) {
    for (const ByteSpan& missing : spans_->missing(span)) planned += missing.end - missing.begin;
  }
  std::uint64_t rest = 0;
  for (const ByteSpan& missing : spans_->missing({0, spans_->size()})) {
    rest += missing.end - missing.begin;
  }
  return link_->wholeIsNoSlower(rest, planned, comparison.sameSize.empty() ? 1 : 2);
}

PackageUpdate::Plan PackageUpdate::plan(const Comparison& comparison,
                                        const std::vector<std::int32_t>& indices) const {
  std::vector<WantedEntry> wanted;
  wanted.reserve(indices.size());
  for (const std::int32_t index : indices) {
    const std::uint64_t begin = comparison.offsets[static_cast<std::size_t>(index)];
    const auto next = std::upper_bound(comparison.starts.begin(), comparison.starts.end(), begin);
    wanted.push_back(
        {index, {begin, next == comparison.starts.end() ? comparison.directoryOffset : *next}});
  }
  std::sort(wanted.begin(), wanted.end(),
            [](const WantedEntry& a, const WantedEntry& b) { return a.span.begin < b.span.begin; });
  std::vector<ByteSpan> spans;
  for (const WantedEntry& entry : wanted) {
    if (spans.empty() || spans.back() != entry.span) spans.push_back(entry.span);
  }
  return {std::move(wanted), JoinSpans(spans, kJoinGap, kMaxRequests)};
}

UpdateResult PackageUpdate::fetchEntries(ZipHandle* archive, const Comparison& comparison,
                                         const std::vector<std::int32_t>& indices) {
  if (indices.empty()) return UpdateResult::kDone;
  const Plan planned = plan(comparison, indices);
  return fetchAndExtract(archive, planned.wanted, planned.joined);
}

UpdateResult PackageUpdate::fetchAndExtract(ZipHandle* archive,
                                            const std::vector<WantedEntry>& wanted,
                                            const std::vector<ByteSpan>& joined) {
  // Only what download.zip does not hold yet is asked for: the package's end, and what an earlier
  // round fetched. So an update never fetches more than the whole package.
  std::vector<ByteSpan> requests;
  std::uint64_t requestBytes = 0;
  for (const ByteSpan& span : joined) {
    for (const ByteSpan& missing : spans_->missing(span)) {
      // Pieces small enough that a large span (a first install) goes over several connections.
      for (std::uint64_t from = missing.begin; from < missing.end; from += kPieceSize) {
        requests.push_back({from, std::min(missing.end, from + kPieceSize)});
      }
      requestBytes += missing.end - missing.begin;
    }
  }
  platform::Log("update: %zu requests for %llu bytes", requests.size(),
                static_cast<unsigned long long>(requestBytes));
  // What is fetched replaces the estimate of the entries' sizes in the total.
  progress_.setToFetch(requestBytes);
  std::size_t next = 0;
  // Each entry is extracted as soon as all of its bytes are in: every wanted byte before `arrived`
  // is, held already or fetched by an earlier request.
  const auto extractUpTo = [&](std::uint64_t arrived) {
    while (next < wanted.size() && wanted[next].span.end <= arrived) {
      if (!extract(archive, wanted[next].index)) return false;
      ++next;
    }
    return true;
  };
  if (const UpdateResult result = fetchRanges(requests, extractUpTo);
      result != UpdateResult::kDone) {
    return result;
  }
  if (!extractUpTo(spans_->size()) || !finishExtraction(archive)) {
    return UpdateResult::kExtractFailed;
  }
  progress_.finish();
  return UpdateResult::kDone;
}

UpdateResult PackageUpdate::fetchRanges(const std::vector<ByteSpan>& requests,
                                        const std::function<bool(std::uint64_t)>& arrivedUpTo) {
  // Answers arrive in any order, each written to download.zip as it comes; what needs the bytes in
  // order (extraction) is told how far they are all in.
  std::vector<Answer> answers(requests.size(), Answer::kUnknown);
  std::vector<std::uint64_t> received(requests.size(), 0);
  std::size_t first = 0;  // the first request not wholly in
  const auto arrived = [&] {
    while (first < requests.size() &&
           received[first] == requests[first].end - requests[first].begin) {
      ++first;
    }
    return first < requests.size() ? requests[first].begin + received[first] : requests.back().end;
  };
  bool extracted = true;
  std::optional<std::size_t> whole;
  using Next = PackageTransfers::Next;
  std::uint64_t bytes = 0;
  for (const ByteSpan& request : requests) bytes += request.end - request.begin;
  const std::size_t connections = link_->connectionsFor(bytes, PackageTransfers::kMaxConnections);
  const bool completed =
      transfers_.run(requests, ifRange(), connections,
                     [&](std::size_t index, const ResponseHead& head, std::span<const char> bytes) {
                       const ByteSpan& request = requests[index];
                       Answer& answer = answers[index];
                       if (answer == Answer::kUnknown) answer = classifyPart(head, request);
                       if (answer == Answer::kWhole) {
                         whole = index;
                         return receiveWhole(head, bytes) ? Next::kOnlyThis : Next::kStopAll;
                       }
                       if (answer != Answer::kRanges) return Next::kStopAll;
                       if (received[index] + bytes.size() > request.end - request.begin) {
                         answer = Answer::kRefused;
                         return Next::kStopAll;
                       }
                       if (!spans_->appendAt(request.begin + received[index], bytes)) {
                         return Next::kStopAll;
                       }
                       received[index] += bytes.size();
                       progress_.addFetched(bytes.size());
                       extracted = arrivedUpTo(arrived());
                       return extracted ? Next::kGoOn : Next::kStopAll;
                     });
  if (!extracted) return UpdateResult::kExtractFailed;
  if (whole) {
    if (!transfers_.completed(*whole)) return UpdateResult::kDownloadFailed;
    if (spans_->size() == 0) spans_->setSize(spans_->partSize());
    fallback_ = Fallback::kWholeArrived;
    return UpdateResult::kDownloadFailed;
  }
  for (std::size_t index = 0; index < requests.size(); ++index) {
    // An answer without a body is judged by its head alone.
    Answer answer = answers[index];
    if (answer == Answer::kUnknown && transfers_.head(index).status != 0) {
      answer = classifyPart(transfers_.head(index), requests[index]);
    }
    if (answer == Answer::kOtherPackage) {
      fallback_ = Fallback::kDownloadWhole;
      return UpdateResult::kDownloadFailed;
    }
    if (answer == Answer::kRanges || answer == Answer::kUnknown) continue;
    platform::Log("update: the answer to bytes=%llu-%llu does not fit the package (status %ld)",
                  static_cast<unsigned long long>(requests[index].begin),
                  static_cast<unsigned long long>(requests[index].end - 1),
                  transfers_.head(index).status);
    return UpdateResult::kDownloadFailed;
  }
  if (!completed || first < requests.size()) return UpdateResult::kDownloadFailed;
  return UpdateResult::kDone;
}

// What an answer to a range is: the range asked for from the package whose end was read; the
// whole package, which a 200 answer to If-Range is (the package changed, or origins behind one
// name disagree); or the range from a package with other validators, which only the whole
// download can bring into agreement.
PackageUpdate::Answer PackageUpdate::classifyPart(const ResponseHead& head, const ByteSpan& span) {
  if (head.status == 206 && !sameValidators(head)) {
    platform::Log("update: the server's answers carry other validators than its first");
    return Answer::kOtherPackage;
  }
  if (head.status == 206 && head.range == ContentRange{span.begin, span.end - 1, spans_->size()}) {
    return Answer::kRanges;
  }
  if (head.status == 206 || !IsSuccessStatus(head.status)) return Answer::kRefused;
  platform::Log("update: the package came whole in answer to a range");
  if (!spans_->reset()) return Answer::kRefused;
  startWhole(head);
  return Answer::kWhole;
}

// The package must be the one whose end was read: a server that ignores If-Range still names it.
bool PackageUpdate::sameValidators(const ResponseHead& head) const {
  return head.etag == etag_ && head.lastModified == lastModified_;
}

}  // namespace

UpdateResult UpdatePackage(const UpdateJob& job, const std::string& packagePath,
                           IUpdateListener& listener, std::uint64_t& fetchedBytes) {
  std::unique_ptr<PackageSpans> spans = PackageSpans::Create(packagePath);
  if (!spans) return UpdateResult::kCannotCreate;
  PackageUpdate update(job, std::move(spans), listener);
  const UpdateResult result = update.run();
  fetchedBytes = update.fetchedBytes();
  if (result != UpdateResult::kDone && update.verificationFailed()) {
    return UpdateResult::kVerificationFailed;
  }
  return result;
}

// Updates from a server that honours byte ranges: release 1 installed, then release 2 (a few
// entries changed, one added, the rest the same at other offsets) fetched in part, counted by
// nginx's access log; damaged files, killed updates, a package replaced between runs, and the
// faults of ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/http_fault_server.h"
#include "tests/support/launcher_process.h"
#include "tests/support/nginx_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificates.h"
#include "tests/update/update_fixture.h"
#include "update/byte_spans.h"
#include "update/package_spans.h"
#include "update/zip_end_records.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FaultServer;
using testing_support::NginxServer;
using testing_support::ReadFile;
using testing_support::WriteFile;
using update_fixture::kNewVersion;
using update_fixture::kOldVersion;
using update_fixture::Noise;
using update_fixture::PackageEntry;
using update_fixture::RecordingListener;
using update_fixture::Tree;
using update_fixture::UpdateWorkerProcessTest;
using update_fixture::WritePackage;
using Files = std::map<std::string, std::string>;

constexpr std::size_t kEntrySize = 100 * 1024;

// 24 files of noise (so compressed size is about size), a folder, an executable and a text.
std::vector<PackageEntry> Release1() {
  std::vector<PackageEntry> entries = {{"mqtdr/", "", 0755},
                                       {"mqtdr/game.exe", "#!/bin/sh\n", 0755}};
  for (unsigned part = 0; part < 24; ++part) {
    entries.push_back({"data/part" + std::to_string(part) + ".bin", Noise(kEntrySize, part)});
  }
  entries.push_back({"readme.txt", "release notes"});
  return entries;
}

// Three entries changed (one of them to the same size), one added in the middle.
std::vector<PackageEntry> Release2() {
  std::vector<PackageEntry> entries = Release1();
  entries[2 + 3].content = Noise(kEntrySize, 103);
  entries[2 + 11].content = Noise(kEntrySize - 10000, 111);
  entries[2 + 19].content = Noise(kEntrySize, 119);
  entries.insert(entries.begin() + 2 + 15, {"data/new.bin", Noise(kEntrySize / 2, 200)});
  return entries;
}
constexpr std::size_t kRelease2ChangedBytes = 3 * kEntrySize - 10000 + kEntrySize / 2;

class PackageUpdateTest : public UpdateWorkerProcessTest {
 protected:
  void SetUp() override {
    UpdateWorkerProcessTest::SetUp();
    WritePackage(servedDir_ / "release1.zip", Release1());
    WritePackage(servedDir_ / "release2.zip", Release2());
  }

  void Serve(const std::string& release) {
    fs::copy_file(servedDir_ / release, servedDir_ / "client.zip",
                  fs::copy_options::overwrite_existing);
  }

  void ForgetVersion() const { WriteFile(configPath_, "[Launcher]\nDownloadedVersion=0.0.1\n"); }

  // What a fresh install of a release leaves, by the whole download from a server without ranges.
  Files Installed(const std::string& release) {
    const fs::path dir = temp_ / ("fresh-" + release);
    fs::create_directories(dir);
    FaultServer plain(servedDir_);
    RecordingListener listener(dir / "config.ini");
    RunUpdateWorker({plain.Url("files/" + release), dir.string(), (dir / "config.ini").string(),
                     kNewVersion, 1, nullptr},
                    listener);
    EXPECT_EQ(listener.finished, 1);
    Files files = Tree(dir);
    files.erase("config.ini");
    return files;
  }
};

TEST_F(PackageUpdateTest, FetchesOnlyWhatChangedAndRepairsDamage) {
  Serve("release1.zip");
  NginxServer nginx(servedDir_);
  const RecordingListener first = Run(nginx.Url("client.zip"));
  ASSERT_EQ(first.finished, 1);
  EXPECT_EQ(ExtractedTree(), Installed("release1.zip"));
  // A file release 2 keeps must not be written again.
  const fs::path kept = launcherDir_ / "data/part0.bin";
  const auto keptTime = fs::last_write_time(kept) - std::chrono::hours(24);
  fs::last_write_time(kept, keptTime);

  ForgetVersion();
  Serve("release2.zip");
  std::uint64_t before = nginx.SentBytes();
  const RecordingListener second = Run(nginx.Url("client.zip"));
  EXPECT_EQ(second.failures, std::vector<std::string>{});
  EXPECT_EQ(second.versionAtFinish, kNewVersion);
  EXPECT_EQ(ExtractedTree(), Installed("release2.zip"));
  EXPECT_EQ(fs::last_write_time(kept), keptTime);
  // The changed entries, their headers and the package's end; the central directory is in the end.
  const std::uint64_t sent = nginx.SentBytes() - before;
  EXPECT_GE(sent, kRelease2ChangedBytes);
  EXPECT_LE(sent, kRelease2ChangedBytes * 101 / 100 + kZipTailSize);
  // Progress runs from the start to the end even though little is fetched.
  ASSERT_GE(second.fractions.size(), 4u);
  EXPECT_LT(second.fractions.front(), 0.2);
  EXPECT_TRUE(std::is_sorted(second.fractions.begin(), second.fractions.end()));
  EXPECT_EQ(second.fractions.back(), 1.0);

  // A file damaged without changing its size is found by its CRC-32 and fetched again alone.
  std::string damaged = ReadFile(launcherDir_ / "data/part7.bin");
  damaged[5000] ^= 1;
  WriteFile(launcherDir_ / "data/part7.bin", damaged);
  ForgetVersion();
  before = nginx.SentBytes();
  EXPECT_EQ(Run(nginx.Url("client.zip")).finished, 1);
  EXPECT_EQ(ExtractedTree(), Installed("release2.zip"));
  EXPECT_LE(nginx.SentBytes() - before, kEntrySize * 101 / 100 + kZipTailSize);
}

// Killed half way through a first install, then started again: from the same package the two runs
// fetch little more than the package; from a package replaced meanwhile the folder ends as exactly
// the new one.
TEST_F(PackageUpdateTest, KilledUpdateContinuesWhereItStopped) {
  for (const bool replaced : {false, true}) {
    fs::remove_all(launcherDir_);
    fs::create_directories(launcherDir_);
    ForgetVersion();
    Serve(replaced ? "release1.zip" : "release2.zip");
    const std::uint64_t packageSize = fs::file_size(servedDir_ / "client.zip");
    // Ranges up to 3/5 of the package, then a byte now and then: past half way, still fetching.
    FaultServer held(servedDir_);
    auto launcher = StartLauncher(
        held.Url("ranged/client.zip?trickle=1&held=" + std::to_string(packageSize * 3 / 5)));
    ASSERT_TRUE(testing_support::WaitUntil(
        [&] {
          std::error_code error;
          return fs::file_size(packagePath_, error) > packageSize / 2 && !error;
        },
        std::chrono::seconds(60)))
        << replaced;
    ASSERT_TRUE(launcher->Running());
    launcher->Kill();
    EXPECT_EQ(RecordedVersion(), kOldVersion);
    // What reached the killed launcher: the package's end and the part it fetched.
    const std::uint64_t received = fs::file_size(packagePath_);

    if (replaced) Serve("release2.zip");
    NginxServer fast(servedDir_);
    const RecordingListener next = Run(fast.Url("client.zip"));
    EXPECT_EQ(next.finished, 1);
    EXPECT_EQ(ExtractedTree(), Installed("release2.zip")) << replaced;
    if (!replaced) {
      // Fetched again at most: the entry in flight and the package's end.
      EXPECT_LE(received + fast.SentBytes(), packageSize + kEntrySize + 2 * kZipTailSize);
    }
  }
}

// A far-away player pays a round trip per request: ranges go several at once, each on its own
// connection over plain HTTP/1.1, all multiplexed on one connection over HTTP/2 (HTTPS, with a test
// authority the update is pointed at), and the client ends as one package all the same. The server
// sends each request's bytes slowly enough that requests one after another could not overlap.
struct AtOnceCase {
  const char* name;
  bool https;
};

class PackageUpdateAtOnceTest : public PackageUpdateTest,
                                public testing::WithParamInterface<AtOnceCase> {};

TEST_P(PackageUpdateAtOnceTest, RangesAreFetchedSeveralAtOnce) {
  std::vector<PackageEntry> entries;
  for (unsigned part = 0; part < 3; ++part) {
    entries.push_back({"big" + std::to_string(part) + ".bin", Noise(4 * 1024 * 1024, part)});
  }
  WritePackage(servedDir_ / "client.zip", entries);
  std::optional<testing_support::TestCertificates> certificates;
  NginxServer::Options options{.port = 0, .rateLimit = "8m", .ranges = true, .proxies = {}};
  if (GetParam().https) {
    certificates.emplace();
    options.certificate = certificates->certificate();
    options.certificateKey = certificates->key();
    certificateAuthorities_ = certificates->authority();
  }
  NginxServer nginx(servedDir_, options);
  const RecordingListener result = Run(nginx.Url("client.zip"));
  EXPECT_EQ(result.finished, 1);
  EXPECT_EQ(ReadFile(launcherDir_ / "big2.bin"), entries[2].content);

  std::vector<NginxServer::Request> ranges;
  for (const NginxServer::Request& request : nginx.Requests()) {
    EXPECT_EQ(request.protocol, GetParam().https ? "h2" : "");
    if (request.status == 206 && !request.range.starts_with("bytes=-")) ranges.push_back(request);
  }
  ASSERT_GE(ranges.size(), 2u);
  bool overlapping = false;
  std::set<std::uint64_t> connections;
  for (const NginxServer::Request& a : ranges) {
    connections.insert(a.connection);
    for (const NginxServer::Request& b : ranges) {
      if (&a != &b && a.start <= b.start && b.start < a.end) overlapping = true;
    }
  }
  EXPECT_TRUE(overlapping);
  if (GetParam().https) {
    EXPECT_EQ(connections.size(), 1u);
  } else {
    EXPECT_GE(connections.size(), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(Protocols, PackageUpdateAtOnceTest,
                         testing::Values(AtOnceCase{"Http1", false}, AtOnceCase{"Http2", true}),
                         [](const testing::TestParamInfo<AtOnceCase>& info) {
                           return std::string(info.param.name);
                         });

// Entries are put in place in the package's order however their ranges arrive: the answer to the
// first piece comes last, and its entry is damaged, so the entries after it, whose bytes are all
// in by then, are never written.
TEST_F(PackageUpdateTest, RangesAnsweredOutOfOrderAreExtractedInPackageOrder) {
  std::vector<PackageEntry> entries;
  for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
    entries.push_back({name, Noise(4 * 1024 * 1024, static_cast<unsigned>(entries.size()))});
  }
  WritePackage(servedDir_ / "late.zip", entries);
  std::string damaged = ReadFile(servedDir_ / "late.zip");
  damaged[1000000] ^= 1;
  WriteFile(servedDir_ / "late.zip", damaged);
  FaultServer server(servedDir_);

  // Request 0 is the package's end, request 1 the first piece.
  const RecordingListener result = Run(server.Url("ranged/late.zip?late=1"));

  EXPECT_EQ(result.failures, std::vector<std::string>{"解压失败，请重启电脑再试"});
  EXPECT_EQ(RecordedVersion(), kOldVersion);
  EXPECT_FALSE(fs::exists(launcherDir_ / "b.bin"));
  EXPECT_FALSE(fs::exists(launcherDir_ / "c.bin"));
  const std::vector<FaultServer::RangeRequest> requests = server.RangeRequests();
  ASSERT_GE(requests.size(), 3u);
  EXPECT_NE(requests[1].range, requests.back().range);
}

// A release that changed every file but a few bytes' worth: fetching the changed entries, then
// those of the same size that differ, costs a round trip more than the rest of the package whole,
// so the rest comes whole and every entry is written, the unchanged ones too.
TEST_F(PackageUpdateTest, ReleaseThatChangedAlmostEverythingComesWhole) {
  std::vector<PackageEntry> changed = Release1();
  for (unsigned part = 0; part < 24; ++part) {
    changed[2 + part].content = Noise(kEntrySize - 1000, 300 + part);
  }
  WritePackage(servedDir_ / "changed.zip", changed);
  Serve("release1.zip");
  NginxServer nginx(servedDir_);
  ASSERT_EQ(Run(nginx.Url("client.zip")).finished, 1);
  const fs::path readme = launcherDir_ / "readme.txt";
  const auto keptTime = fs::last_write_time(readme) - std::chrono::hours(24);
  fs::last_write_time(readme, keptTime);

  ForgetVersion();
  Serve("changed.zip");
  const RecordingListener result = Run(nginx.Url("client.zip"));
  EXPECT_EQ(result.finished, 1);
  EXPECT_EQ(ExtractedTree(), Installed("changed.zip"));
  EXPECT_NE(fs::last_write_time(readme), keptTime);
}

// More changed entries than requests under way: ranges go several to a request. A server that
// answers only the first of them is asked again for the others, one to a request.
TEST_F(PackageUpdateTest, RangesLeftOutOfAnAnswerAreAskedForAgain) {
  std::vector<PackageEntry> release1;
  for (unsigned part = 0; part < 40; ++part) {
    release1.push_back({"data/" + std::to_string(part) + ".bin", Noise(70 * 1024, part)});
  }
  std::vector<PackageEntry> release2 = release1;
  for (unsigned part = 0; part < 40; part += 2)
    release2[part].content = Noise(60 * 1024, part + 99);
  WritePackage(servedDir_ / "scattered1.zip", release1);
  WritePackage(servedDir_ / "scattered2.zip", release2);
  FaultServer server(servedDir_);
  ASSERT_EQ(Run(server.Url("ranged/scattered1.zip")).finished, 1);
  ForgetVersion();

  const RecordingListener result = Run(server.Url("ranged/scattered2.zip"));
  EXPECT_EQ(result.failures, std::vector<std::string>{});
  EXPECT_EQ(ExtractedTree(), Installed("scattered2.zip"));
  std::size_t several = 0;
  std::size_t single = 0;
  for (const FaultServer::RangeRequest& request : server.RangeRequests()) {
    if (request.target.find("scattered2") == std::string::npos) continue;
    EXPECT_EQ(request.status, 206) << request.range;
    ++(request.range.find(',') != std::string::npos ? several : single);
  }
  EXPECT_GE(several, 1u);
  // The package's end, then each of the 20 changed entries answered once: as the first range of a
  // request of several, or alone.
  EXPECT_EQ(single + several, 21u);
}

TEST_F(PackageUpdateTest, RangeWithoutContentRangeMeansTheWholeDownload) {
  FaultServer server(servedDir_);
  const RecordingListener result = Run(server.Url("ranged/release1.zip?fault=norange"));
  EXPECT_EQ(result.finished, 1);
  EXPECT_EQ(ExtractedTree(), Installed("release1.zip"));
}

// Origins behind one name that disagree (load balancers, CDN edges): a range with other validators
// than the first answer's, or the whole package in answer to If-Range. Either way the update ends
// as the whole download, in the same run, and the client is one package.
TEST_F(PackageUpdateTest, AnswersThatDisagreeEndAsTheWholeDownload) {
  for (const char* query : {"after=1&fault=whole", "after=1&fault=etag", "validators=alternate"}) {
    SCOPED_TRACE(query);
    fs::remove_all(launcherDir_);
    fs::create_directories(launcherDir_);
    ForgetVersion();
    FaultServer server(servedDir_);
    const RecordingListener result = Run(server.Url(std::string("ranged/release1.zip?") + query));
    EXPECT_EQ(result.failures, std::vector<std::string>{});
    EXPECT_EQ(result.finished, 1);
    EXPECT_EQ(ExtractedTree(), Installed("release1.zip"));
  }
}

struct RangeFault {
  const char* name;
  const char* path;  // on the fault server
  const char* text;
};

class PackageUpdateFaultTest : public PackageUpdateTest,
                               public testing::WithParamInterface<RangeFault> {};

TEST_P(PackageUpdateFaultTest, FailsWithItsTextAndKeepsTheVersion) {
  // The end record counts one entry more than the central directory holds.
  std::string contradicting = ReadFile(servedDir_ / "release1.zip");
  const std::size_t end = contradicting.rfind(std::string("PK\x05\x06", 4));
  contradicting[end + 8] += 1;
  contradicting[end + 10] += 1;
  WriteFile(servedDir_ / "contradicting.zip", contradicting);
  FaultServer server(servedDir_);

  const RecordingListener result = Run(server.Url(GetParam().path));

  EXPECT_EQ(result.failures, std::vector<std::string>{GetParam().text});
  EXPECT_EQ(result.finished, 0);
  EXPECT_EQ(RecordedVersion(), kOldVersion);
  std::vector<std::string> beside;
  for (const auto& item : fs::directory_iterator(temp_.path())) {
    beside.push_back(item.path().filename().string());
  }
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, (std::vector<std::string>{"launcher", "served"}));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PackageUpdateFaultTest,
    testing::Values(RangeFault{"EndNotAsAsked", "ranged/release1.zip?fault=range",
                               "下载失败,请稍后重试"},
                    RangeFault{"RangeNotAsAsked", "ranged/release1.zip?fault=range&after=1",
                               "下载失败,请稍后重试"},
                    RangeFault{"RangeEndsEarly", "ranged/release1.zip?fault=short&after=1",
                               "下载失败,请稍后重试"},
                    RangeFault{"ErrorStatusForARange", "ranged/release1.zip?fault=status&after=1",
                               "下载失败,请稍后重试"},
                    RangeFault{"DirectoryContradictsItsEnd", "ranged/contradicting.zip",
                               "解压失败，请重启电脑再试"}),
    [](const testing::TestParamInfo<RangeFault>& info) { return std::string(info.param.name); });

// Each range after the package's end is asked for with If-Range and the validator the end came
// with, whichever kind the server gives: a weak ETag never matches, so the date stands in for it.
// The server honours If-Range as HTTP says, so a mismatch would bring the whole package instead.
struct IfRangeCase {
  const char* name;
  const char* validators;  // the fault server's kind; null: nginx, with its strong ETag
  const char* ifRange;     // null: the ETag of nginx's first answer
};

class PackageUpdateIfRangeTest : public PackageUpdateTest,
                                 public testing::WithParamInterface<IfRangeCase> {};

TEST_P(PackageUpdateIfRangeTest, RangesCarryTheValidatorOfThePackagesEnd) {
  const IfRangeCase& row = GetParam();
  struct Request {
    std::string range;
    std::string ifRange;
    int status;
  };
  std::vector<Request> requests;
  std::string expected = row.ifRange != nullptr ? row.ifRange : "";
  if (row.validators == nullptr) {
    NginxServer nginx(servedDir_);
    EXPECT_EQ(Run(nginx.Url("release1.zip")).failures, std::vector<std::string>{});
    for (const NginxServer::Request& request : nginx.Requests()) {
      requests.push_back({request.range, request.ifRange, request.status});
    }
    ASSERT_FALSE(nginx.Requests().empty());
    expected = nginx.Requests().front().etag;
    EXPECT_TRUE(expected.starts_with('"')) << expected;
  } else {
    FaultServer server(servedDir_);
    EXPECT_EQ(
        Run(server.Url("ranged/release1.zip?validators=" + std::string(row.validators))).failures,
        std::vector<std::string>{});
    for (const FaultServer::RangeRequest& request : server.RangeRequests()) {
      requests.push_back({request.range, request.ifRange, request.status});
    }
  }
  EXPECT_EQ(ExtractedTree(), Installed("release1.zip"));
  EXPECT_EQ(RecordedVersion(), kNewVersion);

  // The end first, with nothing to compare yet; then the entries.
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests.front().status, 206);
  for (std::size_t i = 1; i < requests.size(); ++i) {
    EXPECT_TRUE(requests[i].range.starts_with("bytes=")) << i;
    EXPECT_EQ(requests[i].ifRange, expected) << i;
    EXPECT_EQ(requests[i].status, 206) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Validators, PackageUpdateIfRangeTest,
    testing::Values(IfRangeCase{"StrongETag", nullptr, nullptr},
                    IfRangeCase{"WeakETag", "weak", "Wed, 01 May 2024 12:00:00 GMT"},
                    IfRangeCase{"LastModifiedOnly", "date", "Wed, 01 May 2024 12:00:00 GMT"}),
    [](const testing::TestParamInfo<IfRangeCase>& info) { return std::string(info.param.name); });

TEST(JoinSpansTest, JoinsSmallGapsAndBoundsTheRequests) {
  const std::vector<ByteSpan> near = {{0, 10}, {20, 30}, {1000, 1010}};
  EXPECT_EQ(JoinSpans(near, 10, 100), (std::vector<ByteSpan>{{0, 30}, {1000, 1010}}));
  EXPECT_EQ(JoinSpans(near, 9, 100), near);
  EXPECT_EQ(JoinSpans(near, 0, 1), (std::vector<ByteSpan>{{0, 1010}}));
  EXPECT_EQ(JoinSpans({}, 10, 5), std::vector<ByteSpan>{});

  // Tens of thousands of scattered small entries: the widest gaps are the ones kept.
  std::vector<ByteSpan> scattered;
  for (std::uint64_t i = 0; i < 20000; ++i) {
    const std::uint64_t at = i * 1000 + (i % 100 == 0 ? 500 : 0);
    scattered.push_back({at, at + 100});
  }
  const std::vector<ByteSpan> joined = JoinSpans(scattered, 100, 256);
  EXPECT_EQ(joined.size(), 256u);
  for (std::uint64_t i = 100; i < 20000; i += 100) {
    EXPECT_TRUE(std::any_of(joined.begin(), joined.end(), [&](const ByteSpan& span) {
      return span.begin == i * 1000 + 500;
    })) << i;
  }
}

// A later round's request may span what an earlier round fetched inside its gap.
TEST(PackageSpansTest, ReadsThroughOverlappingParts) {
  testing_support::TempDir dir;
  const std::unique_ptr<PackageSpans> spans = PackageSpans::Create((dir / "download.zip").string());
  ASSERT_TRUE(spans);
  std::string package(1000, '\0');
  for (std::size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>(i * 7);
  spans->setSize(package.size());
  for (const auto& [begin, end] : {std::pair<std::size_t, std::size_t>{200, 300}, {100, 500}}) {
    spans->begin(begin);
    ASSERT_TRUE(spans->append({package.data() + begin, end - begin}));
  }
  // From the part at 200 on into the one at 100, which reaches further.
  std::string read(250, '\0');
  EXPECT_EQ(spans->readAt(250, read.data(), read.size()), read.size());
  EXPECT_EQ(read, package.substr(250, read.size()));
  EXPECT_EQ(spans->readAt(50, read.data(), 100), std::nullopt);
}

}  // namespace

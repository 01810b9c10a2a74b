// The release feed at start: fetched from nginx with its minisign signature (keys made here with
// the minisign tool), checked against the built-in keys, refused when older than one seen.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "release/release_check.h"
#include "tests/support/launcher_process.h"
#include "tests/support/nginx_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_support_log.h"

namespace {

namespace fs = std::filesystem;
using testing_support::NginxServer;
using testing_support::ReadFile;
using testing_support::RunCommand;
using testing_support::TempDir;
using testing_support::WriteFile;

// A key pair made by minisign, unencrypted.
struct Key {
  // The path of the unencrypted secret key, which Sign passes to minisign with -s.
  fs::path secret;
  std::string publicLine;  // the base64 line of the .pub file
};

Key MakeKey(const fs::path& folder, const std::string& name) {
  const fs::path pub = folder / (name + ".pub");
  const fs::path secret = folder / (name + ".key");
  // -W makes the key without a password, so signing needs no input, and -f overwrites any key file
  // already in the folder.
  RunCommand({"minisign", "-G", "-W", "-f", "-p", pub.string(), "-s", secret.string()});
  const std::string text = ReadFile(pub);
  // The first line of the .pub file is a comment, so the key is the second line: from just past
  // the first newline up to the next one.
  const std::size_t line = text.find('\n') + 1;
  return {secret, text.substr(line, text.find('\n', line) - line)};
}

void Sign(const Key& key, const fs::path& file, bool legacy = false) {
  std::vector<std::string> command = {"minisign",          "-S", "-s",
                                      key.secret.string(), "-m", file.string()};
  // -l asks minisign for the legacy signature form, which the check must accept too.
  if (legacy) command.push_back("-l");
  RunCommand(command);
}

// A minimal feed in which only the serial varies, so a case can be newer, equal or older than a
// recorded serial. The package URL is relative and the launcher URL is absolute, so the test can
// see how each one comes back.
std::string FeedText(std::uint64_t serial) {
  ReleaseFeed feed;
  feed.serial = serial;
  feed.version = "1.4.0";
  feed.packageUrl = "packages/client-1.4.0.zip";
  feed.package.size = 3;
  feed.package.entries["a.txt"] = {3, {}};
  feed.launchers["linux-x86_64"] = {"https://cdn.example/Launcher", 10, {}};
  return WriteReleaseFeed(feed);
}

struct FeedCase {
  const char* name;
  // Writes the feed and its signature into the served folder.
  std::function<void(const fs::path& feed, const Key& a, const Key& b, const Key& other)> publish;
  CheckedRelease::Status status;
  std::string logged;
  // The serial written to config.ini as already seen before the check. A value of 0 writes no
  // config, and the recorded value then reads back as "0".
  std::uint64_t recordedBefore = 0;
};

// Lets gtest print a case by its name in failure messages rather than as raw bytes.
void PrintTo(const FeedCase& test, std::ostream* out) {
  *out << test.name;
}

const FeedCase kCases[] = {
    {"SignedWithTheFirstKey",
     [](const fs::path& feed, const Key& a, const Key&, const Key&) {
       // Serial 7 was recorded before this case, yet this feed is expected to verify, so a serial
       // equal to the one seen is not treated as older.
       WriteFile(feed, FeedText(7));
       Sign(a, feed);
     },
     CheckedRelease::Status::kVerified, "release: feed serial 7, version 1.4.0, verified", 7},
    {"SignedWithTheNextKeyOfARotation",
     [](const fs::path& feed, const Key&, const Key& b, const Key&) {
       WriteFile(feed, FeedText(8));
       Sign(b, feed);
     },
     CheckedRelease::Status::kVerified, "verified"},
    {"SignedInTheLegacyForm",
     [](const fs::path& feed, const Key& a, const Key&, const Key&) {
       WriteFile(feed, FeedText(7));
       Sign(a, feed, true);
     },
     CheckedRelease::Status::kVerified, "verified"},
    {"ChangedAfterSigning",
     [](const fs::path& feed, const Key& a, const Key&, const Key&) {
       WriteFile(feed, FeedText(7));
       Sign(a, feed);
       // The signature still belongs to serial 7, while the served text now says 9.
       WriteFile(feed, FeedText(9));
     },
     CheckedRelease::Status::kRejected, "the feed's signature does not match"},
    {"TruncatedOnTheServer",
     [](const fs::path& feed, const Key& a, const Key&, const Key&) {
       WriteFile(feed, FeedText(7));
       Sign(a, feed);
       const std::string text = ReadFile(feed);
       // The signature file is left untouched, so only checking the content against it can refuse
       // this half of the text.
       WriteFile(feed, text.substr(0, text.size() / 2));
     },
     CheckedRelease::Status::kRejected, "the feed's signature does not match"},
    {"SignedWithAnotherKey",
     [](const fs::path& feed, const Key&, const Key&, const Key& other) {
       WriteFile(feed, FeedText(7));
       Sign(other, feed);
     },
     CheckedRelease::Status::kRejected, "made with a key that is not the launcher's"},
    {"ATrustedCommentChanged",
     [](const fs::path& feed, const Key& a, const Key&, const Key&) {
       WriteFile(feed, FeedText(7));
       Sign(a, feed);
       std::string signature = ReadFile(feed.string() + ".minisig");
       // minisign's global signature covers the trusted comment, so changing its timestamp must
       // fail verification even though the file signature itself is untouched.
       signature.replace(signature.find("timestamp:"), 10, "timestamp:9");
       WriteFile(feed.string() + ".minisig", signature);
     },
     CheckedRelease::Status::kRejected, "the feed's signature does not match"},
    {"NoSignatureFile",
     [](const fs::path& feed, const Key&, const Key&, const Key&) { WriteFile(feed, FeedText(7)); },
     CheckedRelease::Status::kRejected, "the server refused the feed's signature"},
    {"AnOlderSerialReplayed",
     [](const fs::path& feed, const Key& a, const Key&, const Key&) {
       WriteFile(feed, FeedText(6));
       Sign(a, feed);
     },
     CheckedRelease::Status::kRejected, "serial 6 is below 7", 7},
    {"SignedButNotAFeed",
     [](const fs::path& feed, const Key& a, const Key&, const Key&) {
       // This text is signed with a trusted key but lacks "version", so the refusal comes from
       // reading the feed, not from the signature.
       WriteFile(feed, "{\"format\": 1, \"serial\": 7}");
       Sign(a, feed);
     },
     CheckedRelease::Status::kRejected, "signed but not a feed: \"version\" is missing"},
};

class ReleaseFeedTest : public testing::TestWithParam<FeedCase> {
 protected:
  // The keys are made once and shared by every case. The TempDir holding them is on the heap so
  // that it outlives each test, and TearDownTestSuite deletes it.
  static void SetUpTestSuite() {
    testing_support::TestSupportLog();
    keys_ = new TempDir;
    a_ = MakeKey(keys_->path(), "a");
    b_ = MakeKey(keys_->path(), "b");
    other_ = MakeKey(keys_->path(), "other");
  }
  static void TearDownTestSuite() { delete keys_; }

  // Key b is trusted alongside a, as in a key rotation; the other key is never among the built-in
  // keys.
  std::string BuiltInKeys() const { return a_.publicLine + ";" + b_.publicLine; }

  inline static TempDir* keys_ = nullptr;
  inline static Key a_, b_, other_;
  TempDir temp_;
  // Declared after temp_, so it is built from the folder that already exists.
  const fs::path config_ = temp_ / "config.ini";
};

TEST_P(ReleaseFeedTest, IsTakenOnlyWhenSignedAndNew) {
  const FeedCase& test = GetParam();
  const fs::path site = temp_ / "site";
  fs::create_directories(site / "release");
  // The feed is served as release/release.json, and Sign writes its signature beside it with
  // .minisig appended.
  test.publish(site / "release/release.json", a_, b_, other_);
  if (test.recordedBefore != 0) {
    WriteFile(config_, "[Launcher]\nFeedSerial=" + std::to_string(test.recordedBefore) + "\n");
  }
  // The server is started only after publishing, so it serves the finished site folder.
  const NginxServer nginx(site);
  const std::string url = nginx.Url("release/release.json");

  const CheckedRelease release = CheckRelease(url, BuiltInKeys(), config_.string());

  EXPECT_EQ(release.status, test.status);
  EXPECT_NE(testing_support::ReadSupportLog().find(test.logged), std::string::npos) << test.logged;
  const std::string recorded =
      platform::ReadIniString(config_.string(), "Launcher", "FeedSerial", "0");
  if (release.status == CheckedRelease::Status::kVerified) {
    // Addresses come absolute, relative ones taken from the feed's.
    EXPECT_EQ(release.feed.packageUrl, nginx.Url("release/packages/client-1.4.0.zip"));
    EXPECT_EQ(release.feed.launchers.at("linux-x86_64").url, "https://cdn.example/Launcher");
    // A verified feed records its own serial in config.ini.
    EXPECT_EQ(recorded, std::to_string(release.feed.serial));
  } else {
    // A refused feed leaves the recorded serial as it was; when none had been written, it reads
    // back as "0".
    EXPECT_EQ(recorded, std::to_string(test.recordedBefore));
  }
}

// Each case is named after FeedCase::name, so it appears in reports under that name.
INSTANTIATE_TEST_SUITE_P(Feeds, ReleaseFeedTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReleaseFeedReach, AFeedThatCannotBeReachedIsNeitherTakenNorRefused) {
  const TempDir temp;
  const fs::path site = temp / "site";
  fs::create_directories(site);
  std::string url;
  {
    // The server stops at the end of this block, and only its URL is kept.
    const NginxServer nginx(site);
    url = nginx.Url("release.json");
  }
  // The port is free again: nothing answers.
  const CheckedRelease release =
      CheckRelease(url, "RWT4wrHdjYQWra4+fFUN7hcof/PH24/bSnkD5Ej8PVUqzCle+u52mPnq",
                   (temp / "config.ini").string());
  // A feed that cannot be reached has a status of its own, distinct from kRejected.
  EXPECT_EQ(release.status, CheckedRelease::Status::kUnreachable);
}

}  // namespace

/*
 * Fetches the release feed and its .minisig and verifies the signature with the built-in keys
 * before parsing anything. It refuses a feed whose serial is below the one recorded in config.ini,
 * makes the feed's URLs absolute against the feed's own, and records the new serial. A server that
 * cannot be reached gives kUnreachable. Every other refusal is logged through Rejected and gives
 * kRejected with an empty feed.
 */
#include "release/release_check.h"

#include <charconv>

#include "platform/ini_file.h"
#include "platform/support_log.h"
#include "platform/web_address.h"
#include "release/feed_address.h"
#include "release/minisign_signature.h"
#include "update/document_fetch.h"

namespace {

// Far more than the feed of a client of a hundred thousand files.
constexpr std::size_t kMaxFeedSize = 64 * 1024 * 1024;
// A .minisig holds four short lines, far under this.
constexpr std::size_t kMaxSignatureSize = 4096;
constexpr char kSerialKey[] = "FeedSerial";

CheckedRelease Rejected(const std::string& why) {
  platform::Log("release: %s; nothing is installed from it", why.c_str());
  return {CheckedRelease::Status::kRejected, {}};
}

// A missing key reads as "0". Text that does not start with digits leaves serial at 0, so any feed
// passes the serial check.
std::uint64_t RecordedSerial(const std::string& configPath) {
  const std::string text = platform::ReadIniString(configPath, "Launcher", kSerialKey, "0");
  std::uint64_t serial = 0;
  std::from_chars(text.data(), text.data() + text.size(), serial);
  return serial;
}

// Every URL of the feed made absolute; false when one is not an http(s) address.
bool ResolveAddresses(const std::string& feedUrl, ReleaseFeed& feed) {
  const std::optional<std::string> package = ResolveFeedReference(feedUrl, feed.packageUrl);
  if (!package) return false;
  feed.packageUrl = *package;
  // Resolution stops at the first bad address. The feed may be left partly rewritten, but the
  // caller rejects it then.
  for (auto& [platform, binary] : feed.launchers) {
    const std::optional<std::string> url = ResolveFeedReference(feedUrl, binary.url);
    if (!url) return false;
    binary.url = *url;
  }
  return true;
}

}  // namespace

CheckedRelease CheckRelease(const std::string& feedUrl, const std::string& keys,
                            const std::string& configPath) {
  const std::optional<std::vector<MinisignKey>> parsedKeys = ParseMinisignKeys(keys);
  if (!parsedKeys) return Rejected("the built-in keys are not minisign public keys");

  const FetchedDocument feedText = FetchDocument(feedUrl, kMaxFeedSize);
  // The signature is fetched only when the feed was. Otherwise it stays default-constructed and is
  // never looked at.
  const FetchedDocument signature = feedText.status == FetchStatus::kFetched
                                        ? FetchDocument(feedUrl + ".minisig", kMaxSignatureSize)
                                        : FetchedDocument{};
  // Unreachable takes precedence over a refusal: an unreachable feed, or a fetched feed whose
  // signature is unreachable, gives kUnreachable.
  if (feedText.status == FetchStatus::kUnreachable ||
      (feedText.status == FetchStatus::kFetched && signature.status == FetchStatus::kUnreachable)) {
    platform::Log("release: the feed %s cannot be reached",
                  platform::AddressForLog(feedUrl).c_str());
    return {CheckedRelease::Status::kUnreachable, {}};
  }
  if (feedText.status != FetchStatus::kFetched) return Rejected("the server refused the feed");
  if (signature.status != FetchStatus::kFetched) {
    return Rejected("the server refused the feed's signature");
  }

  // Nothing of the feed is read before its signature checked out.
  const SignatureCheck check = CheckMinisignSignature(feedText.body, signature.body, *parsedKeys);
  if (check != SignatureCheck::kGood) {
    return Rejected(std::string("the feed's signature ") + DescribeSignatureCheck(check));
  }
  std::string error;
  std::optional<ReleaseFeed> feed = ParseReleaseFeed(feedText.body, &error);
  if (!feed) return Rejected("the feed is signed but not a feed: " + error);
  const std::uint64_t recorded = RecordedSerial(configPath);
  // An equal serial passes, so the same feed can be fetched again; only a lower one counts as
  // replayed. With 7 recorded, feed 7 passes and feed 6 is refused.
  if (feed->serial < recorded) {
    return Rejected("the feed's serial " + std::to_string(feed->serial) + " is below " +
                    std::to_string(recorded) + ", already seen: an old feed replayed");
  }
  if (!ResolveAddresses(feedUrl, *feed)) {
    return Rejected("the feed names an address that is not http or https");
  }
  // Recorded at once: a replayed older feed is refused from now on, whatever becomes of this run.
  if (feed->serial > recorded &&
      !platform::WriteIniString(configPath, "Launcher", kSerialKey, std::to_string(feed->serial))) {
    platform::Log("release: the serial cannot be recorded in config.ini");
  }
  platform::Log("release: feed serial %llu, version %s, verified",
                static_cast<unsigned long long>(feed->serial), feed->version.c_str());
  return {CheckedRelease::Status::kVerified, std::move(*feed)};
}

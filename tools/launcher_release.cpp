// launcher-release: makes a release feed for a client package, judging the package with the
// launcher's own zip reader. See the README's section on signed releases.
//
//   launcher-release publish --package client.zip --version 1.4.0 --serial 7
//       [--package-url URL] [--launcher linux-x86_64=PATH] [--launcher windows=PATH]
//       --out release.json
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sha256.h"
#include "platform/whole_files.h"
#include "release/package_description.h"
#include "release/release_feed.h"
#include "update/zip_source.h"

namespace {

constexpr char kUsage[] =
    "usage: launcher-release publish --package client.zip --version VERSION --serial N\n"
    "           [--package-url URL] [--launcher PLATFORM=PATH]... --out release.json\n"
    "PLATFORM is linux-x86_64 or windows. URLs default to the files' names, relative to the "
    "feed.\n";

struct Options {
  std::string package;
  std::string version;
  std::string serial;
  std::string packageUrl;
  std::map<std::string, std::string> launchers;  // platform to path
  std::string out;
};

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Accepts only the form "publish" followed by name and value pairs; the last of repeated single
// options wins, and a repeated --launcher platform keeps its last path.
std::optional<Options> ReadOptions(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) != "publish") return std::nullopt;
  Options options;
  const std::map<std::string, std::string*> single = {{"--package", &options.package},
                                                      {"--version", &options.version},
                                                      {"--serial", &options.serial},
                                                      {"--package-url", &options.packageUrl},
                                                      {"--out", &options.out}};
  // Reads arguments two at a time from argv[2]; an odd argument left at the end is not read here
  // but rejected by the parity test below.
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (const auto found = single.find(name); found != single.end()) {
      *found->second = value;
    } else if (name == "--launcher" && value.find('=') != std::string::npos) {
      // Splits at the first '=', so "windows=a=b" maps "windows" to "a=b"; platform names are
      // checked only in Publish.
      options.launchers[value.substr(0, value.find('='))] = value.substr(value.find('=') + 1);
    } else {
      return std::nullopt;
    }
  }
  // With the program name, "publish" and whole pairs, argc is even, so an odd argc means a flag
  // without its value, e.g. argc 5 for "publish --out x --serial".
  if (argc % 2 != 0 || options.package.empty() || options.version.empty() ||
      options.serial.empty() || options.out.empty()) {
    return std::nullopt;
  }
  return options;
}

// Returns false so that callers can end with return Fail(...).
bool Fail(const std::string& what) {
  std::fprintf(stderr, "launcher-release: %s\n", what.c_str());
  return false;
}

bool Publish(const Options& options) {
  ReleaseFeed feed;
  const char* serialEnd = options.serial.data() + options.serial.size();
  // The whole text must be digits, so "7x" or " 7" stops publishing before any file is read.
  if (std::from_chars(options.serial.data(), serialEnd, feed.serial).ptr != serialEnd) {
    return Fail("--serial " + options.serial + " is not a whole number");
  }
  feed.version = options.version;
  // Without --package-url, the package's bare file name is used, e.g. "build/client.zip" gives
  // "client.zip".
  feed.packageUrl = options.packageUrl.empty() ? FileNameOf(options.package) : options.packageUrl;
  std::string error;
  std::optional<PackageManifest> manifest = DescribePackage(options.package, &error);
  if (!manifest) return Fail(error);
  feed.package = std::move(*manifest);
  // Launchers come in platform name order, and the first unknown platform fails the whole feed.
  for (const auto& [platformName, path] : options.launchers) {
    if (platformName != "linux-x86_64" && platformName != "windows") {
      return Fail("no launcher platform is called " + platformName);
    }
    const std::optional<platform::Sha256Digest> digest = platform::DigestOfFile(path);
    // The digest and the size are read separately, and both must succeed or the file counts as
    // unreadable.
    const std::unique_ptr<ZipFileSource> file = ZipFileSource::Open(path);
    if (!digest || !file) return Fail(path + " cannot be read");
    feed.launchers[platformName] = {FileNameOf(path), file->size(), *digest};
  }
  // What the launcher would refuse to read is not published.
  const std::string text = WriteReleaseFeed(feed);
  // The feed text is parsed back with the reader's own parser, and nothing is written unless that
  // parse succeeds.
  if (!ParseReleaseFeed(text, &error)) return Fail("the feed would not be read: " + error);
  if (!platform::WriteFileAtomically(options.out, text, std::nullopt)) {
    return Fail(options.out + " cannot be written");
  }
  std::printf("%s: version %s, serial %llu, %zu entries; sign it with: minisign -Sm %s\n",
              options.out.c_str(), feed.version.c_str(),
              static_cast<unsigned long long>(feed.serial), feed.package.entries.size(),
              options.out.c_str());
  return true;
}

}  // namespace

// Exits with 2 for bad arguments, 1 when publishing fails and 0 when the feed is written.
int main(int argc, char** argv) {
  const std::optional<Options> options = ReadOptions(argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return Publish(*options) ? 0 : 1;
}

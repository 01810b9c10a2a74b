#include "tests/e2e/release_publishing.h"

#include <gtest/gtest.h>

#include "tests/support/launcher_process.h"
#include "tests/support/temp_dir.h"

namespace e2e {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::RunCommand;

fs::path ReleaseKey(const std::string& name) {
  return fs::path(RELEASE_KEYS_DIR) / (name + ".key");
}

fs::path Feed(const LauncherSite& site) {
  return site.Root() / "release/release.json";
}

void Publish(const LauncherSite& site, std::uint64_t serial, const fs::path& package,
             const std::vector<std::string>& launchers, const std::string& key) {
  const fs::path feed = Feed(site);
  fs::create_directories(feed.parent_path());
  std::vector<std::string> command = {LAUNCHER_RELEASE_TOOL,
                                      "publish",
                                      "--package",
                                      package.string(),
                                      "--version",
                                      kFeedVersion,
                                      "--serial",
                                      std::to_string(serial),
                                      "--package-url",
                                      "../" + fs::relative(site.Package(), site.Root()).string(),
                                      "--out",
                                      feed.string()};
  for (const std::string& launcher : launchers) {
    command.push_back("--launcher");
    command.push_back(launcher);
  }
  RunCommand(command);
  // A failed ASSERT here only returns from Publish, so a feed that was never written is not
  // signed.
  ASSERT_TRUE(fs::exists(feed));
  // minisign -S signs the file given with -m, using the secret key given with -s.
  RunCommand({"minisign", "-S", "-s", ReleaseKey(key).string(), "-m", feed.string()});
}

fs::path ReleaseLauncher(const LauncherSite& site, const fs::path& built) {
  const fs::path next = site.Root() / "release" / built.filename();
  fs::create_directories(next.parent_path());
  // The text after the built bytes changes the copy's size and digest, so the copy never matches
  // the built launcher.
  testing_support::WriteFile(next, ReadFile(built) + "release " + kFeedVersion);
  return next;
}

}  // namespace e2e

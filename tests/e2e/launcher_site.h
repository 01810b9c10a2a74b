// What the built launcher downloads and signs in against, served by nginx at the addresses compiled
// into it: a client package whose game records how it was started (argv_dump, or its Windows
// twin), and a sign-in page with one big button that calls window.external.AppLogin, and a text
// field. A package held back for a test comes through the fault server behind nginx.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/http_fault_server.h"
#include "tests/support/launcher_process.h"
#include "tests/support/nginx_server.h"
#include "tests/support/temp_dir.h"

namespace e2e {

class LauncherSite {
 public:
  struct Options {
    // What the page's button passes to AppLogin, as JavaScript arguments.
    std::string appLoginArguments = "'player', 'ticket-42'";
    // A script the sign-in page runs as it loads.
    std::string pageScript;
    // More files of the site: their paths under the site's root, and their content.
    std::map<std::string, std::string> files;
    // Random bytes added to the package, to make it big.
    std::size_t paddingBytes = 0;
    // When set, the package's bytes beyond this many come only as Allow lets them through (and a
    // byte now and then meanwhile, so that the launcher's stall limit stays quiet): the download is
    // under way for as long as the test needs it to be.
    std::optional<std::size_t> heldBytes;
    // The program the package carries as its game: the argument recorder unless a test names one.
    std::filesystem::path game = ARGV_DUMP_PATH;
  };

  explicit LauncherSite(const Options& options);
  // The page's colour, so a test can see whether the page is shown.
  static constexpr unsigned kPageColour = 0xFF00FF;
  // Where the launcher shows the page: its top-left corner in the launcher window.
  static constexpr int kPageLeft = 493;
  static constexpr int kPageTop = 247;
  // The button's centre, relative to the page's top-left corner.
  static constexpr int kButtonX = 120;
  static constexpr int kButtonY = 60;
  // A text field's centre, likewise.
  static constexpr int kFieldX = 120;
  static constexpr int kFieldY = 135;

  // Lets a held package through up to this many bytes.
  void Allow(std::size_t bytes) const { packageServer_->Allow(bytes); }
  // Whether the page shows in the launcher window that has this place on the screen.
  static bool PageShown(const testing_support::WindowGeometry& launcher);
  // Clicks the page's sign-in button once the page shows; false when it never showed.
  static bool SignIn(const testing_support::WindowGeometry& launcher);
  // The folder nginx serves, and the client package in it.
  std::filesystem::path Root() const { return root_ / "site"; }
  std::filesystem::path Package() const;
  // One line per request the site answered, in nginx's combined format.
  std::string AccessLog() const;

 private:
  testing_support::TempDir root_;
  std::unique_ptr<testing_support::FaultServer> packageServer_;
  std::unique_ptr<testing_support::NginxServer> server_;
};

}  // namespace e2e

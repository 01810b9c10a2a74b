/*
 * Builds one test's site in a temporary folder. It zips a client package and writes a sign-in page
 * at the paths of the package and login addresses compiled into the launcher's resources, then
 * starts nginx on the one port both share. When a held size is given, nginx proxies the package
 * path to a fault server, which releases bytes as Allow is called. PageShown and SignIn read a
 * screen pixel and click through xdotool, at the offsets the class constants give.
 */
#include "tests/e2e/launcher_site.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "res/resources.h"
#include "tests/e2e/screen_pixels.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Port and path of one address, as ParseLocalUrl splits it.
struct LocalUrl {
  std::uint16_t port;
  std::string path;  // without the leading slash and the query
};

// The launcher's settings name plain-HTTP addresses on this machine; anything else cannot be
// served by a test.
LocalUrl ParseLocalUrl(const std::string& url) {
  const std::string prefix = "http://127.0.0.1:";
  // rfind with position 0 only matches at the start, so this is a starts-with test.
  if (url.rfind(prefix, 0) != 0) throw std::runtime_error("not a local test address: " + url);
  const std::size_t slash = url.find('/', prefix.size());
  const std::size_t query = url.find('?', slash);
  return {
      static_cast<std::uint16_t>(std::stoi(url.substr(prefix.size(), slash - prefix.size()))),
      url.substr(slash + 1, query == std::string::npos ? std::string::npos : query - slash - 1)};
}

// The arguments go into a double-quoted HTML attribute.
std::string AttributeText(const std::string& text) {
  std::string escaped;
  // Only & and the double quote can break a double-quoted attribute, so only these are replaced;
  // 'a"b' becomes 'a&quot;b'.
  for (const char c : text) {
    if (c == '&') {
      escaped += "&amp;";
    } else if (c == '"') {
      escaped += "&quot;";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string PageHtml(const std::string& arguments, const std::string& script) {
  // The style ties in with the header's constants. The magenta background fills the page for
  // kPageColour. The button at 20,20 sized 200 by 80 has its centre at 120,60, which is kButtonX
  // and kButtonY. The input at 20,120 sized 200 by 30 has its centre at 120,135, which is kFieldX
  // and kFieldY.
  return "<!doctype html><html><head><meta charset=\"utf-8\"><script>" + script +
         "</script><style>"
         "html,body{margin:0;height:100%;background:#ff00ff}"
         "button{position:absolute;left:20px;top:20px;width:200px;height:80px}"
         "input{position:absolute;left:20px;top:120px;width:200px;height:30px}"
         "</style></head><body><button id=\"go\" onclick=\"window.external.AppLogin(" +
         AttributeText(arguments) + ")\">Sign in</button><input id=\"account\"></body></html>";
}

}  // namespace

LauncherSite::LauncherSite(const Options& options) {
  const LocalUrl package = ParseLocalUrl(res::LoadString(res::kPackageUrl));
  const LocalUrl login = ParseLocalUrl(res::LoadString(res::kLoginUrl));
  // One nginx serves both, so the package and the page must be on the same port.
  if (package.port != login.port) throw std::runtime_error("package and page on two ports");

  // The game writes how it was started where its environment says.
  const std::filesystem::path content = root_ / "content";
  std::filesystem::create_directories(content / "mqtdr" / "data");
  std::filesystem::copy_file(options.game, content / "mqtdr" / "game.exe");
  testing_support::WriteFile(content / "mqtdr" / "data" / "readme.txt", "Tarnwick test client\n");
  if (options.paddingBytes > 0) {
    // A fixed seed makes the padding the same bytes on every run.
    std::mt19937 random(7);
    std::string bytes(options.paddingBytes, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    testing_support::WriteFile(content / "mqtdr" / "data" / "world.pak", bytes);
  }
  const std::filesystem::path site = root_ / "site";
  const std::filesystem::path zip = site / package.path;
  std::filesystem::create_directories(zip.parent_path());
  // The cd makes entry names relative, so the archive starts with mqtdr/. Both paths pass as
  // positional arguments after "sh", which fills $0.
  testing_support::RunCommand(
      {"sh", "-c", "cd \"$1\" && zip -q -r \"$2\" .", "sh", content.string(), zip.string()});
  // The command's outcome is checked by whether the archive exists.
  if (!std::filesystem::exists(zip)) throw std::runtime_error("zip failed");
  testing_support::WriteFile(site / login.path,
                             PageHtml(options.appLoginArguments, options.pageScript));
  for (const auto& [path, content] : options.files)
    testing_support::WriteFile(site / path, content);

  testing_support::NginxServer::Options serverOptions;
  serverOptions.port = package.port;
  if (options.heldBytes) {
    packageServer_ = std::make_unique<testing_support::FaultServer>(site);
    // Requests for the package go to the fault server's copy of the same file, with trickle and
    // the held size in the query.
    serverOptions.proxies.emplace_back(
        "/" + package.path, packageServer_->Url("files/" + package.path + "?trickle=1&held=" +
                                                std::to_string(*options.heldBytes)));
  }
  // Started last, once every file of the site is in place.
  server_ = std::make_unique<testing_support::NginxServer>(site, serverOptions);
}

std::filesystem::path LauncherSite::Package() const {
  return Root() / ParseLocalUrl(res::LoadString(res::kPackageUrl)).path;
}

std::string LauncherSite::AccessLog() const {
  return testing_support::ReadFile(server_->AccessLog());
}

bool LauncherSite::PageShown(const testing_support::WindowGeometry& launcher) {
  // Samples one point 500 right and 300 down from the page's corner and compares it with the
  // background colour.
  return ScreenPixel(launcher.x + kPageLeft + 500, launcher.y + kPageTop + 300) == kPageColour;
}

bool LauncherSite::SignIn(const testing_support::WindowGeometry& launcher) {
  // Waits up to 30 seconds for the page, then clicks the button's centre in screen coordinates.
  if (!testing_support::WaitUntil([&] { return PageShown(launcher); }, 30s)) return false;
  testing_support::Xdotool({"mousemove", std::to_string(launcher.x + kPageLeft + kButtonX),
                            std::to_string(launcher.y + kPageTop + kButtonY), "click", "1"});
  return true;
}

}  // namespace e2e

// Measures the sign-in page on the real engine: the time from this process's start to the page's
// AppLogin call, and the resident memory of this process and of the engine's helper processes with
// the page loaded and after it is destroyed. Run with DISPLAY set; prints one line per measurement.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "tests/support/web_page_server.h"
#include "webview/gdiplus_web_browser.h"

namespace {

// Milliseconds since this process started, from the kernel's record of its start.
double MillisecondsSinceStart() {
  // Field 22 of /proc/self/stat is the start time in clock ticks after boot. Field 2, the name,
  // may contain spaces and ')', so reading starts two characters after the last ')', at field 3.
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  // Reads fields 3 to 22 in turn, so field is left holding the 22nd.
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  const double startSeconds = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
  timespec now{};
  // CLOCK_BOOTTIME counts from boot like the start time, so the difference is the process's age. A
  // start at 1234.5 s and now at 1236.0 s give 1500 ms.
  clock_gettime(CLOCK_BOOTTIME, &now);
  return (static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - startSeconds) * 1000.0;
}

// One row of /proc/<pid>/status. Fields the file does not have stay 0 or empty.
struct ProcessInfo {
  int pid;
  int parent;
  std::string name;
  long rssKb;
};

std::vector<ProcessInfo> Processes() {
  std::vector<ProcessInfo> processes;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename();
    // Only entries with all-digit names are processes.
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream status(entry.path() / "status");
    ProcessInfo info{std::stoi(pid), 0, "", 0};
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("Name:", 0) == 0) info.name = line.substr(line.find_first_not_of(" \t", 5));
      if (line.rfind("PPid:", 0) == 0) info.parent = std::stoi(line.substr(5));
      // VmRSS is given in kB, and stol stops at the unit after the number.
      if (line.rfind("VmRSS:", 0) == 0) info.rssKb = std::stol(line.substr(6));
    }
    // The status name is cut at 15 characters; the command line has the whole program name.
    std::ifstream commandLine(entry.path() / "cmdline");
    std::string program;
    // Arguments are separated by NUL, so this reads the program path alone. Processes with an
    // empty command line keep the status name.
    std::getline(commandLine, program, '\0');
    if (!program.empty()) info.name = std::filesystem::path(program).filename();
    processes.push_back(info);
  }
  return processes;
}

// Walks up the parents, at most 8 levels, so helpers started through an intermediate process still
// count. It stops at pid 1, or at a pid not found, whose parent stays 0.
bool DescendsFromUs(const std::vector<ProcessInfo>& all, int pid) {
  for (int depth = 0; depth < 8 && pid > 1; ++depth) {
    int parent = 0;
    for (const ProcessInfo& p : all) {
      if (p.pid == pid) parent = p.parent;
    }
    if (parent == getpid()) return true;
    pid = parent;
  }
  return false;
}

void ReportMemory(const char* when) {
  const std::vector<ProcessInfo> all = Processes();
  for (const ProcessInfo& p : all) {
    if (p.pid == getpid())
      std::printf("%s: launcher process RSS %.1f MB\n", when, p.rssKb / 1024.0);
  }
  bool any = false;
  for (const ProcessInfo& p : all) {
    // Helpers are recognised by a program name starting with "WebKit" and by descent from this
    // process, so other programs' helpers are not counted.
    if (p.name.rfind("WebKit", 0) == 0 && DescendsFromUs(all, p.pid)) {
      std::printf("%s: %s RSS %.1f MB\n", when, p.name.c_str(), p.rssKb / 1024.0);
      any = true;
    }
  }
  if (!any) std::printf("%s: no engine helper process\n", when);
}

}  // namespace

int main() {
  testing_support::WebPageServer server;
  server.AddPage("/login.html", R"html(<!doctype html><title>Sign in</title>
    <form><input name="user" placeholder="account"><input type="password" name="pass">
    <button>Sign in</button></form>
    <script>window.external.AppLogin('account', 'token-0123456789');</script>)html");

  std::unique_ptr<platform::Backend> backend = platform::CreateGtkBackend();
  if (!backend) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  std::unique_ptr<platform::NativeWindow> window = backend->CreateNativeWindow(
      "Launcher", 1340, 800, [](std::uint32_t, WPARAM, LPARAM) { return false; });
  window->Move({130, 100, 1340, 800});
  std::vector<std::uint32_t> surface(1340 * 800, 0xFF203040);
  window->Present(reinterpret_cast<const std::uint8_t*>(surface.data()), 1340 * 4, 1340, 800, {});
  window->Show();

  double loginAt = -1;
  CGdiPlusWebBrowser browser("webView", window.get());
  // The view's rectangle in the window, the same one the GUI tests use.
  browser.Create(window.get(), 493, 247, 761, 444);
  browser.SetBounds(493, 247, 761, 444);
  browser.AddExternalMethod(
      "AppLogin", [&](const std::vector<std::string>&) { loginAt = MillisecondsSinceStart(); });
  browser.Navigate(server.Url("/login.html"));
  browser.SetVisible(true);

  // Checks done before each round and stops at the deadline even if done never holds.
  auto pumpFor = [&](std::chrono::milliseconds duration, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end && !done()) {
      backend->DispatchPending();
      backend->WaitForEvent(10);
    }
  };
  pumpFor(std::chrono::seconds(30), [&] { return loginAt >= 0; });
  if (loginAt < 0) {
    std::fprintf(stderr, "the page never called AppLogin\n");
    return 1;
  }
  std::printf("process start to AppLogin: %.0f ms\n", loginAt);
  // Runs the loop two more seconds with the page loaded before the first memory report.
  pumpFor(std::chrono::seconds(2), [] { return false; });
  ReportMemory("page loaded");
  browser.SetVisible(false);
  browser.DestroyBrowserWindow();
  // Three seconds after the destroy, for the helpers to exit or shrink before the second report.
  pumpFor(std::chrono::seconds(3), [] { return false; });
  ReportMemory("page destroyed");
  return 0;
}

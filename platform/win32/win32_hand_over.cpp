// One launcher per folder on Windows: the running launcher waits on a named event of the folder,
// which a later launcher sets. The event goes with the last handle to it, so a launcher that
// crashed never stands in the way of the next.
#include "platform/win32/windows_api.h"

#include <cstdint>
#include <thread>

#include "platform/ascii_case.h"
#include "platform/hand_over.h"

namespace platform {
namespace {

// Named for the folder, within the user's session. Windows paths ignore letter case, and an object
// name may not hold a backslash: the name carries a hash of the folder.
std::wstring EventName(const std::string& folder) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : AsciiLower(folder)) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  wchar_t name[64];
  swprintf(name, 64, L"Local\\TarnwickLauncher-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

class EventListener final : public HandOverListener {
 public:
  EventListener(win32::UniqueHandle request, std::function<void()> onRequest)
      : request_(std::move(request)),
        stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        thread_([this, onRequest = std::move(onRequest)] {
          const HANDLE events[] = {stop_.get(), request_.get()};
          while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
            onRequest();
          }
        }) {}
  ~EventListener() override {
    SetEvent(stop_.get());
    thread_.join();
  }

 private:
  win32::UniqueHandle request_;
  win32::UniqueHandle stop_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<HandOverListener> HandOverListener::Start(const std::string& folder,
                                                          std::function<void()> onRequest) {
  // Auto-reset: each request is taken once.
  win32::UniqueHandle request(CreateEventW(nullptr, FALSE, FALSE, EventName(folder).c_str()));
  if (!request.valid()) return nullptr;
  return std::make_unique<EventListener>(std::move(request), std::move(onRequest));
}

bool RequestHandOver(const std::string& folder) {
  win32::UniqueHandle request(OpenEventW(EVENT_MODIFY_STATE, FALSE, EventName(folder).c_str()));
  return request.valid() && SetEvent(request.get()) != 0;
}

}  // namespace platform

/*
 * Runs the launcher's top-level window, a layered popup whose pixels reach the screen only through
 * UpdateLayeredWindow. Present copies the damaged rows of the caller's premultiplied frame into a
 * 32-bit top-down DIB section held in a memory DC, then hands the whole surface over. Messages
 * reach the static Procedure, which finds the object through GWLP_USERDATA and passes them to the
 * callback given at construction. The first successful present raises already shown owned windows
 * and runs the one pending first-frame callback. Every window call is skipped once window_ is
 * null.
 */
#include "platform/win32/layered_window.h"

#include <cstring>
#include <utility>

#include "platform/damage.h"
#include "platform/web_view.h"
#include "platform/win32/browser_view.h"

namespace platform::win32 {
namespace {

constexpr wchar_t kClassName[] = L"TarnwickLauncherWindow";

// Registration happens once per process with the first procedure given. A failure is cached as
// atom 0, so every later construction also ends with no window.
ATOM RegisterWindowClass(WNDPROC procedure) {
  static const ATOM atom = [procedure] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Double clicks arrive as WM_LBUTTONDBLCLK only with CS_DBLCLKS.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    // The program's icon resources; a program without them (the tests) gets the system's.
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(107));
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(windowClass.hInstance, MAKEINTRESOURCEW(108), IMAGE_ICON,
                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass);
  }();
  return atom;
}

// Wine maps a layered window only with its first frame, on top of the windows it owns already
// shown (the page); where no window manager keeps owned windows above their owner, they would stay
// hidden behind it.
void RaiseOwnedWindows(HWND owner) {
  // Only this thread's top-level windows are visited. The owner travels through LPARAM, because a
  // capture-less lambda is needed to convert to WNDENUMPROC.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM ownerWindow) -> BOOL {
        if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(ownerWindow) &&
            IsWindowVisible(window)) {
          // Already above the owner to the system, so only showing them again moves them up.
          ShowWindow(window, SW_HIDE);
          ShowWindow(window, SW_SHOWNA);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(owner));
}

}  // namespace

LayeredWindow::LayeredWindow(const std::string& title, int width, int height,
                             WindowProcedure procedure)
    : procedure_(std::move(procedure)) {
  // Without a class, window_ stays null, and every later call does nothing.
  if (RegisterWindowClass(&LayeredWindow::Procedure) == 0) return;
  // The object is passed as the creation parameter, which Procedure stores at WM_NCCREATE. The
  // window starts hidden, at 0,0.
  window_ = CreateWindowExW(WS_EX_LAYERED, kClassName, Wide(title).c_str(), WS_POPUP, 0, 0, width,
                            height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
}

LayeredWindow::~LayeredWindow() {
  if (window_ != nullptr) {
    // Clearing the pointer first sends the messages DestroyWindow produces to DefWindowProcW
    // instead of to an object being torn down.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (memoryDc_ != nullptr) {
    // The DC's original bitmap is selected back, so bitmap_ is no longer selected when it is
    // deleted.
    SelectObject(memoryDc_, previousBitmap_);
    DeleteDC(memoryDc_);
  }
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

LRESULT CALLBACK LayeredWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before WM_NCCREATE find no object and go straight to DefWindowProcW.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<LayeredWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // WM_NCDESTROY is the last message. Clearing window_ makes every method a no-op even if the
  // system destroyed the window.
  if (message == WM_NCDESTROY) {
    self->window_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // The window's messages carry the numbers the component tree speaks already.
  if (self->procedure_(message, wParam, lParam)) return 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

bool LayeredWindow::MakeSurface(int width, int height) {
  // A surface of the same size is reused with its current bits.
  if (bitmap_ != nullptr && width == surfaceWidth_ && height == surfaceHeight_) return true;
  if (memoryDc_ == nullptr) memoryDc_ = CreateCompatibleDC(nullptr);
  if (memoryDc_ == nullptr) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // Top-down rows, as the surface has them.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // The bits belong to the bitmap and stay valid until it is deleted.
  HBITMAP bitmap = CreateDIBSection(memoryDc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return false;
  HGDIOBJ previous = SelectObject(memoryDc_, bitmap);
  // The first bitmap displaces the DC's original, which is kept for the destructor. A later one
  // displaces the old surface, which can then be deleted.
  if (bitmap_ != nullptr) {
    DeleteObject(bitmap_);
  } else {
    previousBitmap_ = previous;
  }
  bitmap_ = bitmap;
  bits_ = static_cast<std::uint8_t*>(bits);
  surfaceWidth_ = width;
  surfaceHeight_ = height;
  return true;
}

void LayeredWindow::Move(const PixelRect& r) {
  if (window_ != nullptr) {
    SetWindowPos(window_, nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void LayeredWindow::Show() {
  if (window_ == nullptr) return;
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
}

void LayeredWindow::Minimize() {
  if (window_ != nullptr) ShowWindow(window_, SW_MINIMIZE);
}

PixelRect LayeredWindow::GetRect() const {
  RECT r{};
  if (window_ != nullptr) GetWindowRect(window_, &r);
  // Without a window, this gives an all-zero rectangle.
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void LayeredWindow::ClientToScreen(std::int32_t& x, std::int32_t& y) const {
  POINT p{x, y};
  if (window_ != nullptr) ::ClientToScreen(window_, &p);
  x = p.x;
  y = p.y;
}

void LayeredWindow::Present(const std::uint8_t* pixels, std::int32_t stride, std::int32_t width,
                            std::int32_t height, const std::vector<PixelRect>& damage) {
  // Empty frames and calls made without a window are ignored.
  if (window_ == nullptr || width <= 0 || height <= 0) return;
  const bool fresh = bitmap_ == nullptr || width != surfaceWidth_ || height != surfaceHeight_;
  if (!MakeSurface(width, height)) return;
  std::vector<PixelRect> rects = ClipRects(damage, width, height);
  // A new surface holds nothing of earlier frames, so it gets the whole frame. An empty damage
  // list also means the whole frame.
  if (fresh || damage.empty()) rects = {{0, 0, width, height}};
  // Pending GDI work on the bitmap must finish before its bits are written directly.
  GdiFlush();
  for (const PixelRect& r : rects) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      // Destination rows are packed at width*4 bytes, since 32-bit rows need no padding. Source
      // rows use the caller's stride.
      std::memcpy(bits_ + (static_cast<std::size_t>(y) * width + r.x) * 4,
                  pixels + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(r.x) * 4,
                  static_cast<std::size_t>(r.width) * 4);
    }
  }
  // The layered window keeps its own copy: the whole surface goes over, per-pixel alpha and all.
  POINT source{0, 0};
  SIZE size{width, height};
  // A constant alpha of 255 with AC_SRC_ALPHA uses each pixel's own alpha, which must be
  // premultiplied.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // The layered window takes its copy at once: the frame is on the screen when the call returns.
  if (UpdateLayeredWindow(window_, nullptr, nullptr, &size, memoryDc_, &source, 0, &blend,
                          ULW_ALPHA) &&
      !framePresented_) {
    // Set only after a successful update, so a failed first present is tried again on the next
    // frame.
    framePresented_ = true;
    RaiseOwnedWindows(window_);
    // The callback is cleared before it runs, so it runs once, even if it calls back in here.
    if (firstFrame_) std::exchange(firstFrame_, nullptr)();
  }
}

void LayeredWindow::BringToFront() {
  if (window_ == nullptr) return;
  if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  SetForegroundWindow(window_);
}

void LayeredWindow::OnFirstFramePresented(std::function<void()> presented) {
  // Runs at once when a frame is already shown. Otherwise only one callback waits, and a second
  // registration replaces the first.
  if (framePresented_) {
    presented();
  } else {
    firstFrame_ = std::move(presented);
  }
}

void LayeredWindow::TakeFocus() {
  if (window_ != nullptr && GetFocus() != window_) SetFocus(window_);
}

void LayeredWindow::SetCursor(Cursor cursor) {
  ::SetCursor(LoadCursorW(nullptr, cursor == Cursor::Hand ? IDC_HAND : IDC_ARROW));
}

bool LayeredWindow::IsControlKeyDown() const {
  // GetKeyState's high bit, a negative value, means the key is down. It gives the state as of the
  // message being handled.
  return GetKeyState(VK_CONTROL) < 0;
}

void LayeredWindow::BeginMove() {
  if (window_ == nullptr) return;
  // The system's own move loop, as a press on a caption starts it.
  ReleaseCapture();
  SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void LayeredWindow::DefaultHandling(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  // DefWindowProcW's result is discarded.
  if (window_ != nullptr) DefWindowProcW(window_, message, wParam, lParam);
}

void LayeredWindow::Send(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (window_ != nullptr) SendMessageW(window_, message, wParam, lParam);
}

std::unique_ptr<WebView> LayeredWindow::CreateWebView() {
  if (window_ == nullptr) return nullptr;
  return BrowserView::Create(window_);
}

}  // namespace platform::win32

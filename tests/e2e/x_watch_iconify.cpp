// Reports the requests to iconify a window that a window manager would act on (ICCCM's
// WM_CHANGE_STATE to IconicState, sent to the root window), since Xvfb runs none and a window's
// own state then never changes. Prints "ready" once it listens, then "iconify <window id>" for each
// request, until it is killed. Usage: x_watch_iconify
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  const Atom changeState = XInternAtom(display, "WM_CHANGE_STATE", False);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ClientMessage && event.xclient.message_type == changeState &&
        event.xclient.data.l[0] == IconicState) {
      std::printf("iconify %lu\n", event.xclient.window);
      std::fflush(stdout);
    }
  }
}

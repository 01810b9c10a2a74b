// Reaches the sign-in page's control host the way tools that know control hosts do: the pop-up
// owned by the launcher window answers WM_ATLGETHOST with its site and WM_ATLGETCONTROL with the
// control. From the site, window.external comes as the control's script engine gets it.
#pragma once

#include "platform/win32/windows_api.h"

#include <exdisp.h>
#include <mshtmhst.h>
#include <ocidl.h>

#include "platform/win32/com_ptr.h"

namespace testing_support {

using platform::win32::ComPtr;

// The visible pop-up that the window owns, or null.
inline HWND OwnedPopup(HWND owner) {
  struct Search {
    HWND owner;
    HWND found;
  } search{owner, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (GetWindow(window, GW_OWNER) != s->owner) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// What the host window answers to the registered message, with a reference of the caller's own.
inline ComPtr<IUnknown> HostAnswer(HWND owner, const wchar_t* message) {
  const HWND popup = OwnedPopup(owner);
  if (popup == nullptr) return {};
  return ComPtr<IUnknown>(
      reinterpret_cast<IUnknown*>(SendMessageW(popup, RegisterWindowMessageW(message), 0, 0)));
}

inline ComPtr<IDispatch> PageExternal(HWND owner) {
  const auto handler =
      HostAnswer(owner, L"WM_ATLGETHOST").As<IDocHostUIHandler>(IID_IDocHostUIHandler);
  ComPtr<IDispatch> external;
  if (handler) handler->GetExternal(external.out());
  return external;
}

// The sink the control raises its DWebBrowserEvents2 on, from the control's connection point.
inline ComPtr<IDispatch> PageEventSink(HWND owner) {
  const auto container = HostAnswer(owner, L"WM_ATLGETCONTROL")
                             .As<IConnectionPointContainer>(IID_IConnectionPointContainer);
  ComPtr<IConnectionPoint> point;
  ComPtr<IEnumConnections> connections;
  if (!container || FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.out())) ||
      FAILED(point->EnumConnections(connections.out()))) {
    return {};
  }
  CONNECTDATA connection{};
  if (connections->Next(1, &connection, nullptr) != S_OK) return {};
  // Wine's control hands the connection out without a reference of its own, so none is released
  // here; on Windows that leaves one reference to the sink for the test's life.
  const ComPtr<IUnknown> sink(connection.pUnk);
  return sink.As<IDispatch>(IID_IDispatch);
}

}  // namespace testing_support

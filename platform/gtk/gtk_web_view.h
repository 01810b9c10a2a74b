// The web page on WebKitGTK: a WebKitWebView inside the launcher window's fixed container.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "platform/web_view.h"

namespace platform::gtk {

// A page put into the fixed container, hidden until shown. Script dialogs are suppressed, requests
// for new windows make no view, and window.external exists in the top-level page only.
std::unique_ptr<WebView> CreateGtkWebView(GtkWidget* fixed);

// Pages made from now on keep their data in folder/data and their cache in folder/cache.
void SetWebDataFolder(const std::string& folder);

}  // namespace platform::gtk

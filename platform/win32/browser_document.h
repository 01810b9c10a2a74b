// Puts a page made of HTML into the browser control's current document (about:blank), as the
// launcher's own pages are shown: the control takes no data URL.
#pragma once

#include "platform/win32/windows_api.h"

#include <exdisp.h>

#include <string>

namespace platform::win32 {

bool WriteDocument(IWebBrowser2& browser, const std::string& html);

}  // namespace platform::win32

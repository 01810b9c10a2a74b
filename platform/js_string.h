// Text put into a script as a JavaScript string literal.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text as a double-quoted JavaScript string literal, safe inside an HTML script element too.
std::string JsString(std::string_view text);

}  // namespace platform

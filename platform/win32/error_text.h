// Failure codes as the support log names them: the number, and what it means in words, so that an
// operator need not look the number up.
#pragma once

#include "platform/win32/windows_api.h"

#include <string>

namespace platform::win32 {

// "error 0x80040154 (class not registered)"; the number alone when the system has no words for it.
std::string ErrorText(HRESULT code);

}  // namespace platform::win32

/*
 * Turns a failure code into a line for the support log: "error 0x" and eight hex digits, then
 * words in parentheses. Words come from the fixed table first and from the system's message tables
 * only when the table lacks the code. When neither has words, the number stands alone.
 */
#include "platform/win32/error_text.h"

#include <urlmon.h>

#include <cstdio>

namespace platform::win32 {
namespace {

// The codes a page's load fails with most, in the words of their documentation: the system's
// message tables lack the browser's own codes, and give the others in the player's language.
struct Known {
  HRESULT code;
  const char* words;
};
constexpr Known kKnown[] = {
    {REGDB_E_CLASSNOTREG, "class not registered: the browser control's HTML engine is missing"},
    {INET_E_INVALID_URL, "the address is not valid"},
    {INET_E_NO_SESSION, "no Internet session"},
    {INET_E_CANNOT_CONNECT, "cannot connect to the server"},
    {INET_E_RESOURCE_NOT_FOUND, "the server or proxy was not found"},
    {INET_E_OBJECT_NOT_FOUND, "the object was not found"},
    {INET_E_DATA_NOT_AVAILABLE, "no data is available"},
    {INET_E_DOWNLOAD_FAILURE, "the download failed"},
    {INET_E_CONNECTION_TIMEOUT, "the connection timed out"},
    {INET_E_SECURITY_PROBLEM, "a security problem"},
    {INET_E_INVALID_CERTIFICATE, "the server's certificate is not valid"},
    {E_ABORT, "aborted"},
    {E_FAIL, "unspecified failure"},
};

// With FORMAT_MESSAGE_ALLOCATE_BUFFER the call stores a LocalAlloc'd buffer's address through the
// pointer it is given, hence &text cast to wchar_t*. Language 0 lets the system pick one. The
// length it returns excludes the terminator.
std::string SystemWords(HRESULT code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return {};
  std::wstring words(text, length);
  LocalFree(text);
  // Trailing line breaks, spaces and full stops are cut so that the words sit neatly inside the
  // parentheses: "Access is denied.\r\n" becomes "Access is denied".
  while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' ||
                            words.back() == L' ' || words.back() == L'.')) {
    words.pop_back();
  }
  return Utf8(words);
}

}  // namespace

std::string ErrorText(HRESULT code) {
  char number[32];
  // Eight upper-case hex digits, zero-padded: code 5 gives "error 0x00000005".
  std::snprintf(number, sizeof number, "error 0x%08lX", static_cast<unsigned long>(code));
  std::string words;
  for (const Known& known : kKnown) {
    if (known.code == code) words = known.words;
  }
  // The system is asked only for codes missing from the table, so the table's English words win
  // over the system's.
  if (words.empty()) words = SystemWords(code);
  return words.empty() ? number : std::string(number) + " (" + words + ")";
}

}  // namespace platform::win32

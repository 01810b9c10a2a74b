/*
 * Loads an HTML string into the control's current document: it resets the document with
 * IPersistStreamInit::InitNew, then loads a memory stream holding the page as UTF-8 bytes. It
 * returns false when any step fails.
 */
#include "platform/win32/browser_document.h"

#include <ocidl.h>
#include <shlwapi.h>

#include "platform/win32/com_ptr.h"

namespace platform::win32 {

bool WriteDocument(IWebBrowser2& browser, const std::string& html) {
  ComPtr<IDispatch> document;
  if (FAILED(browser.get_Document(document.out())) || !document) return false;
  const ComPtr<IPersistStreamInit> persist =
      document.As<IPersistStreamInit>(IID_IPersistStreamInit);
  if (!persist || FAILED(persist->InitNew())) return false;
  // The byte order mark tells the document that the text is UTF-8.
  const std::string bytes = "\xEF\xBB\xBF" + html;
  // SHCreateMemStream returns null when it fails, and the return below checks for that.
  ComPtr<IStream> stream;
  *stream.out() = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                    static_cast<UINT>(bytes.size()));
  return stream && SUCCEEDED(persist->Load(stream.get()));
}

}  // namespace platform::win32

// placeholder, replaced by the GTK backend
#include "platform/backend.h"
namespace platform { std::unique_ptr<Backend> CreateGtkBackend() { return nullptr; } }

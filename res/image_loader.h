// Pictures of the launcher window, decoded from the images built into the executable.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics.h"

// A new image from the built-in resource with this id (low 16 bits) and type ("PNG"); the caller
// owns it. Null when there is no such resource; an image that draws nothing when its bytes do not
// decode.
std::unique_ptr<platform::Image> LoadResourceImage(int id, const std::string& type);

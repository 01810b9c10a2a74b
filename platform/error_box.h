// Where errors reach the player: a box titled "error" with the text and one OK button. Code that
// may have to tell the player something is handed one, rather than the object that owns the window.
#pragma once

#include <string>

namespace platform {

class ErrorBox {
 public:
  virtual ~ErrorBox() = default;
  // Any thread; returns once the player has confirmed the box.
  virtual void Show(const std::string& text) = 0;
};

}  // namespace platform

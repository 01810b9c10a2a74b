// A component with the hand cursor whose clicks reach the listener, with optional pictures for its
// normal, hover, pressed and disabled states drawn over its base image.
#pragma once

#include <memory>
#include <string>

#include "ui/gdiplus_component.h"

class CGdiPlusButton : public CGdiPlusComponent {
 public:
  explicit CGdiPlusButton(const std::string& name);

  // Loads the four state pictures from the program's resources; an id naming no resource leaves
  // that state with the base image alone.
  void SetStateImages(int normalId, int hoverId, int pressedId, int disabledId,
                      const std::string& resourceType);
  void SetStateImages(std::unique_ptr<platform::Image> normal,
                      std::unique_ptr<platform::Image> hover,
                      std::unique_ptr<platform::Image> pressed,
                      std::unique_ptr<platform::Image> disabled);

  void PaintImage(platform::Graphics& g, const Rect& part) override;

 private:
  const platform::Image* StateImage() const;

  std::unique_ptr<platform::Image> normal_;
  std::unique_ptr<platform::Image> hover_;
  std::unique_ptr<platform::Image> pressed_;
  std::unique_ptr<platform::Image> disabled_;
};

// A bar that reveals a fill image from the left in proportion to value / maximum, over its track.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/gdiplus_component.h"

class CGdiPlusProgressBar : public CGdiPlusComponent {
 public:
  explicit CGdiPlusProgressBar(const std::string& name);

  // The fill picture; the track is the base image (SetImage). A missing one leaves only the track.
  void SetProgressImage(int resourceId, const std::string& resourceType);
  void SetProgressImage(std::unique_ptr<platform::Image> image);
  // The value is not adjusted. A maximum of 0 or less shows no fill.
  void SetMaximum(std::int32_t maximum);
  // Values below 0, above the maximum, or equal to the current one are ignored.
  void SetValue(std::int32_t value);
  std::int32_t GetValue() const { return value_; }
  std::int32_t GetMaximum() const { return maximum_; }
  // Pixels of fill from the left edge: value x width / maximum truncated, at most the whole bar.
  std::int32_t FillWidth() const;

  void PaintImage(platform::Graphics& g, const Rect& part) override;

 private:
  std::unique_ptr<platform::Image> fill_;
  std::int32_t maximum_ = 100;
  std::int32_t value_ = 0;
};

/*
 * A single mutex-guarded slot: Post overwrites it and Take empties it. Reports between two Takes
 * collapse to the latest one, and only the first of them asks for a wake.
 */
#include "window/progress_hand_off.h"

bool ProgressHandOff::Post(double fraction) {
  std::lock_guard<std::mutex> guard(lock_);
  const bool wake = !latest_.has_value();
  latest_ = fraction;
  return wake;
}

std::optional<double> ProgressHandOff::Take() {
  std::lock_guard<std::mutex> guard(lock_);
  std::optional<double> taken;
  taken.swap(latest_);
  return taken;
}

bool ProgressHandOff::Pending() const {
  std::lock_guard<std::mutex> guard(lock_);
  return latest_.has_value();
}

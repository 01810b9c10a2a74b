// Download progress, handed from the update worker to the UI thread. The worker only stores the
// latest fraction; the UI thread takes it when it paints its next frame.
#pragma once

#include <mutex>
#include <optional>

class ProgressHandOff {
 public:
  // Stores the fraction. Returns true when the UI thread must be woken: only the first report
  // since the UI last took one wakes it.
  bool Post(double fraction);
  // The latest fraction since the last call, if any.
  std::optional<double> Take();
  bool Pending() const;

 private:
  mutable std::mutex lock_;
  std::optional<double> latest_;
};

// One launcher per folder: the running one listens, and a later one started in the same folder asks
// it to come forward instead of opening a second window. What listens ends with its process, so a
// launcher that crashed never stands in the way of the next.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class HandOverListener {
 public:
  // Listens for the folder on a thread of its own, which runs onRequest once per request. Null when
  // nothing can listen for it.
  static std::unique_ptr<HandOverListener> Start(const std::string& folder,
                                                 std::function<void()> onRequest);
  virtual ~HandOverListener() = default;
};

// Asks the launcher listening for the folder to come forward; false when none of this user's
// processes listens for it.
bool RequestHandOver(const std::string& folder);

}  // namespace platform

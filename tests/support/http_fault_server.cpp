#include "tests/support/http_fault_server.h"

#include <chrono>
#include <stdexcept>

namespace testing_support {

FaultServer::FaultServer(const std::filesystem::path& root)
    : process_(std::make_unique<ServerProcess>(
          std::vector<std::string>{"python3", LAUNCHER_SOURCE_DIR "/tests/support/fault_server.py",
                                   "--root", std::filesystem::absolute(root).string()})) {
  const std::optional<std::string> line = process_->ReadLine(std::chrono::seconds(20));
  if (!line || line->rfind("PORT ", 0) != 0) {
    throw std::runtime_error("fault server did not start");
  }
  port_ = static_cast<std::uint16_t>(std::stoi(line->substr(5)));
}

std::string FaultServer::Url(const std::string& pathAndQuery) const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + pathAndQuery;
}

}  // namespace testing_support

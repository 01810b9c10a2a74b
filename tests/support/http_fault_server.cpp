/*
 * Runs fault_server.py under python3 as a child process, giving it the served root plus a request
 * log and an allowance file inside its own state folder. It then reads the port from the server's
 * first line of output. After startup, Allow and RangeRequests reach the running server only
 * through those two files.
 */
#include "tests/support/http_fault_server.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

// stateDir_ is declared before process_, so the folder already exists when the command line naming
// its files is built.
FaultServer::FaultServer(const std::filesystem::path& root)
    : process_(std::make_unique<ServerProcess>(std::vector<std::string>{
          "python3", LAUNCHER_SOURCE_DIR "/tests/support/fault_server.py", "--root",
          std::filesystem::absolute(root).string(), "--log", (stateDir_ / "ranged.log").string(),
          "--allowance", (stateDir_ / "allowance").string()})) {
  const std::optional<std::string> line = process_->ReadLine(std::chrono::seconds(20));
  // The server must print a line starting with "PORT " within 20 seconds; the number after those
  // five characters is the port.
  if (!line || line->rfind("PORT ", 0) != 0) {
    throw std::runtime_error("fault server did not start");
  }
  port_ = static_cast<std::uint16_t>(std::stoi(line->substr(5)));
}

std::string FaultServer::Url(const std::string& pathAndQuery) const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + pathAndQuery;
}

void FaultServer::Allow(std::uint64_t bytes) const {
  // Renamed into place, so that the server never reads half a number.
  WriteFile(stateDir_ / "allowance.new", std::to_string(bytes));
  std::filesystem::rename(stateDir_ / "allowance.new", stateDir_ / "allowance");
}

std::vector<FaultServer::RangeRequest> FaultServer::RangeRequests() const {
  std::vector<RangeRequest> requests;
  std::ifstream log(stateDir_ / "ranged.log");
  // Each log line holds the target, Range, If-Range and status, separated by tabs.
  for (std::string line; std::getline(log, line);) {
    std::istringstream fields(line);
    RangeRequest request;
    std::string status;
    std::getline(fields, request.target, '\t');
    std::getline(fields, request.range, '\t');
    std::getline(fields, request.ifRange, '\t');
    std::getline(fields, status);
    request.status = std::stoi(status);
    requests.push_back(request);
  }
  return requests;
}

}  // namespace testing_support

// A certificate authority of a test's own and a certificate it signed for 127.0.0.1, made with the
// openssl program into a folder that lives as long as this: for servers that speak HTTPS (and so
// HTTP/2) to a client pointed at that authority.
#pragma once

#include <string>

#include "tests/support/temp_dir.h"

namespace testing_support {

class TestCertificates {
 public:
  // Throws std::runtime_error when openssl fails.
  TestCertificates();

  std::string authority() const { return (folder_ / "ca.pem").string(); }
  std::string certificate() const { return (folder_ / "server.pem").string(); }
  std::string key() const { return (folder_ / "server.key").string(); }

 private:
  TempDir folder_;
};

}  // namespace testing_support

#include "tests/support/test_certificates.h"

#include <chrono>
#include <stdexcept>
#include <vector>

#include "tests/support/http_server_process.h"

namespace testing_support {

namespace {

void Openssl(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"openssl"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // Standard error is captured too, so the failure message carries openssl's own complaints.
  ServerProcess openssl(argv, true);
  const std::string output = openssl.ReadRest(std::chrono::seconds(30));
  // Comparing the optional with 0 also counts a timeout, which has no value, as failure.
  if (openssl.Wait(std::chrono::seconds(5)) != 0) {
    throw std::runtime_error("openssl " + arguments.front() + " failed: " + output);
  }
}

}  // namespace

TestCertificates::TestCertificates() {
  const auto in = [&](const char* name) { return (folder_ / name).string(); };
  WriteFile(folder_ / "server.ext",
            "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
            "extendedKeyUsage=serverAuth\n");
  // A P-256 EC key, stored without a passphrase (-nodes) so a server can load it unattended.
  const std::vector<std::string> newKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                                           "-nodes"};
  std::vector<std::string> authority = {"req", "-x509"};
  authority.insert(authority.end(), newKey.begin(), newKey.end());
  authority.insert(authority.end(), {"-keyout", in("ca.key"), "-out", in("ca.pem"), "-days", "2",
                                     "-subj", "/CN=launcher test authority"});
  Openssl(authority);
  std::vector<std::string> request = {"req"};
  request.insert(request.end(), newKey.begin(), newKey.end());
  request.insert(request.end(),
                 {"-keyout", in("server.key"), "-out", in("server.csr"), "-subj", "/CN=127.0.0.1"});
  Openssl(request);
  // The authority signs the request with serial 1 and two days of validity, adding the extensions
  // from server.ext.
  Openssl({"x509", "-req", "-in", in("server.csr"), "-CA", in("ca.pem"), "-CAkey", in("ca.key"),
           "-set_serial", "1", "-days", "2", "-extfile", in("server.ext"), "-out",
           in("server.pem")});
}

}  // namespace testing_support

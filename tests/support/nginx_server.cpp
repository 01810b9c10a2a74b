/*
 * Starts nginx as a child process on a loopback port, with a configuration written into a TempDir
 * prefix, and reads back what it logged. The constructor builds the configuration text from the
 * options, writes it, starts nginx and waits until the port accepts connections, retrying with a
 * new port when that fails. SentBytes sums response sizes from the access log in the combined
 * format. Requests parses a second, tab-separated log whose format the configuration defines, so
 * the field order there and in Requests must match.
 */
#include "tests/support/nginx_server.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace {

// One process, in the foreground, that writes nothing outside the prefix.
std::string Configuration(const std::filesystem::path& prefix, const std::filesystem::path& root,
                          std::uint16_t port, const NginxServer::Options& options) {
  // Wraps a path under the prefix in double quotes so a folder with spaces stays one nginx
  // argument.
  const auto in = [&](const std::string& name) { return "\"" + (prefix / name).string() + "\""; };
  std::string conf;
  // As root, nginx would otherwise serve as nobody, who cannot read a private temporary folder.
  if (geteuid() == 0) conf += "user root;\n";
  // With no daemon and no master process, nginx stays the one child that ServerProcess started, so
  // Kill and the destructor end it.
  conf += "daemon off;\nmaster_process off;\nworker_processes 1;\n";
  conf += "pid " + in("nginx.pid") + ";\nerror_log " + in("error.log") + " warn;\n";
  conf += "events { worker_connections 64; }\n";
  conf += "http {\n";
  conf += "  access_log " + in("access.log") + ";\n";
  conf +=
      "  log_format ranges escape=none "
      "\"$status\\t$http_range\\t$http_if_range\\t$sent_http_etag\\t$connection\\t$msec\\t"
      "$request_time\\t$http2\";\n";
  // Two access_log lines make nginx write every request to both logs.
  conf += "  access_log " + in("ranges.log") + " ranges;\n";
  // Every kind of temporary file goes under the prefix, not into nginx's built-in folders.
  for (const std::string kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
    conf += "  " + kind + "_temp_path " + in(kind) + ";\n";
  }
  conf += "  types { application/zip zip; text/html html; }\n";
  conf += "  default_type application/octet-stream;\n";
  if (!options.rateLimit.empty()) conf += "  limit_rate " + options.rateLimit + ";\n";
  // max_ranges 0 makes nginx ignore Range headers and answer with the whole file.
  if (!options.ranges) conf += "  max_ranges 0;\n";
  conf += "  sendfile on;\n  tcp_nopush on;\n";
  conf += "  server {\n    listen 127.0.0.1:" + std::to_string(port);
  if (options.certificate.empty()) {
    conf += ";\n";
  } else {
    // With a certificate, HTTP/2 is offered only over TLS, and certificateKey is used as given.
    conf += " ssl http2;\n    ssl_certificate \"" + options.certificate + "\";\n";
    conf += "    ssl_certificate_key \"" + options.certificateKey + "\";\n";
  }
  // absolute keeps root independent of the prefix that -p gives nginx for relative paths.
  conf += "    root \"" + std::filesystem::absolute(root).string() + "\";\n";
  for (const auto& [path, url] : options.proxies) {
    // location = matches only that exact path; proxy_buffering off and postpone_output 0 pass each
    // upstream byte on as soon as it arrives.
    conf += "    location = " + path + " {\n      proxy_pass " + url + ";\n";
    conf += "      proxy_buffering off;\n      postpone_output 0;\n    }\n";
  }
  conf += "  }\n}\n";
  return conf;
}

// Debian installs nginx outside a normal user's PATH.
std::string NginxProgram() {
  return std::filesystem::exists("/usr/sbin/nginx") ? "/usr/sbin/nginx" : "nginx";
}

}  // namespace

NginxServer::NginxServer(const std::filesystem::path& root, const Options& options)
    : scheme_(options.certificate.empty() ? "http" : "https") {
  const std::filesystem::path conf = prefix_ / "nginx.conf";
  const std::filesystem::path errorLog = prefix_ / "error.log";
  // Another program may take the free port between our look and nginx's bind: try again then.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // A given port is reused on every attempt; only port 0 picks a new one each time.
    port_ = options.port != 0 ? options.port : FreeLocalPort();
    // The configuration is rewritten each attempt because it contains the port.
    std::ofstream(conf) << Configuration(prefix_.path(), root, port_, options);
    // -p sets the prefix, -c the configuration and -e the error log used before the configuration
    // is read; assigning a new ServerProcess destroys the one from the previous attempt.
    process_ = std::make_unique<ServerProcess>(std::vector<std::string>{
        NginxProgram(), "-p", prefix_.str() + "/", "-c", conf.string(), "-e", errorLog.string()});
    if (WaitUntilListening(port_, *process_, std::chrono::seconds(10))) return;
    process_->Kill();
  }
  // The error log then holds the last attempt's reason.
  throw std::runtime_error("nginx did not start: " + ReadFile(errorLog));
}

std::uint64_t NginxServer::SentBytes() const {
  std::ifstream log(AccessLog());
  // The combined format: ... "GET /path HTTP/1.1" status bytes "referrer" "agent"
  static const std::regex kStatusAndBytes("\" (\\d{3}) (\\d+) \"");
  std::uint64_t sent = 0;
  std::smatch match;
  for (std::string line; std::getline(log, line);) {
    // The byte count follows the three-digit status and precedes the quoted referrer: a line
    // containing '" 206 1024 "-"' adds 1024.
    if (std::regex_search(line, match, kStatusAndBytes)) sent += std::stoull(match[2]);
  }
  return sent;
}

std::vector<NginxServer::Request> NginxServer::Requests() const {
  std::vector<Request> requests;
  std::ifstream log(prefix_ / "ranges.log");
  for (std::string line; std::getline(log, line);) {
    std::istringstream fields(line);
    Request request;
    std::string status;
    // Fields are read in the order the ranges log_format writes them, separated by tabs; the
    // protocol is the rest of the line.
    std::getline(fields, status, '\t');
    std::getline(fields, request.range, '\t');
    std::getline(fields, request.ifRange, '\t');
    std::getline(fields, request.etag, '\t');
    std::string connection;
    std::string end;
    std::string duration;
    std::getline(fields, connection, '\t');
    std::getline(fields, end, '\t');
    std::getline(fields, duration, '\t');
    std::getline(fields, request.protocol);
    // stoi, stoull and stod throw on a field that is not a number.
    request.status = std::stoi(status);
    request.connection = std::stoull(connection);
    request.end = std::stod(end);
    // $msec is when the line was logged and $request_time the seconds the request took, so start
    // is their difference: end 100.250 and duration 0.200 give start 100.050.
    request.start = request.end - std::stod(duration);
    requests.push_back(request);
  }
  return requests;
}

std::string NginxServer::Url(const std::string& path) const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + "/" + path;
}

}  // namespace testing_support

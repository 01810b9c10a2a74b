// Downloads the client package over HTTP straight into a file.
#pragma once

#include <string>

class IUpdateListener;

enum class DownloadResult {
  kOk,
  kCannotCreate,    // the package file cannot be created or truncated
  kTransferFailed,  // the transfer, or writing what it received, failed
};

// Fetches url into path (created or truncated), reporting progress to the listener. HTTP error
// statuses and redirects are not failures here: their bodies are stored like any other.
DownloadResult DownloadPackage(const std::string& url, const std::string& path,
                               long lowSpeedTimeSeconds, IUpdateListener& listener);

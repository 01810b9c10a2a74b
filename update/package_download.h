// Downloads the client package over HTTP straight into a file.
#pragma once

#include <string>

class IUpdateListener;

enum class DownloadResult {
  kOk,
  kCannotCreate,    // the package file cannot be created or truncated
  kTransferFailed,  // the transfer failed, its status was not 2xx, or what it received could not
                    // be written
};

// Fetches url into path (created or truncated), reporting progress to the listener. Any status
// outside 2xx (error pages and redirects alike) fails the transfer.
DownloadResult DownloadPackage(const std::string& url, const std::string& path,
                               long lowSpeedTimeSeconds, IUpdateListener& listener);

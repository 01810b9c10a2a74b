/*
 * Wraps libcurl's global initialisation with every feature flag set.
 */
#include "update/download_setup.h"

#include <curl/curl.h>

bool SetUpDownloads() {
  return curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
}

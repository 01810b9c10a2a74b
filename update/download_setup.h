// libcurl's process-wide set-up.
#pragma once

// Sets libcurl up for the whole process. It is not thread-safe: call it once, at process start,
// before any thread exists. False when libcurl cannot be set up; no download can work then.
bool SetUpDownloads();

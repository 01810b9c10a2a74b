#include "update/zip_folders.h"

#include "platform/file_system.h"

bool CreateFolderLevels(const std::string& folder) {
  // Most entries land in a folder an earlier entry made; one look settles those.
  if (folder.empty() || platform::IsFolder(folder)) return true;
  const std::size_t last = folder.find_last_of('/');
  // A level that cannot be made is left to the deepest one to report.
  if (last != std::string::npos && last > 0) CreateFolderLevels(folder.substr(0, last));
  return platform::MakeFolder(folder) || platform::IsFolder(folder);
}

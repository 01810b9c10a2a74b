/*
 * Deletes an interrupted update's temporary files from root and from each folder level the
 * entries' folder parts pass through; only regular files that IsReplacementLeftover accepts are
 * removed.
 */
#include "update/replacement_leftovers.h"

#include <set>
#include <string_view>

#include "platform/file_system.h"
#include "platform/whole_files.h"
#include "update/zip_path.h"

namespace {

void RemoveIn(const std::string& folder) {
  for (const std::string& name : platform::ListFolder(folder)) {
    if (!platform::IsReplacementLeftover(name)) continue;
    const std::string path = folder + "/" + name;
    if (platform::KindOf(path) == platform::PathKind::kFile) platform::RemoveFile(path);
  }
}

}  // namespace

void RemoveReplacementLeftovers(const std::string& root, const std::vector<std::string>& names) {
  // Each folder level once, and only those that are folders of their own.
  std::set<std::string> visited;
  RemoveIn(root);
  for (const std::string& name : names) {
    std::string folder = root;
    std::string relative;
    for (const std::string_view level : PathLevels(FolderPart(name))) {
      folder += "/" + std::string(level);
      relative += "/" + std::string(level);
      // The walk down a name stops at its first level that is not a folder, so nothing below that
      // level is listed.
      if (platform::KindOf(folder) != platform::PathKind::kFolder) break;
      // Keyed by the path below root, so a folder shared by many entries is scanned once.
      if (visited.insert(relative).second) RemoveIn(folder);
    }
  }
}

// Extracts every entry of a package, in order, into a folder, exactly as the update worker does.
// Usage: zip_extract_bench PACKAGE FOLDER. Exit code 0 when every entry was extracted.
#include <cstdio>
#include <memory>
#include <string>

#include "update/zip_archive.h"

namespace {

struct ArchiveClose {
  void operator()(ZipHandle* handle) const { ZipArchive::close(handle); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PACKAGE FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[2];
  std::unique_ptr<ZipHandle, ArchiveClose> archive(ZipArchive::open(argv[1], nullptr));
  ZipEntryInfo info;
  if (!archive || ZipArchive::entryInfo(archive.get(), -1, &info) != ZR_OK) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  const std::int32_t count = info.index;
  for (std::int32_t index = 0; index < count; ++index) {
    ZipResult result = ZipArchive::entryInfo(archive.get(), index, &info);
    if (result == ZR_OK) {
      result = ZipArchive::extractEntry(archive.get(), index, folder + "/" + info.name);
    }
    if (result != ZR_OK) {
      std::fprintf(stderr, "entry %d (%s): 0x%08X\n", index, info.name.c_str(), result);
      return 1;
    }
  }
  return 0;
}

/*
 * Opens a file and records its size once, so size() never asks the file again.
 */
#include "update/zip_source.h"

std::unique_ptr<ZipFileSource> ZipFileSource::Open(const std::string& path) {
  std::optional<platform::ReadableFile> file = platform::ReadableFile::Open(path);
  if (!file) return nullptr;
  const std::optional<std::uint64_t> size = file->Size();
  if (!size) return nullptr;
  return std::unique_ptr<ZipFileSource>(new ZipFileSource(std::move(*file), *size));
}

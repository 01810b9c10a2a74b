// An entry's platform attributes and permission bits, from its host system and external attributes.
#pragma once

#include <cstdint>

struct EntryAttributes {
  std::uint32_t attributes = 0;  // kZipAttr* bits
  std::uint32_t unixMode = 0;    // permission bits of entries made on Unix, 0 otherwise
};

// versionMadeBy names the host system in its upper byte.
EntryAttributes MapEntryAttributes(std::uint32_t versionMadeBy, std::uint32_t externalAttributes);

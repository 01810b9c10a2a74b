// SHA-256 by the system's own implementation (OpenSSL's on Linux, CNG on Windows), which uses the
// processor's SHA instructions where it has them.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using Sha256Digest = std::array<unsigned char, 32>;

// The digest of bytes added piece by piece.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Add(const void* data, std::size_t size);
  // The digest of everything added; the object is spent afterwards.
  Sha256Digest Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// 64 lowercase hexadecimal digits.
std::string HexOfDigest(const Sha256Digest& digest);
// Nothing unless the text is exactly 64 hexadecimal digits (either case).
std::optional<Sha256Digest> DigestOfHex(std::string_view hex);
// The digest of a whole file; nothing when it cannot be read.
std::optional<Sha256Digest> DigestOfFile(const std::string& path);

}  // namespace platform

// SHA-256 by CNG, the system's own cryptography.
#include "platform/win32/windows_api.h"

#include <bcrypt.h>

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "platform/sha256.h"

namespace platform {
namespace {

struct CloseProvider {
  void operator()(BCRYPT_ALG_HANDLE provider) const { BCryptCloseAlgorithmProvider(provider, 0); }
};
using Provider = std::unique_ptr<std::remove_pointer_t<BCRYPT_ALG_HANDLE>, CloseProvider>;

// Opening the provider loads and sets up the algorithm, so it is opened once for the process; one
// provider may make hashes on several threads at once.
BCRYPT_ALG_HANDLE Sha256Provider() {
  static const Provider provider = [] {
    BCRYPT_ALG_HANDLE opened = nullptr;
    if (!BCRYPT_SUCCESS(
            BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
      std::abort();
    }
    return Provider(opened);
  }();
  return provider.get();
}

}  // namespace

struct Sha256::State {
  struct Destroy {
    void operator()(BCRYPT_HASH_HANDLE hash) const { BCryptDestroyHash(hash); }
  };
  std::unique_ptr<std::remove_pointer_t<BCRYPT_HASH_HANDLE>, Destroy> hash;
};

// A hash that could not be made or fed would give a wrong digest silently: that is a broken
// process, not a digest that fails to match.
Sha256::Sha256() : state_(std::make_unique<State>()) {
  // No buffer of ours for the hash object: CNG keeps it itself.
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (!BCRYPT_SUCCESS(BCryptCreateHash(Sha256Provider(), &hash, nullptr, 0, nullptr, 0, 0))) {
    std::abort();
  }
  state_->hash.reset(hash);
}

Sha256::~Sha256() = default;

void Sha256::Add(const void* data, std::size_t size) {
  // CNG counts in 32 bits.
  auto* bytes = static_cast<UCHAR*>(const_cast<void*>(data));
  while (size > 0) {
    const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(size, 1UL << 30));
    if (!BCRYPT_SUCCESS(BCryptHashData(state_->hash.get(), bytes, piece, 0))) std::abort();
    bytes += piece;
    size -= piece;
  }
}

Sha256Digest Sha256::Finish() {
  Sha256Digest digest;
  if (!BCRYPT_SUCCESS(BCryptFinishHash(state_->hash.get(), digest.data(),
                                       static_cast<ULONG>(digest.size()), 0))) {
    std::abort();
  }
  return digest;
}

}  // namespace platform

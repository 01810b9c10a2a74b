/*
 * Parses minisign public keys and .minisig files and verifies them with libsodium's Ed25519. A
 * signature file has four lines: an untrusted comment, the base64 of algorithm, key id and
 * signature, a trusted comment, and the base64 global signature. CheckMinisignSignature parses the
 * file and picks the key by id. It verifies the message or its BLAKE2b digest, then the global
 * signature over the signature and the trusted comment.
 */
#include "release/minisign_signature.h"

#include <sodium.h>

#include <algorithm>
#include <string>

namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// Decodes standard base64 of exactly the given size.
template <std::size_t N>
std::optional<std::array<unsigned char, N>> DecodeExactly(std::string_view text) {
  std::array<unsigned char, N + 1> bytes{};
  std::size_t size = 0;
  const char* end = nullptr;
  // end must reach the end of the text, so trailing characters that are not base64 are refused
  // rather than ignored. No ignore set is passed, so blanks inside are not skipped either.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &size, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size() || size != N) {
    return std::nullopt;
  }
  std::array<unsigned char, N> exact;
  std::copy_n(bytes.begin(), N, exact.begin());
  return exact;
}

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The next line without its end (LF or CRLF); false at the end of the text.
bool NextLine(std::string_view& text, std::string_view* line) {
  // Without a newline the rest of the text is the last line. "a\r\nb" yields "a", then "b", then
  // false.
  if (text.empty()) return false;
  const std::size_t end = text.find('\n');
  *line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
  return true;
}

struct SignatureFile {
  std::array<unsigned char, 2> algorithm{};
  std::array<unsigned char, 8> keyId{};
  std::array<unsigned char, 64> signature{};
  std::string_view trustedComment;
  std::array<unsigned char, 64> globalSignature{};
};

std::optional<SignatureFile> ParseSignatureFile(std::string_view text) {
  std::string_view untrusted;
  std::string_view signatureLine;
  std::string_view trusted;
  std::string_view globalLine;
  // Exactly four lines, followed by nothing but blanks. Only the prefixes of the first and third
  // lines are checked.
  if (!NextLine(text, &untrusted) || !untrusted.starts_with(kUntrustedPrefix) ||
      !NextLine(text, &signatureLine) || !NextLine(text, &trusted) ||
      !trusted.starts_with(kTrustedPrefix) || !NextLine(text, &globalLine) || !Trim(text).empty()) {
    return std::nullopt;
  }
  // The 74 bytes are 2 of algorithm, 8 of key id and 64 of signature, split apart below.
  const auto signature = DecodeExactly<74>(Trim(signatureLine));
  const auto global = DecodeExactly<64>(Trim(globalLine));
  if (!signature || !global) return std::nullopt;
  SignatureFile file;
  std::copy_n(signature->begin(), 2, file.algorithm.begin());
  std::copy_n(signature->begin() + 2, 8, file.keyId.begin());
  std::copy_n(signature->begin() + 10, 64, file.signature.begin());
  // The trusted comment is not trimmed, because the global signature covers it byte for byte.
  file.trustedComment = trusted.substr(kTrustedPrefix.size());
  file.globalSignature = *global;
  return file;
}

}  // namespace

std::optional<std::vector<MinisignKey>> ParseMinisignKeys(std::string_view text) {
  std::vector<MinisignKey> keys;
  // Pieces are split on ';'. An empty piece, as in "k1;;k2", fails to decode and refuses the whole
  // text, but a single trailing ';' ends the loop.
  while (!text.empty()) {
    const std::size_t end = text.find(';');
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // The 42 bytes are 'E' 'd', an 8-byte key id and a 32-byte public key.
    const auto bytes = DecodeExactly<42>(line);
    if (!bytes || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') return std::nullopt;
    MinisignKey key;
    std::copy_n(bytes->begin() + 2, 8, key.id.begin());
    std::copy_n(bytes->begin() + 10, 32, key.key.begin());
    keys.push_back(key);
  }
  if (keys.empty()) return std::nullopt;
  return keys;
}

SignatureCheck CheckMinisignSignature(std::string_view message, std::string_view signatureFile,
                                      const std::vector<MinisignKey>& keys) {
  // A libsodium that cannot start counts as a bad signature, so nothing is accepted.
  if (sodium_init() < 0) return SignatureCheck::kBadSignature;
  const std::optional<SignatureFile> file = ParseSignatureFile(signatureFile);
  if (!file) return SignatureCheck::kMalformed;
  // 'ED' means the message was signed through its BLAKE2b-512 digest; 'Ed' means it was signed
  // directly.
  const bool prehashed = file->algorithm[0] == 'E' && file->algorithm[1] == 'D';
  const bool legacy = file->algorithm[0] == 'E' && file->algorithm[1] == 'd';
  if (!prehashed && !legacy) return SignatureCheck::kMalformed;
  // The first key whose 8-byte id matches is used; a later key with the same id is never tried.
  const auto key = std::find_if(keys.begin(), keys.end(),
                                [&](const MinisignKey& k) { return k.id == file->keyId; });
  if (key == keys.end()) return SignatureCheck::kUnknownKey;

  const auto* data = reinterpret_cast<const unsigned char*>(message.data());
  // crypto_generichash_BYTES_MAX is 64, the BLAKE2b-512 size that pre-hashed signatures cover. It
  // is unused for legacy signatures.
  std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
  if (prehashed) {
    crypto_generichash(digest.data(), digest.size(), data, message.size(), nullptr, 0);
  }
  const bool signedMessage =
      prehashed ? crypto_sign_verify_detached(file->signature.data(), digest.data(), digest.size(),
                                              key->key.data()) == 0
                : crypto_sign_verify_detached(file->signature.data(), data, message.size(),
                                              key->key.data()) == 0;
  if (!signedMessage) return SignatureCheck::kBadSignature;
  // The trusted comment is signed together with the signature, so that neither can be swapped.
  std::string global(file->signature.begin(), file->signature.end());
  // Together these are the 64 signature bytes followed by the trusted comment without its prefix.
  global += file->trustedComment;
  if (crypto_sign_verify_detached(file->globalSignature.data(),
                                  reinterpret_cast<const unsigned char*>(global.data()),
                                  global.size(), key->key.data()) != 0) {
    return SignatureCheck::kBadSignature;
  }
  return SignatureCheck::kGood;
}

const char* DescribeSignatureCheck(SignatureCheck check) {
  switch (check) {
    case SignatureCheck::kGood:
      return "good";
    case SignatureCheck::kMalformed:
      return "not a minisign signature";
    case SignatureCheck::kUnknownKey:
      return "made with a key that is not the launcher's";
    case SignatureCheck::kBadSignature:
      return "does not match";
  }
  // Reached only for a value outside the enumerators.
  return "unknown";
}

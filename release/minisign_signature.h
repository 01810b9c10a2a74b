// Signatures in the form the minisign tool writes: Ed25519 over the file, or over its BLAKE2b-512
// digest ("pre-hashed"), plus a signature over the signature and its trusted comment. Checked with
// libsodium.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

struct MinisignKey {
  std::array<unsigned char, 8> id{};
  std::array<unsigned char, 32> key{};
};

// Keys from the base64 lines of minisign .pub files, ';' between them (blanks around each
// ignored). Nothing when any of them is not a key, or there is none.
std::optional<std::vector<MinisignKey>> ParseMinisignKeys(std::string_view text);

enum class SignatureCheck {
  kGood,
  kMalformed,     // not a minisign signature file
  kUnknownKey,    // made with a key that is not one of ours
  kBadSignature,  // the file or the trusted comment is not what was signed
};

// Checks a .minisig file's content against the message with whichever key made it.
SignatureCheck CheckMinisignSignature(std::string_view message, std::string_view signatureFile,
                                      const std::vector<MinisignKey>& keys);

// A few words for the log.
const char* DescribeSignatureCheck(SignatureCheck check);

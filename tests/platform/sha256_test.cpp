#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using platform::HexOfDigest;

const std::string kMillion(1000000, 'a');
const std::string kMillionHex = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";

// The standard's own examples, fed in pieces whose sizes cycle through the list: pieces that
// straddle the 64-byte blocks and end inside one, and empty ones.
TEST(Sha256, DigestsKnownTextsWhateverTheirPieces) {
  struct Case {
    std::string text;
    std::vector<std::size_t> pieces;
    std::string hex;
  } cases[] = {
      {"", {0}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", {3}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abc", {1, 0}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       {7},
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {kMillion, {kMillion.size()}, kMillionHex},
      {kMillion, {1, 63, 64, 65, 0, 4097, 100003}, kMillionHex},
  };
  for (const Case& c : cases) {
    platform::Sha256 sha;
    std::size_t at = 0;
    for (std::size_t i = 0; at < c.text.size() || i == 0; ++i) {
      const std::size_t size = std::min(c.pieces[i % c.pieces.size()], c.text.size() - at);
      sha.Add(c.text.data() + at, size);
      at += size;
    }
    EXPECT_EQ(HexOfDigest(sha.Finish()), c.hex)
        << c.text.size() << " bytes in pieces of " << c.pieces.front() << "...";
  }
}

// A file longer than the reads it takes, and not a whole number of them.
TEST(Sha256, DigestsWholeFiles) {
  const testing_support::TempDir dir;
  testing_support::WriteFile(dir / "million", kMillion);
  testing_support::WriteFile(dir / "empty", "");
  const auto hexOfFile = [&](const std::string& name) {
    const auto digest = platform::DigestOfFile((dir / name).string());
    return digest ? HexOfDigest(*digest) : "none";
  };
  EXPECT_EQ(hexOfFile("million"), kMillionHex);
  EXPECT_EQ(hexOfFile("empty"), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hexOfFile("missing"), "none");
}

TEST(Sha256, ReadsDigestsOnlyFromSixtyFourHexDigits) {
  const std::string hex = kMillionHex;
  std::string upper = hex;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {hex, true},
      {upper, true},
      {hex.substr(1), false},
      {hex + "0", false},
      {"g" + hex.substr(1), false},
      {" " + hex.substr(1), false},
      {"", false},
  };
  for (const Case& c : cases) {
    const auto digest = platform::DigestOfHex(c.text);
    ASSERT_EQ(digest.has_value(), c.valid) << c.text;
    if (digest) {
      EXPECT_EQ(HexOfDigest(*digest), hex) << c.text;
    }
  }
}

}  // namespace

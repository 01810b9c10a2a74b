// The executable's built-in resources: the string table and the PNG images, by integer id.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace res {

// Ids of the string table.
constexpr int kVersion = 1001;
constexpr int kPackageUrl = 1002;
constexpr int kGameRelativePath = 1003;
constexpr int kLoginUrl = 1004;
constexpr int kChannelId = 1005;
// Signed releases: the feed's URL and the public keys it may be signed with (empty: no feed).
constexpr int kReleaseFeedUrl = 1006;
constexpr int kReleasePublicKeys = 1007;

// Ids of the launcher screen's PNG images.
constexpr int kBackgroundImage = 132;
constexpr int kCloseImage = 133;
constexpr int kProgressTrackImage = 134;
constexpr int kProgressFillImage = 135;
constexpr int kMinimizeImage = 136;

// The string with this id, cut at maxChars characters; empty when there is none.
std::string LoadString(int id, std::size_t maxChars = 259);
// The bytes of the resource with this id and type ("PNG" for images, "ICON" for icons); empty when
// there is none.
std::span<const std::uint8_t> FindResource(int id, const std::string& type);

}  // namespace res

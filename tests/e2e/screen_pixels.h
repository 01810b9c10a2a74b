// Reading what the X server shows, and what a picture file holds, through ImageMagick: a decoder
// of its own, so that expected colours do not come from the launcher's drawing code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

// The screen's pixels in a row segment, as 0xRRGGBB.
std::vector<std::uint32_t> ScreenRow(int x, int y, int width);
std::uint32_t ScreenPixel(int x, int y);
// A pixel of a PNG file as 0xAARRGGBB, straight (not premultiplied); 0 when it cannot be read.
std::uint32_t FilePixel(const std::filesystem::path& png, int x, int y);
// Empty when the launcher window whose top-left corner is at this screen point shows its
// background artwork as the picture file has it, at a few points where the artwork is opaque and
// nothing covers it (a dark one of the panel, a purple one of the painting, a gold one in the
// stem of the title's T, narrow enough to show a picture drawn out of place); else what differs.
std::string ArtworkDifference(int windowX, int windowY);

}  // namespace e2e

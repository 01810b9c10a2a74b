/*
 * Checks LoadResourceImage, which finds an image resource by numeric id and type and returns it as
 * a platform::Image, or null when there is none. The tests cover the size of each expected picture
 * and the transparency of the window image outside its content rectangle. They also check that
 * only the id's low 16 bits select a resource, that unknown id and type pairs give null, and that
 * two loads of one id are separate images, so freeing one leaves the other whole.
 */
#include "res/image_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

TEST(LoadResourceImageTest, EveryPictureLoadsAtItsSize) {
  struct Case {
    int id;
    const char* type;
    std::uint32_t width;
    std::uint32_t height;
  };
  const Case cases[] = {
      {131, "PNG", 500, 241},  {132, "PNG", 1340, 800}, {133, "PNG", 38, 37},
      {134, "PNG", 495, 19},   {135, "PNG", 462, 8},    {136, "PNG", 37, 34},
      {107, "ICON", 256, 256}, {108, "ICON", 48, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::unique_ptr<platform::Image> image = LoadResourceImage(c.id, c.type);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->Ok());
    EXPECT_EQ(image->Width(), c.width);
    EXPECT_EQ(image->Height(), c.height);
  }
}

TEST(LoadResourceImageTest, TheWindowImageIsClearOutsideItsContentArea) {
  // Clicks in the margins must fall through the window to what lies below it.
  std::unique_ptr<platform::Image> image = LoadResourceImage(132, "PNG");
  ASSERT_NE(image, nullptr);
  platform::Graphics g(1340, 800);
  ASSERT_TRUE(g.DrawImage(*image, {0, 0, 1340, 800}, {0, 0, 1340, 800}));
  int strayPixels = 0;
  for (int y = 0; y < 800; ++y) {
    for (int x = 0; x < 1340; ++x) {
      // The content rectangle spans x from 52 to 1319 and y from 49 to 781; every pixel outside it
      // must be fully transparent.
      const bool content = x >= 52 && x < 1320 && y >= 49 && y < 782;
      // The top byte of each pixel is read as its alpha.
      if (!content && (g.PixelAt(x, y) >> 24) != 0) ++strayPixels;
    }
  }
  EXPECT_EQ(strayPixels, 0);
  // Behind the page, the buttons and the progress bar the panel is solid.
  for (auto [x, y] : {std::pair{873, 469}, {1249, 186}, {1214, 186}, {874, 409}, {700, 720}}) {
    EXPECT_EQ(g.PixelAt(x, y) >> 24, 0xFFu) << x << "," << y;
  }
}

TEST(LoadResourceImageTest, OnlyTheLow16BitsOfTheIdCount) {
  // 0x7A0000 | 133 still has 133 in its low 16 bits, so it must load the 38-pixel-wide picture of
  // id 133.
  std::unique_ptr<platform::Image> image = LoadResourceImage(0x7A0000 | 133, "PNG");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 38u);
}

TEST(LoadResourceImageTest, AnIdWithoutSuchAResourceGivesNull) {
  EXPECT_EQ(LoadResourceImage(130, "PNG"), nullptr);
  EXPECT_EQ(LoadResourceImage(0, "PNG"), nullptr);
  EXPECT_EQ(LoadResourceImage(-1, "PNG"), nullptr);
  // An id that exists under another type is still not found.
  EXPECT_EQ(LoadResourceImage(133, "ICON"), nullptr);
  EXPECT_EQ(LoadResourceImage(107, "PNG"), nullptr);
}

TEST(LoadResourceImageTest, TwoLoadsOfOneIdAreIndependentImages) {
  std::unique_ptr<platform::Image> first = LoadResourceImage(133, "PNG");
  std::unique_ptr<platform::Image> second = LoadResourceImage(133, "PNG");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
  platform::Graphics before(38, 37);
  ASSERT_TRUE(before.DrawImage(*second, {0, 0, 38, 37}, {0, 0, 38, 37}));
  first.reset();  // dropping one leaves the other whole
  platform::Graphics after(38, 37);
  ASSERT_TRUE(after.DrawImage(*second, {0, 0, 38, 37}, {0, 0, 38, 37}));
  // Stride is the length of a row in bytes, so this compares all 37 rows drawn before and after
  // the first image was freed.
  EXPECT_EQ(std::memcmp(before.Pixels(), after.Pixels(), std::size_t(before.Stride()) * 37), 0);
}

}  // namespace

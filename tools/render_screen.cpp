// Renders the launcher screen's pictures at their places on the 1340 x 800 window, the way the
// component tree paints them, and writes the result as a PNG to look at.
// Usage: render_screen <out.png> [--progress N] [--text STRING] [--page] [--backdrop 0xAARRGGBB]
//   --progress N  the bar at N of 100 (default 100, as before the first progress report)
//   --text S      the status label's text (default "text")
//   --page        a stand-in for the sign-in page over its rectangle
//   --backdrop C  what lies behind the window (default fully transparent)
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "res/image_loader.h"

namespace {

struct Options {
  const char* out = nullptr;
  int progress = 100;
  std::string text = "text";
  bool page = false;
  std::uint32_t backdrop = 0;
};

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--progress") == 0 && hasValue) {
      options.progress = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--text") == 0 && hasValue) {
      options.text = argv[++i];
    } else if (std::strcmp(argv[i], "--backdrop") == 0 && hasValue) {
      options.backdrop = std::uint32_t(std::strtoul(argv[++i], nullptr, 0));
    } else if (std::strcmp(argv[i], "--page") == 0) {
      options.page = true;
    } else if (argv[i][0] != '-' && options.out == nullptr) {
      options.out = argv[i];
    } else {
      return false;
    }
  }
  return options.out != nullptr && options.progress >= 0 && options.progress <= 100;
}

// Draws a picture stretched over a rectangle, as a component with these bounds does.
void Place(platform::Graphics& g, int id, const platform::PixelRect& bounds) {
  std::unique_ptr<platform::Image> image = LoadResourceImage(id, "PNG");
  if (image == nullptr || !image->Ok()) {
    std::fprintf(stderr, "render_screen: image %d missing or undecodable\n", id);
    return;
  }
  const std::int32_t w = std::int32_t(image->Width()), h = std::int32_t(image->Height());
  g.DrawImage(*image, bounds, {0, 0, w, h});
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: render_screen <out.png> [--progress N] [--text STRING] [--page] "
                 "[--backdrop 0xAARRGGBB]\n");
    return 2;
  }
  platform::Graphics g(1340, 800);
  g.Clear(options.backdrop);
  Place(g, 132, {0, 0, 1340, 800});
  Place(g, 133, {1231, 167, 37, 38});
  Place(g, 136, {1196, 167, 37, 34});
  Place(g, 134, {627, 400, 495, 19});
  // The bar stretches its fill over its whole rectangle and shows the left part up to the value.
  if (std::unique_ptr<platform::Image> fill = LoadResourceImage(135, "PNG")) {
    const std::int32_t shown = 462 * options.progress / 100;
    const std::int32_t source = std::int32_t(std::uint32_t(shown) * fill->Width() / 462);
    if (shown > 0) g.DrawImage(*fill, {643, 405, shown, 8}, {0, 0, source, 8});
  }
  g.DrawString(options.text, 627, 410, 495, 30, "宋体", 16,
               platform::kAlignCenter | platform::kLineAlignCenter, 0xFFFFFFFF);
  if (options.page) {
    g.FillRectangle(0xFFF4F5F7, {493, 247, 761, 444});
    g.DrawString("Sign-in page", 493, 247, 761, 444, "DejaVu Sans", 24,
                 platform::kAlignCenter | platform::kLineAlignCenter, 0xFF8A8F99);
  }

  const std::uint8_t* pixels = g.Pixels();
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create_for_data(const_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32,
                                          g.Width(), g.Height(), g.Stride()),
      &cairo_surface_destroy);
  if (cairo_surface_write_to_png(surface.get(), options.out) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "render_screen: cannot write %s\n", options.out);
    return 1;
  }
  return 0;
}

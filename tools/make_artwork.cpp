// Draws the launcher's pictures and writes them as 8-bit RGBA PNG files:
//   <out>/images/131.png ... 136.png and <out>/icons/107.png, 108.png.
// Usage: make_artwork <res folder>   (see tools/README.md)
//
// Sections: drawing helpers; the emblem; the hero art; the window image (132); the buttons (133,
// 136); the progress track and fill (134, 135); the logo card (131); the icons (107, 108).
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- Drawing helpers -------------------------------------------------------------------------

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct PatternDeleter {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
struct GObjectDeleter {
  void operator()(void* o) const { g_object_unref(o); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;
using Pattern = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};

// The palette: slate panel, gold accents, dusk sky.
constexpr Rgb kPanelTop{0.105, 0.120, 0.160};
constexpr Rgb kPanelBottom{0.067, 0.078, 0.106};
constexpr Rgb kWell{0.047, 0.055, 0.078};
constexpr Rgb kGoldLight{1.000, 0.855, 0.520};
constexpr Rgb kGold{0.905, 0.690, 0.330};
constexpr Rgb kGoldDeep{0.760, 0.480, 0.180};
constexpr Rgb kGlyph{0.850, 0.865, 0.900};

void SetRgb(cairo_t* cr, Rgb c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void AddStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

Pattern Linear(double x0, double y0, double x1, double y1) {
  return Pattern(cairo_pattern_create_linear(x0, y0, x1, y1));
}

Pattern Radial(double cx, double cy, double r0, double r1) {
  return Pattern(cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1));
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// A soft shadow under a rounded rectangle: stacked translucent outlines, widest and faintest first.
void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double r, int spread,
                double strength) {
  for (int i = spread; i >= 1; --i) {
    const double t = double(spread - i + 1) / spread;
    RoundedRect(cr, x - i, y - i + 1, w + 2 * i, h + 2 * i, r + i);
    cairo_set_source_rgba(cr, 0, 0, 0, strength * t * t / spread * 2);
    cairo_fill(cr);
  }
}

// A small deterministic generator, so the artwork comes out the same on every run.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed) {}
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) / double(1u << 24);
  }

 private:
  std::uint32_t state_;
};

struct TextStyle {
  const char* family;
  double pixelSize;
  PangoWeight weight = PANGO_WEIGHT_NORMAL;
  double letterSpacing = 0;  // pixels
};

std::unique_ptr<PangoLayout, GObjectDeleter> MakeLayout(cairo_t* cr, const std::string& text,
                                                        const TextStyle& style) {
  std::unique_ptr<PangoLayout, GObjectDeleter> layout(pango_cairo_create_layout(cr));
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, style.family);
  pango_font_description_set_absolute_size(font, style.pixelSize * PANGO_SCALE);
  pango_font_description_set_weight(font, style.weight);
  pango_layout_set_font_description(layout.get(), font);
  pango_font_description_free(font);
  PangoAttrList* attrs = pango_attr_list_new();
  pango_attr_list_insert(attrs,
                         pango_attr_letter_spacing_new(int(style.letterSpacing * PANGO_SCALE)));
  pango_layout_set_attributes(layout.get(), attrs);
  pango_attr_list_unref(attrs);
  pango_layout_set_text(layout.get(), text.c_str(), -1);
  return layout;
}

// Ink extents of a layout, in pixels relative to its origin.
PangoRectangle InkOf(PangoLayout* layout) {
  PangoRectangle ink;
  pango_layout_get_pixel_extents(layout, &ink, nullptr);
  return ink;
}

// Adds the text's outline to the path with its ink box's left edge at x and vertical middle at cy.
PangoRectangle TextPath(cairo_t* cr, const std::string& text, const TextStyle& style, double x,
                        double cy) {
  auto layout = MakeLayout(cr, text, style);
  const PangoRectangle ink = InkOf(layout.get());
  cairo_move_to(cr, x - ink.x, cy - ink.y - ink.height / 2.0);
  pango_cairo_layout_path(cr, layout.get());
  return {int(x), int(cy - ink.height / 2.0), ink.width, ink.height};
}

// ---- The emblem: a gold tower with a lit window inside a ring ----------------------------------

// Draws the emblem centred on (cx, cy), size pixels across.
void Emblem(cairo_t* cr, double cx, double cy, double size, double alpha = 1.0) {
  cairo_save(cr);
  cairo_translate(cr, cx - size / 2, cy - size / 2);
  cairo_scale(cr, size / 100.0, size / 100.0);

  Pattern gold = Linear(0, 0, 0, 100);
  AddStop(gold.get(), 0, kGoldLight, alpha);
  AddStop(gold.get(), 0.55, kGold, alpha);
  AddStop(gold.get(), 1, kGoldDeep, alpha);

  // Ring.
  cairo_new_path(cr);
  cairo_arc(cr, 50, 50, 46, 0, 2 * kPi);
  cairo_set_line_width(cr, 4.5);
  cairo_set_source(cr, gold.get());
  cairo_stroke(cr);

  // Tower: pointed roof with a pennant, body, plinth; all well inside the ring.
  cairo_new_path(cr);
  cairo_move_to(cr, 50, 16);
  cairo_line_to(cr, 65, 36);
  cairo_line_to(cr, 35, 36);
  cairo_close_path(cr);
  cairo_move_to(cr, 49.2, 17);
  cairo_line_to(cr, 49.2, 10);
  cairo_line_to(cr, 58, 12.5);
  cairo_line_to(cr, 50.8, 15);
  cairo_line_to(cr, 50.8, 17);
  cairo_close_path(cr);
  cairo_rectangle(cr, 38, 37, 24, 38);
  cairo_rectangle(cr, 32, 75, 36, 7);
  cairo_set_source(cr, gold.get());
  cairo_fill(cr);

  // Arched window, lit.
  cairo_new_path(cr);
  cairo_move_to(cr, 45, 63);
  cairo_line_to(cr, 45, 51);
  cairo_arc(cr, 50, 51, 5, kPi, 2 * kPi);
  cairo_line_to(cr, 55, 63);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 0.10, 0.08, 0.06, alpha);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 1.0, 0.78, 0.38, 0.35 * alpha);
  cairo_fill(cr);

  // The tarn under the tower.
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 37, 88);
  cairo_line_to(cr, 63, 88);
  cairo_set_source(cr, gold.get());
  cairo_stroke(cr);
  cairo_restore(cr);
}

// ---- The hero art: a tarn at dusk below the town's towers ---------------------------------------

struct Peak {
  double at;      // fraction of the width
  double height;  // pixels above the base line
};

// A mountain ridge: straight flanks between the peaks, broken up by midpoint displacement.
// Returns the ridge's y at every pixel column.
std::vector<double> Ridge(int width, double base, const std::vector<Peak>& peaks, double roughness,
                          std::uint32_t seed) {
  int size = 1;
  while (size < width) size *= 2;
  std::vector<double> noise(std::size_t(size) + 1, 0);
  Random random(seed);
  double amplitude = roughness;
  for (int step = size; step > 1; step /= 2) {
    for (int i = 0; i < size; i += step) {
      const std::size_t mid = std::size_t(i + step / 2);
      noise[mid] = (noise[std::size_t(i)] + noise[std::size_t(i + step)]) / 2 +
                   (random.Next() - 0.5) * amplitude;
    }
    amplitude *= 0.6;
  }
  std::vector<double> heights(std::size_t(width) + 1);
  for (int i = 0; i <= width; ++i) {
    double top = 0;
    for (const Peak& p : peaks) {
      // Each peak falls away at about 40 degrees on both sides.
      top = std::max(top, p.height - std::abs(i - p.at * width) * 0.85);
    }
    heights[std::size_t(i)] = base - top + noise[std::size_t(i)];
  }
  return heights;
}

void FillRidge(cairo_t* cr, double x, double bottom, const std::vector<double>& heights,
               cairo_pattern_t* source) {
  cairo_new_path(cr);
  cairo_move_to(cr, x, bottom);
  for (std::size_t i = 0; i < heights.size(); ++i) cairo_line_to(cr, x + double(i), heights[i]);
  cairo_line_to(cr, x + double(heights.size() - 1), bottom);
  cairo_close_path(cr);
  cairo_set_source(cr, source);
  cairo_fill(cr);
}

// A town tower silhouette standing on groundY: body, pointed or crenellated top, lit windows.
void Tower(cairo_t* cr, double x, double groundY, double w, double h, bool pointed, Rgb colour,
           Random& random) {
  SetRgb(cr, colour);
  cairo_rectangle(cr, x, groundY - h, w, h);
  cairo_fill(cr);
  if (pointed) {
    cairo_move_to(cr, x - 2, groundY - h);
    cairo_line_to(cr, x + w / 2, groundY - h - w * 1.3);
    cairo_line_to(cr, x + w + 2, groundY - h);
    cairo_close_path(cr);
  } else {
    const int teeth = 3;
    const double tooth = w / (2 * teeth - 1);
    for (int i = 0; i < teeth; ++i)
      cairo_rectangle(cr, x + 2 * i * tooth, groundY - h - 4, tooth, 4);
  }
  cairo_fill(cr);
  for (double wy = groundY - h + 8; wy < groundY - 8; wy += 11) {
    if (random.Next() < 0.45) continue;
    cairo_rectangle(cr, x + w / 2 - 1.5, wy, 3, 4.5);
    cairo_set_source_rgba(cr, 1.0, 0.80, 0.42, 0.55 + 0.45 * random.Next());
    cairo_fill(cr);
  }
}

// The art's corners are as nearly square as the page's beside it.
constexpr double kArtCornerRadius = 3;

void HeroArt(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  RoundedRect(cr, x, y, w, h, kArtCornerRadius);
  cairo_clip(cr);

  // Sky: night blue overhead, a warm band low over the hills.
  Pattern sky = Linear(0, y, 0, y + h);
  AddStop(sky.get(), 0.00, {0.043, 0.063, 0.125});
  AddStop(sky.get(), 0.30, {0.110, 0.118, 0.235});
  AddStop(sky.get(), 0.45, {0.300, 0.205, 0.320});
  AddStop(sky.get(), 0.56, {0.700, 0.400, 0.310});
  AddStop(sky.get(), 0.64, {0.930, 0.620, 0.360});
  cairo_set_source(cr, sky.get());
  cairo_paint(cr);

  Random random(7);
  for (int i = 0; i < 140; ++i) {
    const double sx = x + random.Next() * w;
    const double sy = y + std::pow(random.Next(), 1.6) * h * 0.55;
    const double size = random.Next() < 0.1 ? 1.4 : 0.8;
    const double fade = 1.0 - (sy - y) / (h * 0.6);
    cairo_arc(cr, sx, sy, size, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 0.97, 0.9, (0.25 + 0.6 * random.Next()) * fade);
    cairo_fill(cr);
  }

  // Moon with its halo.
  const double mx = x + w * 0.73, my = y + h * 0.20;
  Pattern halo = Radial(mx, my, 10, 90);
  AddStop(halo.get(), 0, {1.0, 0.92, 0.75}, 0.28);
  AddStop(halo.get(), 1, {1.0, 0.92, 0.75}, 0.0);
  cairo_set_source(cr, halo.get());
  cairo_paint(cr);
  // A crescent: the disc, with an offset disc taken out of it.
  cairo_push_group(cr);
  cairo_arc(cr, mx, my, 21, 0, 2 * kPi);
  SetRgb(cr, {0.985, 0.935, 0.810});
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  cairo_arc(cr, mx + 9, my - 6, 18, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_fill(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);

  // Three ranges, the farther paler in the haze.
  const int width = int(std::ceil(w));
  const double horizon = y + h * 0.70;
  const struct {
    double base;
    std::vector<Peak> peaks;
    double rough;
    Rgb top, bottom;
    std::uint32_t seed;
  } ranges[] = {
      {horizon - 40,
       {{0.12, 120}, {0.42, 175}, {0.58, 120}, {0.86, 140}},
       60,
       {0.300, 0.250, 0.380},
       {0.420, 0.300, 0.380},
       11},
      {horizon - 10,
       {{0.02, 95}, {0.28, 80}, {0.70, 105}, {0.98, 70}},
       44,
       {0.180, 0.160, 0.265},
       {0.210, 0.170, 0.260},
       23},
      {horizon + 4,
       {{0.2, 22}, {0.55, 30}, {0.9, 18}},
       10,
       {0.100, 0.098, 0.160},
       {0.080, 0.078, 0.125},
       5},
  };
  for (const auto& range : ranges) {
    Pattern fill = Linear(0, range.base - 180, 0, horizon + 20);
    AddStop(fill.get(), 0, range.top);
    AddStop(fill.get(), 1, range.bottom);
    FillRidge(cr, x, y + h, Ridge(width, range.base, range.peaks, range.rough, range.seed),
              fill.get());
    // Warm haze in the valleys, over each range but the nearest.
    Pattern haze = Linear(0, range.base - 70, 0, range.base + 10);
    AddStop(haze.get(), 0, {1.0, 0.62, 0.42}, 0.0);
    AddStop(haze.get(), 1, {1.0, 0.62, 0.42}, 0.16);
    cairo_rectangle(cr, x, range.base - 70, w, 80);
    cairo_set_source(cr, haze.get());
    cairo_fill(cr);
  }

  // The town on the near shore.
  const Rgb town{0.058, 0.058, 0.095};
  Random lights(3);
  const double shore = horizon + 14;
  const struct {
    double dx, w, h;
    bool pointed;
  } towers[] = {{0.10, 16, 34, false}, {0.17, 22, 62, true},  {0.255, 14, 40, false},
                {0.31, 26, 92, true},  {0.40, 18, 50, false}, {0.46, 14, 30, true},
                {0.60, 20, 44, false}, {0.67, 16, 70, true},  {0.74, 24, 38, false}};
  for (const auto& t : towers) Tower(cr, x + w * t.dx, shore, t.w, t.h, t.pointed, town, lights);
  SetRgb(cr, town);
  cairo_move_to(cr, x, shore + 6);
  cairo_curve_to(cr, x + w * 0.3, shore - 12, x + w * 0.6, shore - 6, x + w * 0.85, shore + 4);
  cairo_line_to(cr, x + w * 0.85, shore + 8);
  cairo_line_to(cr, x, shore + 8);
  cairo_close_path(cr);
  cairo_fill(cr);

  // The tarn: dark water mirroring the warm sky, with streaks of light.
  Pattern water = Linear(0, shore + 6, 0, y + h);
  AddStop(water.get(), 0, {0.300, 0.200, 0.250});
  AddStop(water.get(), 0.25, {0.120, 0.110, 0.190});
  AddStop(water.get(), 1, {0.040, 0.048, 0.085});
  cairo_rectangle(cr, x, shore + 6, w, y + h - shore - 6);
  cairo_set_source(cr, water.get());
  cairo_fill(cr);
  // The moon's path on the water: a soft column of light broken into short glints.
  cairo_save(cr);
  cairo_rectangle(cr, x, shore + 6, w, y + h - shore - 6);
  cairo_clip(cr);
  cairo_translate(cr, mx, shore + 6);
  cairo_scale(cr, 0.35, 1.0);
  Pattern path = Radial(0, 0, 0, 150);
  AddStop(path.get(), 0, {1.0, 0.86, 0.62}, 0.22);
  AddStop(path.get(), 1, {1.0, 0.86, 0.62}, 0.0);
  cairo_set_source(cr, path.get());
  cairo_paint(cr);
  cairo_restore(cr);
  Random glints(19);
  for (int i = 0; i < 16; ++i) {
    const double depth = glints.Next();
    const double gy = shore + 12 + depth * (y + h - shore - 50);
    const double gw = (4 + glints.Next() * 18) * (1 - 0.5 * depth);
    const double gx = mx - gw / 2 + (glints.Next() - 0.5) * 36;
    RoundedRect(cr, gx, gy, gw, 1.5, 0.75);
    cairo_set_source_rgba(cr, 1.0, 0.88, 0.66, (0.35 + 0.35 * glints.Next()) * (1 - depth));
    cairo_fill(cr);
  }

  // Mist over the shore, and a fade into the panel at the bottom.
  Pattern mist = Linear(0, shore - 30, 0, shore + 20);
  AddStop(mist.get(), 0, {0.85, 0.70, 0.70}, 0.0);
  AddStop(mist.get(), 0.6, {0.85, 0.70, 0.70}, 0.10);
  AddStop(mist.get(), 1, {0.85, 0.70, 0.70}, 0.0);
  cairo_rectangle(cr, x, shore - 30, w, 50);
  cairo_set_source(cr, mist.get());
  cairo_fill(cr);
  Pattern fade = Linear(0, y + h - 90, 0, y + h);
  AddStop(fade.get(), 0, kPanelBottom, 0.0);
  AddStop(fade.get(), 1, kPanelBottom, 0.85);
  cairo_rectangle(cr, x, y + h - 90, w, 90);
  cairo_set_source(cr, fade.get());
  cairo_fill(cr);

  cairo_restore(cr);

  // A hairline frame keeps the art crisp against the panel.
  RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, kArtCornerRadius);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.09);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// ---- The window image (132) ---------------------------------------------------------------------

// Window geometry: the page, the buttons and the progress bar sit at fixed places on the image.
constexpr double kPanelX = 58, kPanelY = 124, kPanelW = 1256, kPanelH = 616, kPanelR = 18;
constexpr double kPageX = 493, kPageY = 247, kPageW = 761, kPageH = 444;
constexpr double kArtX = 100, kArtW = 361;

void GoldRule(cairo_t* cr, double x0, double x1, double y, double alpha) {
  Pattern rule = Linear(x0, 0, x1, 0);
  AddStop(rule.get(), 0, kGold, 0);
  AddStop(rule.get(), 0.15, kGold, alpha);
  AddStop(rule.get(), 0.85, kGold, alpha);
  AddStop(rule.get(), 1, kGold, 0);
  cairo_rectangle(cr, x0, y, x1 - x0, 1);
  cairo_set_source(cr, rule.get());
  cairo_fill(cr);
}

// The progress bar's fixed place: the track's groove and the label under it, centred on x 874.
constexpr double kBarCentreX = 874.5, kBarY = 409;

// A faint skyline along the well's floor, so the progress display stands above a horizon rather
// than in the upper part of an empty box.
void WellSkyline(cairo_t* cr) {
  const double ground = kPageY + kPageH;
  const Rgb stone{0.085, 0.094, 0.128};
  struct T {
    double dx, w, h;
    bool pointed;
  };
  const T towers[] = {{0.30, 16, 46, false},  {0.345, 12, 30, true}, {0.40, 20, 70, true},
                      {0.445, 14, 38, false}, {0.50, 24, 96, true},  {0.55, 14, 44, false},
                      {0.595, 18, 62, true},  {0.64, 12, 34, false}, {0.685, 16, 50, true}};
  Random lights(23);
  for (const T& t : towers) {
    Tower(cr, kPageX + kPageW * t.dx - t.w / 2, ground, t.w, t.h, t.pointed, stone, lights);
  }
  // The town fades into the dark towards the sides and the floor.
  Pattern sides = Linear(kPageX, 0, kPageX + kPageW, 0);
  AddStop(sides.get(), 0.15, kWell, 1.0);
  AddStop(sides.get(), 0.40, kWell, 0.0);
  AddStop(sides.get(), 0.60, kWell, 0.0);
  AddStop(sides.get(), 0.85, kWell, 1.0);
  cairo_rectangle(cr, kPageX, ground - 140, kPageW, 140);
  cairo_set_source(cr, sides.get());
  cairo_fill(cr);
  Pattern floor = Linear(0, ground - 140, 0, ground);
  AddStop(floor.get(), 0, {0.035, 0.041, 0.060}, 0.0);
  AddStop(floor.get(), 0.55, {0.035, 0.041, 0.060}, 0.35);
  AddStop(floor.get(), 1, {0.035, 0.041, 0.060}, 0.8);
  cairo_rectangle(cr, kPageX, ground - 140, kPageW, 140);
  cairo_set_source(cr, floor.get());
  cairo_fill(cr);
}

// The recess the page sits in, exactly its size: the page's square corners meet the recess's own,
// and a soft shadow and a hairline set it into the panel. Without the page it holds the progress
// display: the emblem above the bar, a hint below the label, the town on the horizon.
void ProgressWell(cairo_t* cr) {
  SoftShadow(cr, kPageX, kPageY, kPageW, kPageH, 3, 5, 0.40);
  Pattern well = Linear(0, kPageY, 0, kPageY + kPageH);
  AddStop(well.get(), 0, kWell);
  AddStop(well.get(), 1, {0.035, 0.041, 0.060});
  cairo_rectangle(cr, kPageX, kPageY, kPageW, kPageH);
  cairo_set_source(cr, well.get());
  cairo_fill(cr);

  cairo_save(cr);
  cairo_rectangle(cr, kPageX, kPageY, kPageW, kPageH);
  cairo_clip(cr);
  Pattern glow = Radial(kBarCentreX, kBarY, 0, 300);
  AddStop(glow.get(), 0, kGold, 0.07);
  AddStop(glow.get(), 1, kGold, 0.0);
  cairo_set_source(cr, glow.get());
  cairo_paint(cr);
  WellSkyline(cr);
  cairo_restore(cr);

  Emblem(cr, kBarCentreX, 330, 84, 0.75);
  GoldRule(cr, kBarCentreX - 120, kBarCentreX + 120, 460.5, 0.35);
  const TextStyle hint{"WenQuanYi Micro Hei", 14, PANGO_WEIGHT_NORMAL, 1.0};
  auto layout = MakeLayout(cr, "更新完成后将自动进入游戏", hint);
  const PangoRectangle ink = InkOf(layout.get());
  cairo_new_path(cr);
  TextPath(cr, "更新完成后将自动进入游戏", hint, kBarCentreX - ink.width / 2.0, 482);
  SetRgb(cr, {0.560, 0.600, 0.680});
  cairo_fill(cr);

  // The hairline outside the page's edge: a page of any colour meets the panel cleanly.
  cairo_rectangle(cr, kPageX - 0.5, kPageY - 0.5, kPageW + 1, kPageH + 1);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void WindowImage(cairo_t* cr) {
  // Shadow within the allowed area (x 52 to 1320, y 49 to 782); beyond it everything stays clear.
  SoftShadow(cr, kPanelX, kPanelY, kPanelW, kPanelH, kPanelR, 6, 0.55);

  Pattern body = Linear(0, kPanelY, 0, kPanelY + kPanelH);
  AddStop(body.get(), 0, kPanelTop);
  AddStop(body.get(), 1, kPanelBottom);
  RoundedRect(cr, kPanelX, kPanelY, kPanelW, kPanelH, kPanelR);
  cairo_set_source(cr, body.get());
  cairo_fill(cr);

  // A faint warm glow behind the title, top left.
  cairo_save(cr);
  RoundedRect(cr, kPanelX, kPanelY, kPanelW, kPanelH, kPanelR);
  cairo_clip(cr);
  Pattern glow = Radial(kArtX + 120, kPanelY + 40, 0, 520);
  AddStop(glow.get(), 0, kGold, 0.09);
  AddStop(glow.get(), 1, kGold, 0.0);
  cairo_set_source(cr, glow.get());
  cairo_paint(cr);
  cairo_restore(cr);

  // Edges: a bright hairline on top, a dark one around.
  RoundedRect(cr, kPanelX + 0.5, kPanelY + 0.5, kPanelW - 1, kPanelH - 1, kPanelR);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  RoundedRect(cr, kPanelX + 1.5, kPanelY + 1.5, kPanelW - 3, kPanelH - 3, kPanelR - 1);
  Pattern rim = Linear(0, kPanelY, 0, kPanelY + 120);
  AddStop(rim.get(), 0, {1, 1, 1}, 0.14);
  AddStop(rim.get(), 1, {1, 1, 1}, 0.03);
  cairo_set_source(cr, rim.get());
  cairo_stroke(cr);

  // Header: emblem and title, centred on the buttons' middle row (y 186).
  const double headerMid = 186;
  Emblem(cr, kArtX + 24, headerMid, 48);
  const TextStyle title{"DejaVu Serif", 40, PANGO_WEIGHT_BOLD, 1.5};
  cairo_new_path(cr);
  TextPath(cr, "Tarnwick", title, kArtX + 64, headerMid + 2);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_fill(cr);
  TextPath(cr, "Tarnwick", title, kArtX + 64, headerMid);
  Pattern titleGold = Linear(0, headerMid - 22, 0, headerMid + 20);
  AddStop(titleGold.get(), 0, kGoldLight);
  AddStop(titleGold.get(), 0.6, kGold);
  AddStop(titleGold.get(), 1, kGoldDeep);
  cairo_set_source(cr, titleGold.get());
  cairo_fill(cr);

  GoldRule(cr, kArtX - 10, kPageX + kPageW + 12, 228.5, 0.30);

  // Hero art in the left column, level with the page.
  HeroArt(cr, kArtX, kPageY, kArtW, kPageH);

  ProgressWell(cr);

  // Footer under the page and the art.
  GoldRule(cr, kArtX - 10, kPageX + kPageW + 12, kPageY + kPageH + 16.5, 0.12);
}

// ---- The buttons (133 close, 136 minimise) ------------------------------------------------------

void ButtonDisc(cairo_t* cr, double cx, double cy) {
  cairo_arc(cr, cx, cy, 14, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.13);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void CloseGlyph(cairo_t* cr) {
  const double cx = 19, cy = 18.5, arm = 5.5;
  ButtonDisc(cr, cx, cy);
  cairo_move_to(cr, cx - arm, cy - arm);
  cairo_line_to(cr, cx + arm, cy + arm);
  cairo_move_to(cr, cx + arm, cy - arm);
  cairo_line_to(cr, cx - arm, cy + arm);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 2);
  SetRgb(cr, kGlyph);
  cairo_stroke(cr);
}

void MinimiseGlyph(cairo_t* cr) {
  // Centred two pixels low, so that on screen it shares the close glyph's middle row.
  const double cx = 18.5, cy = 19, arm = 6;
  ButtonDisc(cr, cx, cy);
  cairo_move_to(cr, cx - arm, cy);
  cairo_line_to(cr, cx + arm, cy);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 2);
  SetRgb(cr, kGlyph);
  cairo_stroke(cr);
}

// ---- The progress track (134) and fill (135) ----------------------------------------------------

void ProgressTrack(cairo_t* cr) {
  // The fill lies at x 16 to 478, y 5 to 13 of the track; the groove holds it with a pixel around,
  // so that the status label below it stands clear.
  const double x = 13, y = 4, w = 469, h = 10;
  RoundedRect(cr, x, y, w, h, h / 2);
  Pattern groove = Linear(0, y, 0, y + h);
  AddStop(groove.get(), 0, {0.010, 0.012, 0.020});
  AddStop(groove.get(), 1, {0.090, 0.100, 0.130});
  cairo_set_source(cr, groove.get());
  cairo_fill(cr);
  RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, (h - 1) / 2);
  Pattern edge = Linear(0, y, 0, y + h);
  AddStop(edge.get(), 0, {0, 0, 0}, 0.6);
  AddStop(edge.get(), 1, {1, 1, 1}, 0.10);
  cairo_set_source(cr, edge.get());
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void ProgressFill(cairo_t* cr) {
  RoundedRect(cr, 0, 0, 462, 8, 4);
  Pattern gold = Linear(0, 0, 462, 0);
  AddStop(gold.get(), 0, {0.930, 0.520, 0.180});
  AddStop(gold.get(), 0.55, kGold);
  AddStop(gold.get(), 1, kGoldLight);
  cairo_set_source(cr, gold.get());
  cairo_fill_preserve(cr);
  Pattern shine = Linear(0, 0, 0, 8);
  AddStop(shine.get(), 0, {1, 1, 1}, 0.45);
  AddStop(shine.get(), 0.5, {1, 1, 1}, 0.08);
  AddStop(shine.get(), 1, {1, 1, 1}, 0.0);
  cairo_set_source(cr, shine.get());
  cairo_fill(cr);
}

// ---- The logo card (131) ------------------------------------------------------------------------

void LogoCard(cairo_t* cr) {
  const double w = 500, h = 241;
  SoftShadow(cr, 6, 6, w - 12, h - 12, 16, 5, 0.5);
  RoundedRect(cr, 6, 6, w - 12, h - 12, 16);
  Pattern body = Linear(0, 0, 0, h);
  AddStop(body.get(), 0, kPanelTop);
  AddStop(body.get(), 1, kPanelBottom);
  cairo_set_source(cr, body.get());
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  Emblem(cr, 101, h / 2, 120);
  cairo_new_path(cr);
  TextPath(cr, "Tarnwick", {"DejaVu Serif", 52, PANGO_WEIGHT_BOLD, 1.5}, 179, h / 2);
  Pattern gold = Linear(0, h / 2 - 28, 0, h / 2 + 26);
  AddStop(gold.get(), 0, kGoldLight);
  AddStop(gold.get(), 1, kGoldDeep);
  cairo_set_source(cr, gold.get());
  cairo_fill(cr);
}

// ---- The icons (107 large, 108 small) -----------------------------------------------------------

void Icon(cairo_t* cr, double size) {
  const double inset = size / 32, r = size * 0.22;
  RoundedRect(cr, inset, inset, size - 2 * inset, size - 2 * inset, r);
  Pattern body = Linear(0, 0, 0, size);
  AddStop(body.get(), 0, {0.150, 0.165, 0.225});
  AddStop(body.get(), 1, {0.060, 0.068, 0.098});
  cairo_set_source(cr, body.get());
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, kGold.r, kGold.g, kGold.b, 0.55);
  cairo_set_line_width(cr, std::max(1.0, size / 64));
  cairo_stroke(cr);
  Emblem(cr, size / 2, size / 2, size * 0.74);
}

// ---- Output -------------------------------------------------------------------------------------

template <typename Draw>
bool Write(const std::filesystem::path& file, int width, int height, Draw draw) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  Context cr(cairo_create(surface.get()));
  draw(cr.get());
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_write_to_png(surface.get(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "make_artwork: cannot write %s\n", file.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_artwork <res folder>\n");
    return 2;
  }
  const std::filesystem::path res = argv[1];
  const std::filesystem::path images = res / "images", icons = res / "icons";
  std::filesystem::create_directories(images);
  std::filesystem::create_directories(icons);
  bool ok = true;
  ok &= Write(images / "131.png", 500, 241, LogoCard);
  ok &= Write(images / "132.png", 1340, 800, WindowImage);
  ok &= Write(images / "133.png", 38, 37, CloseGlyph);
  ok &= Write(images / "134.png", 495, 19, ProgressTrack);
  ok &= Write(images / "135.png", 462, 8, ProgressFill);
  ok &= Write(images / "136.png", 37, 34, MinimiseGlyph);
  ok &= Write(icons / "107.png", 256, 256, [](cairo_t* cr) { Icon(cr, 256); });
  ok &= Write(icons / "108.png", 48, 48, [](cairo_t* cr) { Icon(cr, 48); });
  return ok ? 0 : 1;
}

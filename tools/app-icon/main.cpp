// app-icon SIDE...: draws the app's icon into icons/quorvel-SIDE.png. It is a Q that winks.
#include <filesystem>
#include <memory>
#include <numbers>

#include <cairo.h>
#include <fmt/format.h>

#include "app/kit/theme.h"

namespace {

// Lengths are hundredths of the icon's side, from its centre, y down. Angles run clockwise.
constexpr double Turn = 2 * std::numbers::pi;
constexpr Color Glow = Rgb(0xB06BFF);
constexpr Color Deep = Rgb(0x4F3DE8);

// Stroking also clears the path, so the next shape starts without a line from this one. The width
// is in icon units, as the scale is in force.
void Stroke(cairo_t* cairo, double width) {
  cairo_set_line_width(cairo, width);
  cairo_stroke(cairo);
}

void DrawTile(cairo_t* cairo) {
  constexpr double Half = 47, Radius = 22, Inner = Half - Radius;
  double angle = 0;
  // Each arc turns one rounded corner, and cairo joins it to the one before with a straight side.
  // The first runs from (47, 25) to (25, 47), the second starts at (-25, 47), and the fill closes
  // the last side.
  for (const Vec2& corner : {Vec2(1, 1), Vec2(-1, 1), Vec2(-1, -1), Vec2(1, -1)}) {
    cairo_arc(cairo, corner.x * Inner, corner.y * Inner, Radius, angle, angle + Turn / 4);
    angle += Turn / 4;
  }
  cairo_pattern_t* sheen = cairo_pattern_create_linear(-Half, -Half, Half, Half);
  for (const auto& [at, color] : {std::pair(0.0, Glow), {0.55, Theme::Accent}, {1.0, Deep}}) {
    cairo_pattern_add_color_stop_rgb(sheen, at, color.r, color.g, color.b);
  }
  cairo_set_source(cairo, sheen);
  cairo_fill(cairo);
  cairo_pattern_destroy(sheen);
}

void DrawFace(cairo_t* cairo) {
  cairo_set_source_rgb(cairo, 1, 1, 1);
  cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);

  cairo_arc(cairo, 0, -1, 28, 0, Turn);  // The Q
  // The tail starts on the ring, which passes through about (19.8, 18.8) on the diagonal. Moving
  // there first keeps it from being joined to the circle's end.
  cairo_move_to(cairo, 20, 19);
  cairo_line_to(cairo, 30, 29);
  Stroke(cairo, 7.5);

  // With y down, a quarter turn points to the bottom, so this arc sags. The wink is centred on
  // three quarters and arches up.
  cairo_arc(cairo, 0, -1, 14, 0.08 * Turn, 0.42 * Turn);  // The smile
  Stroke(cairo, 5.5);

  cairo_move_to(cairo, -9.5, -10.5);  // The open eye
  cairo_line_to(cairo, -9.5, -7);
  Stroke(cairo, 7);

  cairo_arc(cairo, 9, -4.5, 5.5, 0.58 * Turn, 0.92 * Turn);  // The wink
  Stroke(cairo, 4.5);
}

void WriteIcon(int side) {
  const std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side), cairo_surface_destroy);
  cairo_t* cairo = cairo_create(surface.get());
  // The origin moves to the centre before the scale applies, so the shift is in pixels. At a side
  // of 512, one unit is then 5.12 pixels.
  cairo_translate(cairo, side / 2.0, side / 2.0);
  cairo_scale(cairo, side / 100.0, side / 100.0);
  DrawTile(cairo);
  DrawFace(cairo);
  cairo_destroy(cairo);

  const std::string file = fmt::format("icons/quorvel-{}.png", side);
  // A surface that cairo could not create is noticed here too: drawing on it does nothing, and
  // writing returns its error.
  if (cairo_surface_write_to_png(surface.get(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("Cannot write " + file);
  }
}

}  // namespace

int main(int argc, char** argv) try {
  std::filesystem::create_directories("icons");
  // An argument that is no number throws and ends the run, but icons written before it stay.
  for (const char* side : std::span(argv, argc).subspan(1)) WriteIcon(std::stoi(side));
} catch (const std::exception& error) {
  fmt::print(stderr, "app-icon: {}\n", error.what());
  return 1;
}

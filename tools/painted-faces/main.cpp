// painted-faces: paints the two made-up people of the starter content into portraits/, and one of
// them again with the mouth wide open into portraits/faces/, where the faces that the look of the
// head is judged on are. They are drawn in soft light, with the proportions of a real face, so that
// the face finder sees them.
#include <array>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>

#include <cairo.h>
#include <fmt/format.h>

#include "platform/base/types.h"

namespace {

// Lengths are pixels of the portrait, y down.
constexpr int Width = 480, Height = 600;
constexpr double Turn = 2 * std::numbers::pi;

// A colour with channels from 0 to 1, as cairo takes them. Neither method clamps its result; Mix
// gives this colour at 0 and the other at 1.
struct Rgb {
  double r, g, b;

  Rgb Times(double k) const { return {r * k, g * k, b * k}; }
  Rgb Mix(const Rgb& other, double t) const {
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t};
  }
};

// Splits 0xRRGGBB into fractions: 0xB9805A becomes 185, 128 and 90, each over 255, or about 0.73,
// 0.50 and 0.35.
constexpr Rgb Hex(std::uint32_t rgb) {
  return {(rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

enum class Hair { Curls, Bob };

// The table below fills this by position, and seven neighbours share the type Rgb, so a new or
// moved field would shift the colours without an error from the compiler.
struct Person {
  const char* file;
  Rgb skin, hair, iris, lips, shirt, groundTop, groundBottom;
  Hair hairStyle;
  bool freckles;
  double gape = 0;  ///< How far apart the lips are, with the jaw dropped as far.
};

// clang-format off
const Person People[] = {
  {"portraits/painted_sunny.png", Hex(0xB9805A), Hex(0x241812), Hex(0x5A3A22), Hex(0xA4524E),
   Hex(0xE8B54A), Hex(0x7FB7C9), Hex(0x3E6F8A), Hair::Curls, false},
  {"portraits/painted_robin.png", Hex(0xF0C8AA), Hex(0xB5582A), Hex(0x4E7A5C), Hex(0xC8646A),
   Hex(0x5A7FC4), Hex(0xE7D9B8), Hex(0xB79C72), Hair::Bob,   true},
  {"portraits/faces/painted_sunny_open_mouth.png", Hex(0xB9805A), Hex(0x241812), Hex(0x5A3A22),
   Hex(0xA4524E), Hex(0xE8B54A), Hex(0x7FB7C9), Hex(0x3E6F8A), Hair::Curls, false, 46},
};
// clang-format on

// Where the features sit: a face of average proportions, seen from the front.
constexpr double CentreX = 240;
// EyeGap runs from the middle of the face to the middle of one eye, so the eyes sit at x 190 and
// 290.
constexpr double EyeY = 288, EyeGap = 50, EyeHalfWidth = 23, EyeHalfHeight = 10;
constexpr double BrowY = 258;
constexpr double NoseY = 352;
constexpr double MouthY = 392, MouthHalfWidth = 36;
constexpr double ChinY = 448;
constexpr double FaceHalfWidth = 104;

// Only Outline takes such points and adds CentreX itself. The other helpers expect x from the left
// edge of the picture.
struct Point {
  double x, y;  ///< x from the middle of the face
};

/// A closed outline of Bézier curves, each given by its two control points and its end.
void Outline(cairo_t* cairo, Point start, std::initializer_list<std::array<Point, 3>> curves) {
  cairo_move_to(cairo, CentreX + start.x, start.y);
  for (const auto& [first, second, end] : curves) {
    cairo_curve_to(cairo, CentreX + first.x, first.y, CentreX + second.x, second.y, CentreX + end.x,
                   end.y);
  }
  cairo_close_path(cairo);
}

// Filling uses up the current path, as Stroke does too. A shape that is needed twice must
// therefore be built twice, and the next shape starts from an empty path.
void Fill(cairo_t* cairo, const Rgb& color, double alpha = 1) {
  cairo_set_source_rgba(cairo, color.r, color.g, color.b, alpha);
  cairo_fill(cairo);
}

void Stroke(cairo_t* cairo, const Rgb& color, double width, double alpha = 1) {
  cairo_set_source_rgba(cairo, color.r, color.g, color.b, alpha);
  cairo_set_line_width(cairo, width);
  cairo_stroke(cairo);
}

// Only adds the ellipse to the path; the caller fills it. The path should be empty before, because
// cairo_arc draws a line from a current point to its start. Restoring the scale leaves the path as
// it is, since cairo keeps paths apart from the saved state.
void Ellipse(cairo_t* cairo, double x, double y, double rx, double ry) {
  cairo_save(cairo);
  cairo_translate(cairo, x, y);
  cairo_scale(cairo, rx, ry);
  cairo_arc(cairo, 0, 0, 1, 0, Turn);
  cairo_restore(cairo);
}

/// A soft spot of colour that fades out at its edge.
void Glow(cairo_t* cairo, double x, double y, double rx, double ry, const Rgb& color,
          double alpha) {
  // The gradient is made for a unit circle and stretched with it, so it reaches zero exactly at
  // the rim of the ellipse. Both stops have the same colour, and only the opacity falls.
  cairo_save(cairo);
  cairo_translate(cairo, x, y);
  cairo_scale(cairo, rx, ry);
  cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(glow, 0, color.r, color.g, color.b, alpha);
  cairo_pattern_add_color_stop_rgba(glow, 1, color.r, color.g, color.b, 0);
  cairo_set_source(cairo, glow);
  cairo_arc(cairo, 0, 0, 1, 0, Turn);
  cairo_fill(cairo);
  // The context holds its own reference to the pattern while it is the source, so this gives up
  // just the one from its creation.
  cairo_pattern_destroy(glow);
  cairo_restore(cairo);
}

/// The outline of the face, from the temples round the chin, which a gaping mouth lowers.
void FaceOutline(cairo_t* cairo, const Person& person) {
  // Only the points near the chin follow the gape; the temples and cheeks stay. With a gape of 46
  // the chin moves from 448 to 494. The curve itself stays about 5 above that value, because its
  // control points only pull it down.
  const double top = 170, chin = ChinY + person.gape;
  cairo_move_to(cairo, CentreX - FaceHalfWidth + 4, top + 60);
  cairo_curve_to(cairo, CentreX - FaceHalfWidth - 4, EyeY + 40, CentreX - FaceHalfWidth + 10,
                 MouthY - 10, CentreX - 62, chin - 26);
  cairo_curve_to(cairo, CentreX - 36, chin + 2, CentreX + 36, chin + 2, CentreX + 62, chin - 26);
  cairo_curve_to(cairo, CentreX + FaceHalfWidth - 10, MouthY - 10, CentreX + FaceHalfWidth + 4,
                 EyeY + 40, CentreX + FaceHalfWidth - 4, top + 60);
  cairo_curve_to(cairo, CentreX + FaceHalfWidth - 14, top - 10, CentreX - FaceHalfWidth + 14,
                 top - 10, CentreX - FaceHalfWidth + 4, top + 60);
  cairo_close_path(cairo);
}

// Covers the whole surface, so it has to be painted before everything else. The glow lies right of
// the middle, on the side from which the skin is lit too.
void PaintGround(cairo_t* cairo, const Person& person) {
  cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, 0, Height);
  cairo_pattern_add_color_stop_rgb(ground, 0, person.groundTop.r, person.groundTop.g,
                                   person.groundTop.b);
  cairo_pattern_add_color_stop_rgb(ground, 1, person.groundBottom.r, person.groundBottom.g,
                                   person.groundBottom.b);
  cairo_set_source(cairo, ground);
  cairo_paint(cairo);
  cairo_pattern_destroy(ground);
  Glow(cairo, CentreX + 60, 200, 300, 260, Hex(0xFFFFFF), 0.25);
}

void PaintShoulders(cairo_t* cairo, const Person& person) {
  // The neck, shaded below the jaw.
  cairo_move_to(cairo, CentreX - 52, ChinY - 50);
  // The neck starts well above the chin, where the face will cover it, and ends at 530, below the
  // lowest point of the neckline at 521, so that no ground shows between skin and shirt.
  cairo_line_to(cairo, CentreX - 58, 530);
  cairo_line_to(cairo, CentreX + 58, 530);
  cairo_line_to(cairo, CentreX + 52, ChinY - 50);
  cairo_close_path(cairo);
  Fill(cairo, person.skin.Times(0.9));
  // The shadow follows the dropped jaw, from y 456 with a closed mouth to 502 with a gape of 46.
  // The shirt, painted next, hides what falls below the neckline.
  Glow(cairo, CentreX, ChinY + person.gape + 8, 70, 34, person.skin.Times(0.55), 0.8);

  cairo_move_to(cairo, 0, Height);
  cairo_curve_to(cairo, 10, 540, 60, 508, CentreX - 58, 500);
  cairo_curve_to(cairo, CentreX - 30, 528, CentreX + 30, 528, CentreX + 58, 500);
  cairo_curve_to(cairo, Width - 60, 508, Width - 10, 540, Width, Height);
  cairo_close_path(cairo);
  Fill(cairo, person.shirt);
  // The same curve as the neckline of the shirt, drawn again as a collar. The two have to be
  // changed together.
  cairo_move_to(cairo, CentreX - 58, 500);
  cairo_curve_to(cairo, CentreX - 30, 528, CentreX + 30, 528, CentreX + 58, 500);
  Stroke(cairo, person.shirt.Times(0.7), 6);
}

void PaintHairBehind(cairo_t* cairo, const Person& person) {
  if (person.hairStyle == Hair::Curls) {
    // A halo of curls round the crown, over a mass that the curls make darker inside.
    Ellipse(cairo, CentreX, 214, 136, 110);
    Fill(cairo, person.hair);
    // A fixed seed gives the same curls in each run of the program. One more or one fewer draw
    // would shift the curls that come after it.
    std::mt19937 chance(3);
    std::uniform_real_distribution<double> jitter(-1, 1);
    const Rgb sheen = person.hair.Mix(Hex(0xFFFFFF), 0.14);
    for (int ring = 0; ring < 2; ++ring) {
      for (int i = 0; i <= 22; ++i) {
        // Runs from 0.46 to 1.04 of a turn: from a little below the middle on the left, over the
        // top at i = 11, to a little below the middle on the right.
        const double angle = Turn * (0.46 + 0.58 * i / 22.0);
        // The second ring lies 22 further in and is painted over the first, with smaller and
        // slightly lighter curls.
        const double rx = 132 - 22 * ring, ry = 108 - 22 * ring;
        const double x = CentreX + rx * std::cos(angle) + 4 * jitter(chance);
        const double y = 214 + ry * std::sin(angle) + 4 * jitter(chance);
        cairo_arc(cairo, x, y, 24 - 3 * ring + 3 * jitter(chance), 0, Turn);
        Fill(cairo, ring == 0 ? person.hair : person.hair.Mix(sheen, 0.6));
      }
    }
    return;
  }
  // The back of a bob, rounded over the crown.
  Outline(cairo, {-132, 300},
          {{{{-140, 110}, {140, 110}, {132, 300}}},
           {{{136, 380}, {134, 440}, {112, 474}}},
           {{{60, 480}, {-60, 480}, {-112, 474}}},
           {{{-134, 440}, {-136, 380}, {-132, 300}}}});
  // Darker than the hair in front, which keeps the full colour, so that the back recedes behind
  // the neck and face.
  Fill(cairo, person.hair.Times(0.72));
}

void PaintEars(cairo_t* cairo, const Person& person) {
  for (const double side : {-1.0, 1.0}) {
    // The ears come before the skin, so the face hides their inner edge: they start 92 from the
    // middle, where the face is about 100 wide on each side.
    Ellipse(cairo, CentreX + side * (FaceHalfWidth + 2), EyeY + 26, 14, 30);
    Fill(cairo, person.skin.Times(0.92));
    Ellipse(cairo, CentreX + side * (FaceHalfWidth + 4), EyeY + 26, 6, 18);
    Fill(cairo, person.skin.Times(0.72), 0.8);
  }
}

void PaintSkin(cairo_t* cairo, const Person& person) {
  FaceOutline(cairo, person);
  // The inner circle sits 14 to the right of the outer one, which puts the brightest skin off the
  // middle. The skin's own colour is reached at 0.6 of the way and the shade towards the rim.
  cairo_pattern_t* light = cairo_pattern_create_radial(CentreX + 14, EyeY + 10, 20, CentreX,
                                                       EyeY + 20, FaceHalfWidth * 1.5);
  const Rgb lit = person.skin.Mix(Hex(0xFFFFFF), 0.12), shade = person.skin.Times(0.7);
  cairo_pattern_add_color_stop_rgb(light, 0, lit.r, lit.g, lit.b);
  cairo_pattern_add_color_stop_rgb(light, 0.6, person.skin.r, person.skin.g, person.skin.b);
  cairo_pattern_add_color_stop_rgb(light, 1, shade.r, shade.g, shade.b);
  cairo_set_source(cairo, light);
  // Keeps the outline in place, so that it can serve as the clip below.
  cairo_fill_preserve(cairo);
  cairo_pattern_destroy(light);

  // A clip can only be narrowed, so the state is saved first and restored to lift it. Without the
  // clip, the glow of the cheeks would spill over the edge of the face.
  cairo_save(cairo);
  cairo_clip(cairo);
  const Rgb dark = person.skin.Times(0.55);
  // The sockets of the eyes, the sides of the nose and the shadow under the lower lip.
  for (const double side : {-1.0, 1.0}) {
    Glow(cairo, CentreX + side * EyeGap, EyeY - 4, 40, 26, dark, 0.45);
    Glow(cairo, CentreX + side * 13, EyeY + 34, 9, 40, dark, 0.35);
    Glow(cairo, CentreX + side * 66, MouthY - 12, 34, 40, Hex(0xE0605A), 0.12);  // The cheeks
  }
  Glow(cairo, CentreX, NoseY + 10, 26, 10, dark, 0.55);
  // Moves down with the lower lip, from y 420 to 466 with a gape of 46, while the shadow under the
  // nose stays.
  Glow(cairo, CentreX, MouthY + person.gape + 28, 30, 10, dark, 0.35);
  Glow(cairo, CentreX, EyeY + 18, 10, 44, lit.Mix(Hex(0xFFFFFF), 0.3), 0.35);  // The bridge
  cairo_restore(cairo);
  // The clip has used up the path, and restoring the state does not bring it back. The edge is
  // drawn after the glows so that they do not tint it.
  FaceOutline(cairo, person);
  Stroke(cairo, shade.Times(0.85), 2, 0.7);
}

void PaintFreckles(cairo_t* cairo, const Person& person) {
  if (!person.freckles) return;
  // Seeded like the curls, so the freckles keep their places from run to run.
  std::mt19937 chance(7);
  std::uniform_real_distribution<double> spread(-1, 1);
  for (int i = 0; i < 46; ++i) {
    // Takes the sides in turn, 23 freckles each. They lie 16 to 64 from the middle and between y
    // 324 and 352, with a radius from 0.8 to 2.4.
    const double side = i % 2 ? 1 : -1;
    const double x = CentreX + side * (40 + 24 * spread(chance)),
                 y = NoseY - 14 + 14 * spread(chance);
    cairo_arc(cairo, x, y, 1.6 + 0.8 * spread(chance), 0, Turn);
    Fill(cairo, person.skin.Times(0.62), 0.55);
  }
}

// `side` only moves the eye and does not mirror it. Both eyes thus have the same slant, and the
// highlight is right of the pupil in both, as one light from that side would make it.
void PaintEye(cairo_t* cairo, const Person& person, double side) {
  const double x = CentreX + side * EyeGap, y = EyeY;
  const auto almond = [&](double grow) {
    cairo_move_to(cairo, x - EyeHalfWidth - grow, y + 1);
    cairo_curve_to(cairo, x - 10, y - EyeHalfHeight * 1.6 - grow, x + 12,
                   y - EyeHalfHeight * 1.5 - grow, x + EyeHalfWidth + grow, y);
    cairo_curve_to(cairo, x + 10, y + EyeHalfHeight * 1.1 + grow, x - 10,
                   y + EyeHalfHeight * 1.1 + grow, x - EyeHalfWidth - grow, y + 1);
    cairo_close_path(cairo);
  };
  almond(0);
  Fill(cairo, Hex(0xF4EFEA));
  // The clip lets the lids cut the iris: it reaches 9.5 below the middle of the eye, the lower lid
  // only about 8.4. The outline is built again because filling the white used it up.
  cairo_save(cairo);
  almond(0);
  cairo_clip(cairo);
  cairo_arc(cairo, x, y - 1, 10.5, 0, Turn);
  Fill(cairo, person.iris);
  cairo_arc(cairo, x, y - 1, 10.5, 0, Turn);
  Stroke(cairo, person.iris.Times(0.5), 1.5);
  cairo_arc(cairo, x, y - 1, 5, 0, Turn);
  Fill(cairo, Hex(0x0E0A08));
  cairo_arc(cairo, x + 3.5, y - 5, 2.6, 0, Turn);
  Fill(cairo, Hex(0xFFFFFF), 0.9);
  Glow(cairo, x, y - 10, 26, 8, Hex(0x000000), 0.35);  // The lid's shadow on the eye
  // From here on the strokes may leave the eye, as the lashes and the creases do.
  cairo_restore(cairo);

  // The lash line, thick on top, and the crease above it.
  cairo_move_to(cairo, x - EyeHalfWidth - 2, y + 2);
  cairo_curve_to(cairo, x - 10, y - EyeHalfHeight * 1.6, x + 12, y - EyeHalfHeight * 1.5,
                 x + EyeHalfWidth + 3, y - 1);
  Stroke(cairo, Hex(0x1A1210), 3.5);
  cairo_move_to(cairo, x - EyeHalfWidth + 2, y - 10);
  cairo_curve_to(cairo, x - 8, y - 22, x + 12, y - 21, x + EyeHalfWidth + 2, y - 8);
  Stroke(cairo, person.skin.Times(0.6), 1.6, 0.8);
  cairo_move_to(cairo, x - EyeHalfWidth + 4, y + 5);
  cairo_curve_to(cairo, x - 8, y + 12, x + 10, y + 12, x + EyeHalfWidth - 2, y + 4);
  Stroke(cairo, person.skin.Times(0.6), 1.2, 0.6);
}

// Here `side` does mirror the shape. The upper edge runs outwards and the lower one back, from a
// thickness of 7 at the nose to a point at the temple.
void PaintBrow(cairo_t* cairo, const Person& person, double side) {
  const double inner = CentreX + side * 22, outer = CentreX + side * 80;
  cairo_move_to(cairo, inner, BrowY + 6);
  cairo_curve_to(cairo, CentreX + side * 40, BrowY - 8, CentreX + side * 62, BrowY - 10, outer,
                 BrowY + 4);
  cairo_curve_to(cairo, CentreX + side * 62, BrowY - 2, CentreX + side * 40, BrowY + 2, inner,
                 BrowY + 13);
  cairo_close_path(cairo);
  Fill(cairo, person.hair.Times(0.75));
}

void PaintNose(cairo_t* cairo, const Person& person) {
  const Rgb shade = person.skin.Times(0.55);
  cairo_move_to(cairo, CentreX - 20, NoseY);
  cairo_curve_to(cairo, CentreX - 24, NoseY + 10, CentreX - 12, NoseY + 12, CentreX - 6, NoseY + 8);
  // Starts a second piece of the same path, so one stroke draws both wings of the nose without a
  // line between them.
  cairo_move_to(cairo, CentreX + 20, NoseY);
  cairo_curve_to(cairo, CentreX + 24, NoseY + 10, CentreX + 12, NoseY + 12, CentreX + 6, NoseY + 8);
  Stroke(cairo, shade, 3);
  for (const double side : {-1.0, 1.0}) {
    Ellipse(cairo, CentreX + side * 10, NoseY + 6, 5, 3);
    Fill(cairo, shade.Times(0.6), 0.8);
  }
  Glow(cairo, CentreX, NoseY - 6, 10, 8, person.skin.Mix(Hex(0xFFFFFF), 0.4), 0.6);
}

/// A mouth open as wide as `person.gape`: the upper lip where it was, the lower one and the corners
/// brought down with the jaw, and the upper teeth, the tips of the lower ones and the tongue in the
/// dark between them.
void PaintOpenMouth(cairo_t* cairo, const Person& person) {
  const double x = CentreX, y = MouthY, half = MouthHalfWidth - 4;
  // With a gape of 46 the lower lip drops from 392 to 438, and the corners, which follow by only
  // 0.35 of that, to about 408.
  const double corner = y + 0.35 * person.gape, low = y + person.gape;
  // The two edges continue from the current point: the upper one from the left corner to the
  // right, the lower one back. They must be called in this order after a move to the left corner.
  const auto upperEdge = [&] {
    cairo_curve_to(cairo, x - 18, y + 2, x + 18, y + 2, x + half, corner);
  };
  const auto lowerEdge = [&] {
    cairo_curve_to(cairo, x + 22, low + 2, x - 22, low + 2, x - half, corner);
  };
  cairo_move_to(cairo, x - half, corner);
  upperEdge();
  lowerEdge();
  Fill(cairo, Hex(0x2A0E0E));

  // What follows is cut to the opening, so the teeth can start behind the lips without their
  // hidden ends being worked out.
  cairo_save(cairo);
  cairo_move_to(cairo, x - half, corner);
  upperEdge();
  lowerEdge();
  cairo_clip(cairo);
  Glow(cairo, x, low - 6, 26, 10, person.lips.Mix(Hex(0xE08080), 0.3), 0.9);  // The tongue
  // From the middle outwards, each smaller and further in the dark than the one before.
  constexpr std::array<double, 4> Widths{8, 7, 7, 6}, Lengths{18, 17, 15.5, 13};
  for (const double side : {-1.0, 1.0}) {
    double from = 0;
    for (std::size_t i = 0; i < Widths.size(); ++i) {
      // `from` is the distance already filled on this side. The second tooth, 7 wide after one of
      // 8, goes from 225 to 232 on the left and from 248 to 255 on the right. The inset of 0.5
      // leaves a dark gap between neighbours.
      const double left = side < 0 ? x - from - Widths[i] : x + from;
      cairo_new_path(cairo);
      // Starts above the edge of the lip, which cuts it. With a gape of 46 the middle tooth spans
      // 386 to 404 and the lip ends near 397.5, so about 6 of its 18 show.
      cairo_rectangle(cairo, left + 0.5, y - 6, Widths[i] - 1, Lengths[i]);
      Fill(cairo, Hex(0xEEE6D8).Times(1 - 0.07 * static_cast<double>(i)));
      // The middle ones start at 429 with a gape of 46, and the lower lip begins near 432, so just
      // the tips look out.
      cairo_rectangle(cairo, left + 0.5, low - 9 + static_cast<double>(i), Widths[i] - 1.5, 12);
      Fill(cairo, Hex(0xDCD2C2).Times(1 - 0.07 * static_cast<double>(i)));
      from += Widths[i];
    }
  }
  Glow(cairo, x, y + 3, half + 6, 4, Hex(0x000000), 0.3);  // The upper lip's shadow
  // The lips are painted without the clip, as they lie around the opening and not in it.
  cairo_restore(cairo);

  cairo_new_path(cairo);
  cairo_move_to(cairo, x - half - 2, corner);
  cairo_curve_to(cairo, x - 24, y - 10, x - 10, y - 14, x, y - 9);
  cairo_curve_to(cairo, x + 10, y - 14, x + 24, y - 10, x + half + 2, corner);
  cairo_line_to(cairo, x + half, corner);
  // The upper edge of the opening, run backwards with the same control points, so that lip and
  // dark meet without a gap. A change to one has to be made to both; the lower lip repeats the
  // lower edge in the same way.
  cairo_curve_to(cairo, x + 18, y + 2, x - 18, y + 2, x - half, corner);
  cairo_close_path(cairo);
  Fill(cairo, person.lips.Times(0.85));
  cairo_move_to(cairo, x - half - 2, corner);
  cairo_line_to(cairo, x - half, corner);
  cairo_curve_to(cairo, x - 22, low + 2, x + 22, low + 2, x + half, corner);
  cairo_line_to(cairo, x + half + 2, corner);
  cairo_curve_to(cairo, x + 22, low + 20, x - 22, low + 20, x - half - 2, corner);
  cairo_close_path(cairo);
  Fill(cairo, person.lips);
  Glow(cairo, x, low + 10, 12, 4, Hex(0xFFFFFF), 0.3);
}

void PaintMouth(cairo_t* cairo, const Person& person) {
  // A gape of 0, the default in Person, gives the closed mouth.
  if (person.gape > 0) {
    PaintOpenMouth(cairo, person);
    return;
  }
  const double x = CentreX, y = MouthY;
  // The upper lip with its bow, then the fuller lower lip, in a gentle smile.
  cairo_move_to(cairo, x - MouthHalfWidth, y);
  cairo_curve_to(cairo, x - 24, y - 10, x - 10, y - 14, x, y - 9);
  cairo_curve_to(cairo, x + 10, y - 14, x + 24, y - 10, x + MouthHalfWidth, y);
  cairo_curve_to(cairo, x + 16, y + 4, x - 16, y + 4, x - MouthHalfWidth, y);
  cairo_close_path(cairo);
  Fill(cairo, person.lips.Times(0.85));
  cairo_move_to(cairo, x - MouthHalfWidth + 2, y + 1);
  cairo_curve_to(cairo, x - 16, y + 5, x + 16, y + 5, x + MouthHalfWidth - 2, y + 1);
  cairo_curve_to(cairo, x + 20, y + 20, x - 20, y + 20, x - MouthHalfWidth + 2, y + 1);
  cairo_close_path(cairo);
  Fill(cairo, person.lips);
  Glow(cairo, x, y + 10, 12, 4, Hex(0xFFFFFF), 0.3);
  // Drawn last, over the seam: in the middle the upper lip ends 3 below y and the lower one starts
  // 4 below it, and this line runs between them. Its raised ends, wider than the lips, make the
  // smile.
  cairo_move_to(cairo, x - MouthHalfWidth - 2, y - 2);
  cairo_curve_to(cairo, x - 16, y + 5, x + 16, y + 5, x + MouthHalfWidth + 2, y - 2);
  Stroke(cairo, person.lips.Times(0.4), 2.4);
}

void PaintHairInFront(cairo_t* cairo, const Person& person) {
  const Rgb sheen = person.hair.Mix(Hex(0xFFFFFF), 0.18);
  if (person.hairStyle == Hair::Curls) {
    // The hairline, which leaves the forehead free.
    cairo_move_to(cairo, CentreX - 112, 240);
    cairo_curve_to(cairo, CentreX - 110, 140, CentreX + 110, 140, CentreX + 112, 240);
    // Comes back below the first curve as the hairline, at y 186 in the middle, so that only the
    // band between the two is filled.
    cairo_curve_to(cairo, CentreX + 84, 196, CentreX + 40, 184, CentreX, 186);
    cairo_curve_to(cairo, CentreX - 40, 184, CentreX - 84, 196, CentreX - 112, 240);
    Fill(cairo, person.hair);
    for (int i = 0; i < 11; ++i) {  // A scalloped edge of little curls
      // The half step centres the curls on the top: i = 5 gives t = 0.5 and an angle of 0.75 of a
      // turn, with five curls on either side.
      const double t = (i + 0.5) / 11, angle = Turn * (0.56 + 0.38 * t);
      cairo_arc(cairo, CentreX + 102 * std::cos(angle), 236 + 48 * std::sin(angle), 12, 0, Turn);
      Fill(cairo, person.hair.Mix(sheen, 0.35));
    }
    return;
  }
  // A bob with a side parting and a sweep across the forehead.
  Outline(cairo, {-118, 300},
          {{{{-140, 150}, {140, 130}, {120, 300}}},
           {{{114, 250}, {100, 214}, {60, 200}}},
           {{{10, 214}, {-60, 226}, {-100, 240}}},
           {{{-108, 260}, {-110, 280}, {-118, 300}}}});
  // The shine fades from the upper left towards the hair's own colour at the lower right.
  cairo_pattern_t* shine = cairo_pattern_create_linear(CentreX - 120, 150, CentreX + 120, 260);
  cairo_pattern_add_color_stop_rgb(shine, 0, sheen.r, sheen.g, sheen.b);
  cairo_pattern_add_color_stop_rgb(shine, 1, person.hair.r, person.hair.g, person.hair.b);
  cairo_set_source(cairo, shine);
  cairo_fill(cairo);
  cairo_pattern_destroy(shine);
  for (int i = 0; i < 7; ++i) {  // Strands
    // Each strand starts 14 further left and 3 lower than the one before, and they end below one
    // another at the left edge of the fringe.
    cairo_move_to(cairo, CentreX + 40 - 14 * i, 168 + 3 * i);
    cairo_curve_to(cairo, CentreX - 20 - 14 * i, 190, CentreX - 60 - 8 * i, 220, CentreX - 100,
                   250 + 6 * i);
    Stroke(cairo, person.hair.Times(0.75), 1.5, 0.6);
  }
}

// Paints from back to front, as each layer hides part of those before it: the shoulders cover the
// back hair, the skin the neck and ears, and the front hair the top of the forehead. Changing the
// order changes what is seen.
void Paint(const Person& person) {
  // The surface is freed on each way out, also when writing fails and throws. The format has no
  // transparency, so the picture is opaque.
  const std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height), cairo_surface_destroy);
  cairo_t* cairo = cairo_create(surface.get());
  // Holds for every stroke that follows, since it is set outside the saved states of the painters.
  cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
  PaintGround(cairo, person);
  PaintHairBehind(cairo, person);
  PaintShoulders(cairo, person);
  PaintEars(cairo, person);
  PaintSkin(cairo, person);
  PaintFreckles(cairo, person);
  for (const double side : {-1.0, 1.0}) {
    PaintEye(cairo, person, side);
    PaintBrow(cairo, person, side);
  }
  PaintNose(cairo, person);
  PaintMouth(cairo, person);
  PaintHairInFront(cairo, person);
  cairo_destroy(cairo);

  // The paths are relative, so the pictures land below the folder in which the program is started.
  // Folders that exist already are no error.
  std::filesystem::create_directories(std::filesystem::path(person.file).parent_path());
  if (cairo_surface_write_to_png(surface.get(), person.file) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(fmt::format("Cannot write {}", person.file));
  }
}

}  // namespace

int main() try {
  // The first failure ends the run with exit code 1; pictures written before it stay on the disk.
  for (const Person& person : People) Paint(person);
} catch (const std::exception& error) {
  fmt::print(stderr, "painted-faces: {}\n", error.what());
  return 1;
}

// Lengths here are in widths of the eye, from the middle between its corners.
#include <numbers>

#include "platform/zqplugins/plane_geometry.h"
#include "platform/zqplugins/retouch.h"

namespace zq {
namespace {

/// How far around the opening the two layers are painted.
constexpr float PaintedMargin = 0.85f;

/// This near the lids the photo shows lashes and wet rims, not the eyeball.
constexpr float LidMargin = 0.06f;

/// Beside the iris, the white of a narrowed eye or one behind glasses is a few spots among the
/// lids' rims and skin, which are darker than this share of its bright part; the glints of the
/// iris and of glasses are brighter than this many times it.
constexpr float WhiteAmongLids = 0.88f;
constexpr float Glint = 1.3f;
/// A glint on glasses can fill much of a narrowed eye, and so the bright part itself. It is this
/// many times as bright as the middle of the opening beside the iris, and of less than this share
/// of its colourfulness, which a white in the same light is not.
constexpr float GlintOverMiddle = 1.6f;
constexpr float GlintGreyness = 0.65f;

/// An eye shows its white where that is brighter than this many times the lit skin around it.
constexpr float WhiteOverSkin = 1.15f;
/// The share of the skin's hue, channel by channel, in the white of an eye that shows none. The
/// photo's light and balance tint both, but skin is redder than the light on it, so the white takes
/// less of its red than of its want of blue: a white of the skin's hue reads as pink.
constexpr Vec3 SkinTintOnWhite(0.4f, 0.6f, 0.65f);
/// Such a white is this much brighter than the lit skin around the eye where it faces the camera.
constexpr float HiddenWhiteOverSkin = 1.3f;
/// The ball of the eye turns away from the light towards its corners, its top and its bottom, as a
/// ball of this radius round the middle of the opening does; side on, it is this share as bright.
constexpr float EyeballRadius = 0.65f;
constexpr float SideOnShade = 0.55f;
/// The upper lid and its lashes shade the ball under them down to this share, which fades out over
/// this distance below the lid.
constexpr float UnderLidShade = 0.72f;
constexpr float UnderLidReach = 0.14f;
/// The white of an eye that shows none is this share as bright along its lower lid.
constexpr float LowerLidShade = 0.55f;
/// In that shade it takes this share of the hue of the rim, whose light it has.
constexpr float RimTintInShade = 0.35f;
/// An iris is darker than this share of the lit skin around its eye; the rims of the lids are not.
constexpr float IrisOverSkin = 0.35f;

/// Over this much of the edge of its box, in widths of the eye, the closed lid fades into the
/// photo. A lid that faces the camera shows none of it.
constexpr float EdgeFade = 0.12f;

/// A closed lid that takes the colour of the lid's lit skin is at least this share of its
/// brightness.
constexpr float LeastOfLitLid = 0.92f;
/// How far the hue of the skin round the eye may be from that of the lid's lit skin and still be
/// the lid's own, and from how far it is that of another skin, such as a red crease.
constexpr float HueOfLidAlready = 0.08f, HueOfAnotherSkin = 0.16f;

/// An eye's own coordinates: x from its first corner to the other, y towards the upper lid.
class EyeFrame {
 public:
  explicit EyeFrame(const Outline& eye)
      : _origin((eye.front() + eye[eye.size() / 2]) / 2.0f),
        _across(eye[eye.size() / 2] - eye.front()),
        _up(-_across.y, _across.x) {
    if (glm::dot(_up, eye[eye.size() / 4] - eye[3 * eye.size() / 4]) < 0) _up = -_up;
    for (const Vec2& point : eye) _opening.push_back(FromPixels(point));
  }

  Vec2 ToPixels(Vec2 point) const { return _origin + _across * point.x + _up * point.y; }
  Vec2 FromPixels(Vec2 position) const {
    const Vec2 away = position - _origin;
    return Vec2(glm::dot(away, _across), glm::dot(away, _up)) / glm::dot(_across, _across);
  }

  /// The distance from the lids; negative between them.
  float Outside(Vec2 point) const { return SignedDistance(point, _opening); }
  float FromUpperLid(Vec2 point) const {
    float least = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < _opening.size() / 2; ++i) {
      least = std::min(least,
                       glm::distance(point, NearestOnSegment(point, _opening[i], _opening[i + 1])));
    }
    return least;
  }
  Vec2 TopOfOpening() const { return _opening[_opening.size() / 4]; }
  Vec2 BottomOfOpening() const { return _opening[3 * _opening.size() / 4]; }

 private:
  Vec2 _origin, _across, _up;
  Outline _opening;
};

/// The share of the light that falls on the white of the eye at `point`, of a ball round the middle
/// of the opening, under the shadow of the upper lid.
float BallShade(const EyeFrame& frame, Vec2 middle, Vec2 point) {
  const Vec2 off = (point - middle) / EyeballRadius;
  const float facing = std::sqrt(std::max(0.0f, 1 - glm::dot(off, off)));
  // Above the upper lid the ball is under it.
  const bool underLid = point.y > middle.y && frame.Outside(point) > 0;
  const float belowLid = underLid ? 0 : frame.FromUpperLid(point);
  return Lerp(SideOnShade, 1.0f, facing) *
         Lerp(UnderLidShade, 1.0f, Ramp(0, UnderLidReach, belowLid));
}

struct Spot {
  Vec2 at;
  Vec3 color;
};

struct Iris {
  Vec2 centre;
  float radius = 0.22f;

  /// 0 at the centre and 1 on the rim.
  float Reach(Vec2 point) const { return glm::distance(point, centre) / radius; }
};

/// The photo on a grid, wherever `wanted(point)` holds.
std::vector<Spot> Survey(const ColorPlate& photo, const EyeFrame& frame, float step,
                         const auto& wanted) {
  std::vector<Spot> spots;
  for (float y = -PaintedMargin; y <= PaintedMargin; y += step) {
    for (float x = -PaintedMargin; x <= PaintedMargin; x += step) {
      if (wanted(Vec2(x, y))) spots.push_back({{x, y}, photo.Sample(frame.ToPixels({x, y}))});
    }
  }
  return spots;
}

/// How much darker the disc is than the ring around it.
float Contrast(std::span<const Spot> visible, const Iris& iris) {
  Vec2 disc(0), ring(0);  // Summed brightness, and count.
  for (const Spot& spot : visible) {
    const float reach = iris.Reach(spot.at);
    if (reach < 1.4f) (reach < 1 ? disc : ring) += Vec2(Luma(spot.color), 1);
  }
  return disc.y > 0 && ring.y > 0 ? ring.x / ring.y - disc.x / disc.y : -1;
}

Iris FindIris(std::span<const Spot> visible, const EyeFrame& frame) {
  const Vec2 middle = Lerp(frame.BottomOfOpening(), frame.TopOfOpening(), 0.6f);
  Iris best{middle};
  float bestContrast = 0;
  for (float radius = 0.19f; radius < 0.28f; radius += 0.02f) {
    for (float y = -0.06f; y < 0.07f; y += 0.03f) {
      for (float x = -0.26f; x < 0.27f; x += 0.02f) {
        const Iris iris{middle + Vec2(x, y), radius};
        if (const float contrast = Contrast(visible, iris); contrast > bestContrast) {
          bestContrast = contrast;
          best = iris;
        }
      }
    }
  }
  return best;
}

/// The mean of the nearby spots, in which the bright ones count for more by this power.
Vec3 BrightMeanNear(Vec2 point, std::span<const Spot> spots, float blur, int power) {
  Vec4 sum(0);
  for (const Spot& spot : spots) {
    const Vec2 away = (spot.at - point) / blur;
    const float nearness = 1 / (1 + glm::dot(away, away));
    float weight = nearness * nearness * nearness;
    for (int i = 0; i < power; ++i) weight *= Luma(spot.color) + 0.02f;
    sum += Vec4(spot.color, 1) * weight;
  }
  return Vec3(sum) / sum.w;
}

/// The middle of the colours' hues, channel by channel, at a brightness of 1: a few spots of other
/// hues leave it be.
Vec3 MiddleTint(std::span<const Vec3> colors) {
  Vec3 tint(1);
  for (int channel = 0; channel < 3; ++channel) {
    std::vector<float> shares;
    for (const Vec3& color : colors) {
      shares.push_back((color[channel] + 1e-3f) / (Luma(color) + 1e-3f));
    }
    if (shares.empty()) return Vec3(1);
    std::ranges::nth_element(shares, shares.begin() + shares.size() / 2);
    tint[channel] = shares[shares.size() / 2];
  }
  return tint / Luma(tint);
}

/// 0 for grey and 1 for a pure hue.
float Saturation(Vec3 color) {
  const float most = std::max({color.r, color.g, color.b});
  return (most - std::min({color.r, color.g, color.b})) / (most + 0.01f);
}

/// Something smooth around an eye, computed on a coarse grid.
class SmoothColors {
 public:
  explicit SmoothColors(const auto& colorAt) {
    PixelBox{IVec2(0), _grid.Size()}.ForEach([&](int x, int y, Vec2 cell) {
      _grid.At(x, y) = colorAt((cell / Vec2(Cells) - 0.5f) * Span);
    });
  }

  Vec3 At(Vec2 point) const { return _grid.Sample((point / Span + 0.5f) * Vec2(Cells)); }

 private:
  static constexpr int Cells = 36;
  static constexpr float Span = 2;

  ColorPlate _grid{IVec2(Cells)};
};

/// The colours of an iris, ring by ring from the pupil outwards.
class IrisColors {
 public:
  IrisColors(std::span<const Spot> visible, const Iris& iris) {
    std::array<std::vector<Vec3>, Rings> rings;
    std::vector<Vec3> all;
    for (const Spot& spot : visible) {
      const float reach = iris.Reach(spot.at);
      all.push_back(spot.color);
      if (reach < 1) rings[static_cast<int>(reach * Rings)].push_back(spot.color);
    }
    for (int ring = 0; ring < Rings; ++ring) {
      _rings[ring] = MeanOfRanks(rings[ring].empty() ? all : rings[ring], 0.1f, 0.6f);
    }
  }

  Vec3 At(float reach) const {
    const float along = std::clamp(reach * Rings - 0.5f, 0.0f, Rings - 1.0f);
    const int inner = std::min(static_cast<int>(along), Rings - 2);
    return Lerp(_rings[inner], _rings[inner + 1], along - inner);
  }

 private:
  static constexpr int Rings = 5;

  std::array<Vec3, Rings> _rings;
};

PixelBox PaintedBox(const Outline& eye, const ColorPlate& layer) {
  return PixelBox::Around(eye, (PaintedMargin - 0.4f) * Width(eye), layer.Size());
}

/// 0 on the edge of a painted box and 1 from `reach` widths of the eye inside it. An eye that is
/// turned away is narrow, and its lid shows more of its layer than the box holds: paint that
/// ended there would end in a seam.
float InsideBox(const PixelBox& box, const Outline& eye, Vec2 position, float reach) {
  const Vec2 inside = glm::min(position - Vec2(box.min), Vec2(box.max) - position);
  return Ramp(0, reach * Width(eye), std::min(inside.x, inside.y));
}

/// Without its brightest spots, which may be the glint of glasses or a missed bit of the eye's
/// white.
std::vector<Spot> SkinAround(const ColorPlate& photo, const EyeFrame& frame) {
  std::vector<Spot> skin = Survey(photo, frame, 0.06f, [&](Vec2 point) {
    const float outside = frame.Outside(point);
    return outside > 1.5f * LidMargin && outside < 0.34f;
  });
  std::ranges::stable_sort(skin, {}, [](const Spot& spot) { return spot.color.b; });
  skin.resize(skin.size() - skin.size() / 8);
  return skin;
}

/// How surely a spot is a low brow or the frame of glasses, which a blink leaves be: they are dark
/// like the crease of the lid, but broader and further off.
float Overhang(const ColorPlate& photo, const EyeFrame& frame, Vec2 point, Vec3 lid) {
  constexpr float Breadth = 0.04f;
  float brightness = 0;
  PixelBox{IVec2(-1), IVec2(2)}.ForEach([&](int x, int y, Vec2) {
    brightness += Luma(photo.Sample(frame.ToPixels(point + Vec2(2 * x, y) * Breadth))) / 9;
  });
  return Ramp(0.13f, 0.26f, frame.Outside(point)) * Ramp(0.05f, 0.2f, point.y) *
         Ramp(0.7f, 0.35f, brightness / (Luma(lid) + 0.01f));
}

/// A value for each pixel of a photo, much as the grain of a film or a sensor: the draw of
/// GrainSpeck() in head/grain.glsl, brought to a spread of 1.
float Speck(IVec2 pixel) {
  constexpr float Spread = 2.449f;  // Of the sum of two even draws, sqrt(1 / 6) before.
  const glm::uvec2 bits(pixel + 32768);
  std::uint32_t hash = bits.x * 0x8da6b343u ^ bits.y * 0xd8163841u;
  hash = (hash ^ (hash >> 15u)) * 0x2c1b3c6du;
  hash = (hash ^ (hash >> 12u)) * 0x297a2d39u;
  hash ^= hash >> 15u;
  return ((static_cast<float>(hash & 0xffffu) + static_cast<float>(hash >> 16u)) / 65535 - 1) *
         Spread;
}

/// The grain to paint into a hidden layer for it to show that of the photo, of a spread of `grain`
/// in a photo blurred by `blur` of its pixels.
/// The layer is seen only moved or stretched, drawn between its pixels, which takes much of the
/// strength of grain as fine as a pixel, the more the sharper the photo.
float HiddenGrain(IVec2 pixel, float grain, float blur) {
  constexpr float Sharp = 3;
  return Lerp(1.0f, Sharp, Ramp(1.0f, 0.5f, blur)) * grain * Speck(pixel);
}

/// The fine texture of the skin around an eye, as the spread of a grain that shows as much: how
/// much a pixel of it differs from its four neighbours, most often.
float FineTexture(const ColorPlate& photo, const EyeFrame& frame, float photoPixel) {
  // Of an even draw of a spread of 1, the typical difference from the mean of four others.
  constexpr float TypicalOfSpread = 0.754f;
  std::vector<float> differences;
  const float step =
      std::max(0.015f, photoPixel / glm::distance(frame.ToPixels({0, 0}), frame.ToPixels({1, 0})));
  for (const Spot& spot : Survey(photo, frame, step, [&](Vec2 point) {
         const float outside = frame.Outside(point);
         return outside > 1.5f * LidMargin && outside < 0.34f;
       })) {
    const Vec2 at = frame.ToPixels(spot.at);
    float around = 0;
    for (const Vec2& off : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)}) {
      around += Luma(photo.Sample(at + off * photoPixel)) / 4;
    }
    differences.push_back(std::abs(Luma(spot.color) - around));
  }
  if (differences.empty()) return 0;
  std::ranges::nth_element(differences, differences.begin() + differences.size() / 2);
  return differences[differences.size() / 2] / TypicalOfSpread;
}

/// The colour of the skin between the upper lid and the brow at each brightness. Skin in shadow
/// is redder than where it is lit, so a closed lid, which takes the light that is under the eye,
/// takes the hue of the skin above that is as bright as it is. Only the skin counts: lashes,
/// brows and the frames of glasses are darker, and the brightest spots are gone already.
class SkinAbove {
 public:
  explicit SkinAbove(std::span<const Spot> skin) {
    std::vector<Vec3> colors;
    for (const Spot& spot : skin) {
      if (spot.at.y > 0) colors.push_back(spot.color);
    }
    if (colors.empty()) return;
    std::ranges::stable_sort(colors, {}, Luma);
    const std::span<const Vec3> lit = std::span(colors).subspan(colors.size() / 4);
    _darkest = Luma(lit.front());
    _brightest = Luma(lit.back());
    // The least squares line of each channel against the brightness.
    for (const Vec3& color : lit) {
      _mean += color;
      _meanLuma += Luma(color);
    }
    _mean /= static_cast<float>(lit.size());
    _meanLuma /= static_cast<float>(lit.size());
    Vec3 covariance(0);
    float variance = 0;
    for (const Vec3& color : lit) {
      const float away = Luma(color) - _meanLuma;
      covariance += (color - _mean) * away;
      variance += away * away;
    }
    if (variance > Tiny * Tiny * static_cast<float>(lit.size())) _slope = covariance / variance;
  }

  /// The skin's colour at a brightness; beyond the brightness of the skin above, its hue at the
  /// nearest end.
  Vec3 At(float luma) const {
    const float within = std::clamp(luma, _darkest, _brightest);
    const Vec3 color = _mean + _slope * (within - _meanLuma);
    return (glm::max(color, Vec3(0)) + Tiny) * (luma / (within + Tiny));
  }

 private:
  static constexpr float Tiny = 1e-3f;

  Vec3 _mean{1}, _slope{0};
  float _meanLuma = 1, _darkest = 1, _brightest = 1;
};

/// The lid's own skin where it is lit, just above the lashes and over the middle of the eye: what a
/// viewer takes the colour of a closed lid for. The crease, a low brow and the frame of glasses
/// shade the skin, and their shadow is redder or greyer.
Vec3 LitLidSkin(std::span<const Spot> skin, const EyeFrame& frame) {
  constexpr float Reach = 0.3f, Middle = 0.4f;
  std::vector<Vec3> colors;
  for (const Spot& spot : skin) {
    if (spot.at.y > 0 && std::abs(spot.at.x) < Middle && frame.FromUpperLid(spot.at) < Reach) {
      colors.push_back(spot.color);
    }
  }
  if (colors.empty()) {
    for (const Spot& spot : skin) colors.push_back(spot.color);
  }
  return MeanOfRanks(colors, 0.7f, 0.95f);
}

Vec3 LashColor(const ColorPlate& photo, const EyeFrame& frame) {
  std::vector<Vec3> colors;
  const auto onLashes = [&](Vec2 point) { return frame.FromUpperLid(point) < 0.07f; };
  for (const Spot& spot : Survey(photo, frame, 0.03f, onLashes)) colors.push_back(spot.color);
  return MeanOfRanks(colors, 0, 0.3f);
}

/// The fine relief of the skin between the upper lid and the brow: its folds, which a lid that
/// comes down carries with it.
class LidSkin {
 public:
  /// `grain` is the spread of the skin's grain, whose strongest specks are at most a few times it.
  LidSkin(const ColorPlate& photo, const EyeFrame& frame, float photoPixel, float grain)
      : _photo(photo),
        _frame(frame),
        _step(std::max(0.02f, photoPixel / EyeWidth(frame))),
        _strongest(3 * grain) {}

  /// The relief at `point`, `fromEdge` from the upper lid, as a share of the brightness. The skin
  /// above the eye is what slides down over it, so it keeps its own. Near the lashes, and within
  /// the opening, which little of it shows, the skin above them is lent, as in a mirror.
  /// Only folds broader than a pixel count: the lid is seen stretched, which would draw the single
  /// pixels of the photo's grain out into streaks, so the face shader adds grain where it is seen.
  float Detail(Vec2 point, float fromEdge) const {
    constexpr float ClearOfLashes = 0.15f;
    constexpr float Surround = 3;  // The reach of the skin around a fold, in steps.
    const float aboveLid = _frame.Outside(point) < 0 ? -fromEdge : fromEdge;
    const Vec2 source(point.x, point.y + 2 * std::max(0.0f, ClearOfLashes - aboveLid));
    const auto meanAround = [&](float step) {
      float sum = 0;
      PixelBox{IVec2(-1), IVec2(2)}.ForEach([&](int x, int y, Vec2) {
        sum += Luma(_photo.Sample(_frame.ToPixels(source + Vec2(x, y) * step))) / 9;
      });
      return sum;
    };
    const float here = meanAround(_step), around = meanAround(Surround * _step);
    if (around <= 0) return 0;
    // Lashes, brows and the frames of glasses make deep shadows; skin does not.
    const float strongest = _strongest / around;
    const float detail = here / around - 1;
    // What the grain leaves in a mean of nine pixels is no fold, only blotches once stretched.
    const float blotches = _strongest / (3 * Surround) / around;
    const float fold = std::copysign(std::max(std::abs(detail) - blotches, 0.0f), detail);
    return std::clamp(fold, -strongest, strongest) *
           Ramp(2 * strongest, strongest, std::abs(detail));
  }

 private:
  static float EyeWidth(const EyeFrame& frame) {
    return glm::distance(frame.ToPixels({0, 0}), frame.ToPixels({1, 0}));
  }

  const ColorPlate& _photo;
  const EyeFrame& _frame;
  float _step, _strongest;
};

}  // namespace

void PaintEyeball(const ColorPlate& photo, const Outline& eye, float photoPixel, float grain,
                  float blur, ColorPlate& layer) {
  if (Width(eye) < 1) return;
  const EyeFrame frame(eye);
  const std::vector<Spot> visible =
      Survey(photo, frame, 0.025f, [&](Vec2 point) { return frame.Outside(point) < -0.02f; });
  if (visible.empty()) return;

  const Iris iris = FindIris(visible, frame);
  const IrisColors irisColors(visible, iris);
  std::vector<Spot> white = visible;
  std::erase_if(white, [&](const Spot& spot) { return iris.Reach(spot.at) < 1.1f; });
  // Nor are the rims of the lids and the lashes, which a drawing outlines the white with: lent to
  // the white painted beyond the opening, they would tint what comes into sight as the eye looks
  // away.
  if (!white.empty()) {
    std::vector<Vec3> colors;
    for (const Spot& spot : white) colors.push_back(spot.color);
    const Vec3 middle = MeanOfRanks(colors, 0.5f, 0.5f);
    const auto isGlint = [&](Vec3 color) {
      return Luma(color) > GlintOverMiddle * Luma(middle) &&
             Saturation(color) < GlintGreyness * Saturation(middle);
    };
    std::vector<Vec3> unglinted = colors;
    std::erase_if(unglinted, isGlint);
    if (!unglinted.empty()) {
      colors = std::move(unglinted);
      std::erase_if(white, [&](const Spot& spot) { return isGlint(spot.color); });
    }
    const float whitest = Luma(MeanOfRanks(colors, 0.9f, 0.9f));
    std::erase_if(white, [&](const Spot& spot) {
      return Luma(spot.color) < WhiteAmongLids * whitest || Luma(spot.color) > Glint * whitest;
    });
  }
  // The white that comes into sight is lit as the bright part of what was in sight, and has one
  // hue all over, as the sclera has: the few spots of a narrowed eye are rims, lashes and glints
  // as well, each of another hue, and lent to the white beyond the opening they would tint it in
  // patches. Its shading is the photo's, spot by spot.
  const std::span<const Spot> whiteSpots = white.empty() ? visible : white;
  std::vector<Vec3> whites;
  for (const Spot& spot : whiteSpots) whites.push_back(spot.color);
  const float brightWhite = Luma(MeanOfRanks(whites, 0.7f, 1));
  const float lit = brightWhite / (Luma(MeanOfRanks(whites, 0, 1)) + 1e-3f);
  // An eye so narrowed that it shows no white brighter than the skin around it has only lids and
  // glints between its lashes, which are left as they are.
  std::vector<Vec3> skin;
  for (const Spot& spot : SkinAround(photo, frame)) skin.push_back(spot.color);
  const Vec3 litSkin = skin.empty() ? Vec3(brightWhite) : MeanOfRanks(skin, 0.5f, 0.9f);
  const float showsWhite =
      skin.empty() ? 1 : Ramp(1.0f, WhiteOverSkin, brightWhite / (Luma(litSkin) + 1e-3f));
  // Nor are the spots of such an eye its white: they are the wet rims of its lids, redder and
  // darker than the skin, and a white of their colour reads as a sore. The white that it hides is
  // in the light of the skin around it, a little brighter than that skin, as the teeth of such a
  // face are, and of a little of the skin's hue, as the photo's balance gives every white.
  const Vec3 hiddenTint =
      1.0f + ((litSkin + 1e-3f) / (Luma(litSkin) + 1e-3f) - 1.0f) * SkinTintOnWhite;
  const Vec3 tint = Lerp(hiddenTint, MiddleTint(whites), showsWhite);
  const Vec2 middle(0, (frame.TopOfOpening().y + frame.BottomOfOpening().y) / 2);
  const SmoothColors whiteColors([&](Vec2 point) {
    const float hiddenWhite = HiddenWhiteOverSkin * Luma(litSkin) * BallShade(frame, middle, point);
    return tint / Luma(tint) *
           Lerp(hiddenWhite, lit * Luma(BrightMeanNear(point, whiteSpots, 0.09f, 1)), showsWhite);
  });

  // Such a white is seen beside the skin, and drawn smoother than it, it looks pasted on: it
  // carries the fine texture of that skin, which is more than the photo's grain.
  const float whiteGrain =
      Lerp(std::max(grain, FineTexture(photo, frame, photoPixel)), grain, showsWhite);
  const float rim = 0.1f + 0.7f * photoPixel / Width(eye) / iris.radius;
  PaintedBox(eye, layer).ForEach([&](int x, int y, Vec2 position) {
    const Vec2 point = frame.FromPixels(position);
    const float reach = iris.Reach(point);
    // An eye that shows no white has only the rim of its lower lid under its iris and along the
    // lid, whose shade the white painted there takes: lighter, it would show as a band along the
    // lid as the eye looks aside. Rolled up, the eye carries that band up under the iris and the
    // upper lid, which shade it as well.
    const float alongLowerLid = (1 - showsWhite) * static_cast<float>(point.y < middle.y) *
                                std::min(Ramp(0.12f, -0.02f, frame.Outside(point)),
                                         Ramp(-0.14f, -0.06f, frame.Outside(point)));
    const Vec3 shaded = whiteColors.At(point) * Lerp(1.0f, LowerLidShade, alongLowerLid);
    Vec3 lidRim(1e-3f);
    PixelBox{IVec2(-1), IVec2(2)}.ForEach([&](int u, int v, Vec2) {
      lidRim += photo.Sample(position + Vec2(u, v) * photoPixel) / 9.0f;
    });
    const Vec3 shadeTint = Lerp(shaded / (Luma(shaded) + 1e-3f), lidRim / Luma(lidRim),
                                RimTintInShade * alongLowerLid);
    const Vec3 sclera = shadeTint / Luma(shadeTint) * Luma(shaded);
    const Vec3 eyeball = Lerp(irisColors.At(reach), sclera, Ramp(1 - rim, 1 + rim, reach)) +
                         HiddenGrain(IVec2(position / photoPixel), whiteGrain, blur / photoPixel);
    // The rim of the lower lid and the corners are no eyeball either: moved with the white, they
    // would drag a strip of skin into it. Nor is what is darker than the white, but not as dark as
    // an iris, away from the one found: a line drawn along a lid, or skin, that the outline of the
    // opening takes in. An iris found beside the photo's keeps its rim.
    const float margin = LidMargin * (1 + 1.5f * std::max(Ramp(0.05f, -0.1f, point.y),
                                                          Ramp(0.3f, 0.45f, std::abs(point.x))));
    const float shade = Luma(photo.At(x, y)) / (Luma(sclera) + 0.01f);
    const float lid =
        showsWhite * Ramp(1.15f, 1.4f, reach) * Ramp(0.45f, 0.6f, shade) * Ramp(0.99f, 0.9f, shade);
    // Near the lids the eyeball fades into the photo, which beyond the iris found may still show
    // the rim of a larger one: half faded, it would stay in the white as a ghost of that rim.
    const float nearLid = Ramp(-margin, 0, frame.Outside(point));
    const float beyondIris = showsWhite * Ramp(1.05f, 1.15f, reach) * Ramp(0.0f, 0.25f, nearLid);
    // What is as dark as an iris along the lower lid of an eye that shows no white is the iris,
    // which goes down under that lid: painted over, its foot would be cut off in a band of white.
    const float irisFoot =
        (1 - showsWhite) * static_cast<float>(point.y < middle.y && frame.Outside(point) < 0) *
        Ramp(IrisOverSkin + 0.1f, IrisOverSkin, Luma(photo.At(x, y)) / (Luma(litSkin) + 1e-3f));
    layer.At(x, y) =
        Lerp(layer.At(x, y), eyeball, std::max({nearLid * (1 - irisFoot), lid, beyondIris}));
  });
}

void PaintClosedLid(const ColorPlate& photo, const Outline& eye, float photoPixel, float grain,
                    float blur, ColorPlate& layer) {
  if (Width(eye) < 1) return;
  const EyeFrame frame(eye);
  const std::vector<Spot> skin = SkinAround(photo, frame);
  if (skin.empty()) return;

  // A closed lid bulges out of the brow's shadow, into much the light that is under the eye.
  const SmoothColors skinColors([&](Vec2 point) {
    const Vec3 near = BrightMeanNear(point, skin, 0.16f, 2);
    const Vec3 below = 0.88f * BrightMeanNear({point.x, frame.BottomOfOpening().y}, skin, 0.3f, 1);
    const float bulge = Ramp(0.65f, 0.15f, std::abs(point.x)) * Ramp(-0.1f, 0.1f, point.y);
    return Lerp(near, below, bulge * Ramp(0.95f, 0.4f, Luma(near) / (Luma(below) + 0.01f)) * 0.8f);
  });

  // The skin below the eye and the bright spots among the samples can lend the lid another hue
  // than its own, so it keeps only their brightness.
  const SkinAbove skinAbove(skin);
  // Where the skin round the eye is mostly a crease far redder than the lid's own skin, its mean
  // and the hue of the skin above at that brightness are the crease's: the lid then takes the hue
  // of its lit skin instead, and no less than most of that skin's brightness.
  const Vec3 litLid = LitLidSkin(skin, frame);
  const Vec3 litTint = litLid / (Luma(litLid) + 1e-3f);
  const float leastLid = LeastOfLitLid * Luma(litLid);
  const Vec2 middleOfLid(0, frame.TopOfOpening().y + 0.08f);
  const Vec3 ringTint = skinAbove.At(Luma(skinColors.At(middleOfLid)));
  const float offLid = glm::length(ringTint / (Luma(ringTint) + 1e-3f) - litTint);
  const float ofLitLid = Ramp(HueOfLidAlready, HueOfAnotherSkin, offLid);
  const auto lidAt = [&](Vec2 point) {
    const float luma = Luma(skinColors.At(point));
    return Lerp(skinAbove.At(luma), litTint * std::max(luma, leastLid), ofLitLid);
  };
  const Vec3 lashes = LashColor(photo, frame);
  const LidSkin lidSkin(photo, frame, photoPixel, grain);
  // The line of the lashes is as soft as the photo: wider where it is blurred, and fainter, as a
  // Gaussian of the blur's spread takes the darkness of a thin line down to about this share of it.
  const float sharpLine = std::max(0.06f, 1.4f * photoPixel / Width(eye));
  const float spread = blur / Width(eye);
  const float thickness = sharpLine + 1.5f * spread;
  const float lineStrength =
      sharpLine / std::max(thickness, std::sqrt(sharpLine * sharpLine +
                                                2 * std::numbers::pi_v<float> * spread * spread));
  // Blurred, the lashes are mixed with the lid and the eye into a grey of neither, where a shut
  // lid shows a darker band of its own hue.
  const float ofLid = Ramp(0.7f, 0.45f, lineStrength);
  // The folds of the skin lose some of their strength the same way as its grain does.
  constexpr float Resampled = 1.2f;
  const PixelBox box = PaintedBox(eye, layer);
  box.ForEach([&](int x, int y, Vec2 position) {
    const Vec2 point = frame.FromPixels(position);
    const Vec3 lid = lidAt(point);
    const float fromEdge = frame.FromUpperLid(point);
    const float taper = Ramp(0.66f, 0.3f, std::abs(point.x));
    const float curve = 0.12f * Ramp(0.1f, 0, fromEdge) * lineStrength;
    const float line = 0.9f * Ramp(thickness, 0, fromEdge) * lineStrength;
    const float cast = 0.45f * Ramp(thickness, 0, std::abs(frame.Outside(point))) * lineStrength;
    const Vec3 lashLine = glm::min(lashes, 0.45f * lid);
    const Vec3 darker = Lerp(lashLine, lid * (Luma(lashLine) / (Luma(lid) + 1e-3f)), ofLid);
    // Where the shut lids meet, the line ends in the photo's lower lid: there most of it fades
    // out over the blur's spread, or it ends in a step sharper than anything in the photo.
    const float atSeam =
        Lerp(1.0f, Lerp(0.4f, 1.0f, Ramp(0, thickness - sharpLine, fromEdge)), ofLid);
    const Vec3 bare = lid * (1.0f + Resampled * lidSkin.Detail(point, fromEdge));
    const Vec3 closed = Lerp(bare, darker, std::max({curve, line, cast}) * taper * atSeam);
    // Beyond the corners the lids do not move, and the photo stays as it is, but for a line drawn
    // on out of the corner, which goes with the line of the lid.
    // The photo's pixels and its blur spread the line, so the skin must be clear of the line as
    // far as they reach, and it is no white of the eye.
    float beyondCorner =
        Ramp(0.5f, 0.5f + LidMargin, std::abs(point.x)) * Ramp(0, LidMargin, frame.Outside(point));
    if (beyondCorner > 0) {
      float darkest = 1, brightest = 0;
      PixelBox::Around(std::array{position}, photoPixel + 2 * blur, layer.Size())
          .ForEach([&](int u, int v, Vec2) {
            darkest = std::min(darkest, Luma(photo.At(u, v)));
            brightest = std::max(brightest, Luma(photo.At(u, v)));
          });
      const float skin = Luma(lid) + 0.01f;
      beyondCorner *= Ramp(0.6f, 0.85f, darkest / skin) * Ramp(1.35f, 1.15f, brightest / skin);
    }
    const float kept = std::max({Overhang(photo, frame, point, lid),
                                 1 - InsideBox(box, eye, position, EdgeFade), beyondCorner});
    layer.At(x, y) = Lerp(closed, photo.At(x, y), kept);
  });
}

}  // namespace zq

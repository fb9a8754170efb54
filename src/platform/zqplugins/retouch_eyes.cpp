// Lengths here are in widths of the eye, from the middle between its corners.
#include "platform/zqplugins/plane_geometry.h"
#include "platform/zqplugins/retouch.h"

namespace zq {
namespace {

/// How far around the opening the two layers are painted.
constexpr float PaintedMargin = 0.6f;

/// This near the lids the photo shows lashes and wet rims, not the eyeball.
constexpr float LidMargin = 0.06f;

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
  Vec2 TopOfOpening() const { return _opening[_opening.size() / 4]; }
  Vec2 BottomOfOpening() const { return _opening[3 * _opening.size() / 4]; }

 private:
  Vec2 _origin, _across, _up;
  Outline _opening;
};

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

/// The colours of an eyeball, ring by ring from the pupil out to the white.
class EyeballColors {
 public:
  EyeballColors(std::span<const Spot> visible, const Iris& iris) : _iris(iris) {
    std::array<std::vector<Vec3>, Rings> rings;
    std::vector<Vec3> all, white;
    for (const Spot& spot : visible) {
      const float reach = iris.Reach(spot.at);
      all.push_back(spot.color);
      if (reach < 1) rings[static_cast<int>(reach * Rings)].push_back(spot.color);
      if (reach > 1.1f) white.push_back(spot.color);
    }
    for (int ring = 0; ring < Rings; ++ring) {
      _rings[ring] = MeanOfRanks(rings[ring].empty() ? all : rings[ring], 0.1f, 0.5f);
    }
    _white = MeanOfRanks(white.empty() ? all : white, 0.4f, 0.9f);
  }

  Vec3 At(Vec2 point) const {
    const float reach = _iris.Reach(point);
    const float along = std::clamp(reach * Rings - 0.5f, 0.0f, Rings - 1.0f);
    const int inner = std::min(static_cast<int>(along), Rings - 2);
    const Vec3 iris = Lerp(_rings[inner], _rings[inner + 1], along - inner);
    return Lerp(iris, _white, Ramp(0.88f, 1.12f, reach));
  }

 private:
  static constexpr int Rings = 5;

  Iris _iris;
  std::array<Vec3, Rings> _rings;
  Vec3 _white;
};

PixelBox PaintedBox(const Outline& eye, const ColorPlate& layer) {
  return PixelBox::Around(eye, PaintedMargin * Width(eye), layer.Size());
}

/// The mean of the nearby spots, in which the bright ones count for far more than the dark.
Vec3 BareSkinNear(Vec2 point, std::span<const Spot> skin) {
  constexpr float Blur = 0.14f;
  Vec4 sum(0);
  for (const Spot& spot : skin) {
    const Vec2 away = (spot.at - point) / Blur;
    const float nearness = 1 / (1 + glm::dot(away, away));
    const float brightness = Luma(spot.color) + 0.02f;
    sum += Vec4(spot.color, 1) * (nearness * nearness * nearness * brightness * brightness);
  }
  return Vec3(sum) / sum.w;
}

}  // namespace

void PaintEyeball(const ColorPlate& photo, const Outline& eye, ColorPlate& layer) {
  if (Width(eye) < 1) return;
  const EyeFrame frame(eye);
  const std::vector<Spot> visible =
      Survey(photo, frame, 0.025f, [&](Vec2 point) { return frame.Outside(point) < -0.02f; });
  if (visible.empty()) return;

  const EyeballColors colors(visible, FindIris(visible, frame));
  PaintedBox(eye, layer).ForEach([&](int x, int y, Vec2 position) {
    const Vec2 point = frame.FromPixels(position);
    const float hidden = Ramp(-LidMargin, -LidMargin / 6, frame.Outside(point));
    layer.At(x, y) = Lerp(layer.At(x, y), colors.At(point), hidden);
  });
}

void PaintClosedLid(const ColorPlate& photo, const Outline& eye, ColorPlate& layer) {
  if (Width(eye) < 1) return;
  const EyeFrame frame(eye);
  const std::vector<Spot> skin = Survey(photo, frame, 0.06f, [&](Vec2 point) {
    const float outside = frame.Outside(point);
    return point.y > 0 && outside > LidMargin && outside < 0.32f;
  });
  if (skin.empty()) return;

  PaintedBox(eye, layer).ForEach([&](int x, int y, Vec2 position) {
    layer.At(x, y) = BareSkinNear(frame.FromPixels(position), skin);
  });
}

}  // namespace zq

// Lengths here are in widths of the eye as the model found it.
#include <array>

#include "platform/zqplugins/faces/feature_edges.h"
#include "platform/zqplugins/plane_geometry.h"
#include "platform/zqplugins/plate.h"

namespace zq {
namespace {

/// A corner, two points of the upper lid, the other corner, two points of the lower lid.
using Lids = std::array<Vec2, 6>;
constexpr int FirstEyePoints[] = {36, 42};

constexpr float SmallestWidth = 20;  ///< Pixels.
constexpr float LeastSkinRedness = 0.05f;
constexpr float GridStep = 0.025f;
constexpr float Stride = 0.04f;
constexpr int MostStrides = 9;
/// Gains of less than this area are what a glint or a pale lid would give.
constexpr float LeastGain = 0.012f;

float Redness(Vec3 color) { return (color.r - color.g) / (color.r + color.g + 0.05f); }

/// The lids bulge between their points.
std::array<Vec2, 12> Outline(const Lids& lids) {
  std::array<Vec2, 12> outline;
  for (int i = 0; i < 6; ++i) {
    const Vec2 &from = lids[i], &to = lids[(i + 1) % 6];
    outline[2 * i] = from;
    outline[2 * i + 1] = (9.0f * (from + to) - lids[(i + 5) % 6] - lids[(i + 2) % 6]) / 16.0f;
  }
  return outline;
}

class EyeSurvey {
 public:
  EyeSurvey(const FacePicture& picture, const Lids& lids)
      : _centre((lids[0] + lids[3]) / 2.0f),
        _across(lids[3] - lids[0]),
        _down(-_across.y, _across.x) {
    std::vector<Vec3> cheek;
    for (float x = -0.5f; x <= 0.5f; x += 0.1f) cheek.push_back(ColorAt(picture, At({x, 0.6f})));
    const Vec3 skin = MeanOfRanks(cheek, 0.2f, 0.8f);
    if (Redness(skin) < LeastSkinRedness) return;

    for (float y = -0.55f; y <= 0.55f; y += GridStep) {
      for (float x = -0.9f; x <= 0.9f; x += GridStep) {
        const Vec3 color = ColorAt(picture, At({x, y}));
        const float eyeball = Ramp(0.7f, 0.5f, Redness(color) / Redness(skin)) *
                              Ramp(0.3f, 0.5f, Luma(color) / Luma(skin));
        _spots.push_back({At({x, y}), 2 * eyeball - 1});
      }
    }
  }

  /// The area of eyeball between the lids, less that of anything else.
  float Score(const Lids& lids) const {
    const auto outline = Outline(lids);
    float sum = 0;
    for (const auto& [position, worth] : _spots) sum += IsInside(position, outline) ? worth : 0;
    return sum * GridStep * GridStep;
  }

  /// One stride outwards: a corner takes its neighbours part of the way, as lids are smooth.
  Lids Pushed(Lids lids, int point) const {
    if (point % 3 != 0) {
      lids[point] += (point < 3 ? -Stride : Stride) * _down;
      return lids;
    }
    const Vec2 stride = (point == 0 ? -Stride : Stride) * _across;
    lids[point] += stride;
    for (const int neighbour : {point + 1, point + 5}) lids[neighbour % 6] += 0.6f * stride;
    return lids;
  }

 private:
  Vec2 At(Vec2 point) const { return _centre + _across * point.x + _down * point.y; }

  Vec2 _centre, _across, _down;
  std::vector<std::pair<Vec2, float>> _spots;
};

Lids Widened(const FacePicture& picture, const Lids& found) {
  const EyeSurvey survey(picture, found);
  Lids lids = found;
  float score = survey.Score(lids);
  const float scoreAsFound = score;
  for (int round = 0; round < MostStrides; ++round) {
    const float before = score;
    for (int point = 0; point < std::ssize(lids); ++point) {
      const Lids pushed = survey.Pushed(lids, point);
      if (const float pushedScore = survey.Score(pushed); pushedScore > score) {
        lids = pushed;
        score = pushedScore;
      }
    }
    if (score == before) break;
  }
  return score - scoreAsFound > LeastGain ? lids : found;
}

}  // namespace

void WidenEyeOpenings(const FacePicture& picture, std::span<Vec2> landmarks) {
  for (const int first : FirstEyePoints) {
    const std::span<Vec2> points = landmarks.subspan(first, std::tuple_size_v<Lids>);
    Lids lids;
    std::ranges::copy(points, lids.begin());
    if (glm::distance(lids[0], lids[3]) < SmallestWidth) continue;
    std::ranges::copy(Widened(picture, lids), points.begin());
  }
}

}  // namespace zq

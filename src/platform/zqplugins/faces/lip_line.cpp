// Lengths here are in widths of the mouth.
#include "platform/zqplugins/faces/feature_edges.h"
#include "platform/zqplugins/plate.h"

namespace zq {
namespace {

/// The points on both lips at one place along the mouth.
struct Column {
  int upper, lower;
};

constexpr int LeftCorner = 48, RightCorner = 54;
constexpr Column Left{61, 67}, Middle{62, 66}, Right{63, 65};

constexpr float SmallestWidth = 30;  ///< Pixels.
constexpr float WidestShutGap = 0.04f;
constexpr float FarthestMove = 0.045f;
constexpr float SearchStep = 0.005f;
constexpr float LineWidth = 0.03f;
/// In brightness: the faintest line that is believed, and what moving all the way there costs.
constexpr float FaintestLine = 0.015f;
constexpr float CostOfMoving = 0.02f;

/// How much darker a short stroke along the mouth is than those above and below it.
float Darkness(const FacePicture& picture, Vec2 at, Vec2 across) {
  const Vec2 down(-across.y, across.x);
  const auto stroke = [&](float offset) {
    float sum = 0;
    for (int i = -2; i <= 2; ++i) {
      sum += Luma(ColorAt(picture, at + down * offset + across * (i * LineWidth)));
    }
    return sum / 5;
  };
  return (stroke(-LineWidth) + stroke(LineWidth)) / 2 - stroke(0);
}

Vec2 OnDarkLine(const FacePicture& picture, Vec2 start, Vec2 across) {
  Vec2 best = start;
  float bestScore = FaintestLine;
  for (float move = -FarthestMove; move <= FarthestMove; move += SearchStep) {
    const Vec2 at = start + Vec2(-across.y, across.x) * move;
    const float score =
        Darkness(picture, at, across) - CostOfMoving * std::abs(move) / FarthestMove;
    if (score > bestScore) {
      bestScore = score;
      best = at;
    }
  }
  return best;
}

}  // namespace

void FindLipLine(const FacePicture& picture, std::span<Vec2> landmarks) {
  const Vec2 across = landmarks[RightCorner] - landmarks[LeftCorner];
  const float width = glm::length(across);
  const float gap = glm::distance(landmarks[Middle.upper], landmarks[Middle.lower]);
  if (width < SmallestWidth || gap > WidestShutGap * width) return;

  const auto onLine = [&](Column column) {
    return OnDarkLine(picture, (landmarks[column.upper] + landmarks[column.lower]) / 2.0f, across);
  };
  const auto place = [&](Column column, Vec2 at) {
    landmarks[column.upper] = landmarks[column.lower] = at;
  };
  const Vec2 left = onLine(Left), right = onLine(Right);
  // The tip of the upper lip overhangs the lower one, which must not open in a point.
  place(Middle, Lerp(onLine(Middle), (left + right) / 2.0f, 0.6f));
  place(Left, left);
  place(Right, right);
}

Vec3 ColorAt(const FacePicture& picture, Vec2 upright) {
  const Vec2 size(picture.width, picture.height);
  Vec2 at = picture.rotateRight ? Vec2(upright.y, size.y - upright.x) : upright;
  if (picture.flipX) at.x = size.x - at.x;
  if (picture.flipY) at.y = size.y - at.y;
  return Bilinear(size, at, [&](int x, int y) {
    return ToColor(picture.pixels[static_cast<std::size_t>(y) * picture.width + x]);
  });
}

}  // namespace zq

/*
 * Models the head as a height over its front view: a smooth sheet through measured points, with
 * the nose and the lips added on top. Depth sums the three, and SurfaceNormal takes its slope from
 * that sum. Lift then turns a spot of the front view and its depth into a point in space.
 * FineRelief stays out of Depth, so neither positions nor these normals contain it.
 */
#include "tools/head-asset/relief.h"

#include <Eigen/Dense>

#include "tools/head-asset/anatomy.h"

namespace sculpt {
namespace {

constexpr float PortraitDistance = 70;

// clang-format off
/// Points of the skull and the flesh on it, without nose and lips.
constexpr Vec3 Form[] = {
    // Middle line, from the crown to the throat
    {0.0,  13.2, -6.0}, {0.0,  10.3, -2.2}, {0.0,   7.0,  0.2}, {0.0,  4.0,  1.1}, {0.0,  1.8, 1.3},
    {0.0,   0.0,  0.8}, {0.0,  -3.0,  1.0}, {0.0,  -5.0,  1.4}, {0.0, -6.9,  1.5}, {0.0, -9.0, 1.1},
    {0.0, -10.6,  0.9}, {0.0, -11.6,  0.2}, {0.0, -13.2, -2.8}, {0.0, -16.0, -5.2},
    // Forehead and brow
    {3.5,   5.5,  0.0}, {3.0,   1.9,  0.8}, {5.5,   1.6, -1.1},
    // Socket of the eye
    {1.8,   0.0,  0.0}, {3.2,   0.0,  0.1}, {4.5,   0.0, -0.6},
    // Cheek
    {2.0,  -3.0,  0.6}, {4.2,  -2.8, -0.1}, {2.6,  -6.8,  0.5}, {4.4, -6.2, -1.1},
    // Outline of the face, from the hairline to the chin
    {3.7,   9.8, -3.2}, {6.1,   7.3, -3.8}, {6.9,   3.7, -4.0}, {6.9,  0.0, -4.2},
    {6.6,  -3.7, -4.2}, {5.6,  -7.3, -3.7}, {3.2, -10.2, -1.5},
    // Hair, ears and neck
    {4.8,  12.4, -6.2}, {8.5,   8.6, -6.4}, {9.6,   3.0, -6.4}, {9.3, -4.0, -6.4},
    {7.8, -10.0, -6.2}, {4.5, -13.8, -5.4}};
// clang-format on

/// The sheet through some points that bends least.
class ThinPlate {
 public:
  // Solves for one weight per point and a plane (1, x, y). Each point's row demands its own depth
  // there, and the last three rows keep the weights from acting as a plane themselves. The matrix
  // has zeros on its diagonal, hence a solver that pivots. Two points at the same x and y would
  // make it singular.
  explicit ThinPlate(std::vector<Vec3> points) : _points(std::move(points)) {
    const auto count = static_cast<Eigen::Index>(_points.size());
    Eigen::MatrixXd system = Eigen::MatrixXd::Zero(count + 3, count + 3);
    Eigen::VectorXd depths = Eigen::VectorXd::Zero(count + 3);
    for (Eigen::Index i = 0; i < count; ++i) {
      system.col(i) = Terms(_points[i]);
      system.row(i) = Terms(_points[i]);
      depths[i] = _points[i].z;
    }
    _weights = system.partialPivLu().solve(depths);
  }

  float operator()(Vec2 at) const { return static_cast<float>(Terms(at).dot(_weights)); }

 private:
  Eigen::VectorXd Terms(Vec2 at) const {
    Eigen::VectorXd terms(_points.size() + 3);
    for (std::size_t i = 0; i < _points.size(); ++i) {
      const double distance = glm::distance(at, Vec2(_points[i]));
      // The logarithm of 0 is minus infinity, and multiplied by 0 it would give NaN, so the limit
      // 0 is put in by hand.
      terms[i] = distance > 0 ? distance * distance * std::log(distance) : 0;
    }
    terms.tail(3) << 1, at.x, at.y;
    return terms;
  }

  std::vector<Vec3> _points;
  Eigen::VectorXd _weights;
};

std::vector<Vec3> WholeForm() {
  std::vector<Vec3> points;
  for (const Vec3& point : Form) {
    points.push_back(point);
    // Points on the middle line are their own mirror image. Adding them twice would leave the
    // sheet without a unique solution.
    if (point.x != 0) points.emplace_back(-point.x, point.y, point.z);
  }
  return points;
}

float Nose(Vec2 at) {
  constexpr float Root = 1.0f, Tip = -3.4f, Base = -5.3f;
  const float down = InverseLerp(Root, Tip, at.y);
  const float ridge = 1.7f * down * Ramp(Base, Tip, at.y);
  return ridge * Falloff(at.x, Lerp(0.8f, 1.45f, down));
}

float LipsRelief(Vec2 at) { return 0.35f * Patch(at, Mouth().Centre(), {2.2f, 1.2f}); }

}  // namespace

float Depth(Vec2 at) {
  // Solved once, on the first call; later calls only evaluate the sheet.
  static const ThinPlate form(WholeForm());
  return form(at) + Nose(at) + LipsRelief(at);
}

Vec3 SurfaceNormal(Vec2 at) { return NormalOf(Depth, at, 0.5f); }

float FineRelief(Vec2 at) {
  return 0.25f * Patch(at, {1.4f, -4.0f}, {0.6f, 0.6f}) +
         0.25f * Patch(at, Eye().Centre(), {1.4f, 0.9f}) -
         0.08f * Patch(at, {0, -5.6f}, {0.35f, 0.7f});
}

// The camera stands at z = 70 on the axis, so what lies further back must be further out to be
// seen at the same spot: at z = -7, x = 5 becomes 5.5.
Vec3 Lift(Vec2 at, float z) { return {at * (1 - z / PortraitDistance), z}; }

}  // namespace sculpt

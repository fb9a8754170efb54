// Damped least squares over six numbers, from a few starts.
#include "platform/zqplugins/orient_fit.h"

#include <algorithm>
#include <cmath>

#include <Eigen/Dense>

namespace zq {
namespace {

/// The logarithms are of the ratio to the estimate.
enum Unknown { Pitch, Yaw, Roll, LogWidth, LogHeight, LogDistance, UnknownCount };
using Guess = Eigen::Vector<double, UnknownCount>;

// How much a departure from the ordinary costs, as a distance in the model's units.
constexpr double PitchPrior = 3.0;
constexpr double YawPrior = 0.8;
constexpr double ProportionPrior = 3.0;
constexpr double DistancePrior = 1.5;

constexpr double StartingYaws[] = {0, -0.5, 0.5};
constexpr double DifferenceStep = 1e-3;

class Problem {
 public:
  Problem(std::span<const Vec2> image, std::span<const Vec3> model, const Orientation& estimate,
          const OrientSearch& search)
      : _image(image), _model(model), _estimate(estimate), _search(search) {}

  /// Photos are taken from further away than heads are modelled at.
  Guess Start(double yaw) const {
    return {_estimate.vRot.x, _estimate.vRot.y + yaw, _estimate.vRot.z, 0, 0, FarthestLog()};
  }

  Orientation ToOrientation(const Guess& guess) const {
    const double width = Size() * std::exp(guess[LogWidth]);
    const double height = Size() * std::exp(guess[LogHeight]);
    const double depth = (width + height) / 2;
    const double farness = std::clamp<double>(std::exp(guess[LogDistance]), _search.minDistScale,
                                              _search.maxDistScale);
    return {Vec3(width, height, depth), Vec3(guess[Pitch], guess[Yaw], guess[Roll]),
            static_cast<float>(_estimate.distance * farness * depth / Size())};
  }

  /// How far each point misses once the two sets share their centre, then the priors.
  Eigen::VectorXd Errors(const Guess& guess) const {
    const Orientation pose = ToOrientation(guess);
    const Quat turn = glm::angleAxis(pose.vRot.x, Vec3(1, 0, 0)) *
                      glm::angleAxis(pose.vRot.z, Vec3(0, 0, 1)) *
                      glm::angleAxis(pose.vRot.y, Vec3(0, 1, 0));
    Eigen::Matrix2Xd misses(2, _model.size());
    for (std::size_t i = 0; i < _model.size(); ++i) {
      const Vec3 world = turn * (_model[i] * pose.vScale);
      const Vec2 miss = Vec2(world) * pose.distance / (pose.distance - world.z) - _image[i];
      misses.col(i) << miss.x / Size(), miss.y / Size();
    }
    misses.colwise() -= misses.rowwise().mean().eval();

    Eigen::VectorXd errors(misses.size() + 4);
    errors << misses.reshaped(), PitchPrior * guess[Pitch], YawPrior * guess[Yaw],
        ProportionPrior * (guess[LogWidth] - guess[LogHeight]),
        DistancePrior * (guess[LogDistance] - FarthestLog());
    return errors;
  }

  double Cost(const Guess& guess) const { return Errors(guess).squaredNorm(); }

  Guess Descend(Guess guess) const {
    double damping = 1e-2;
    for (int iteration = 0; iteration < _search.maxIterations; ++iteration) {
      const Guess next = guess + Step(guess, damping);
      const double before = Cost(guess), after = Cost(next);
      if (!(after < before)) {
        damping *= 4;
        continue;
      }
      guess = next;
      damping /= 3;
      if (before - after < _search.epsilon * before) break;
    }
    return guess;
  }

 private:
  double Size() const { return _estimate.vScale.z; }
  double FarthestLog() const { return std::log(_search.maxDistScale); }

  Guess Step(const Guess& guess, double damping) const {
    const Eigen::VectorXd errors = Errors(guess);
    Eigen::Matrix<double, Eigen::Dynamic, UnknownCount> slopes(errors.size(), UnknownCount);
    for (int unknown = 0; unknown < UnknownCount; ++unknown) {
      const Guess nudge = Guess::Unit(unknown) * DifferenceStep;
      slopes.col(unknown) = (Errors(guess + nudge) - Errors(guess - nudge)) / (2 * DifferenceStep);
    }
    Eigen::Matrix<double, UnknownCount, UnknownCount> normal = slopes.transpose() * slopes;
    normal.diagonal() *= 1 + damping;
    return normal.ldlt().solve(-slopes.transpose() * errors);
  }

  std::span<const Vec2> _image;
  std::span<const Vec3> _model;
  Orientation _estimate;
  OrientSearch _search;
};

}  // namespace

Orientation FitOrientToPoints(std::span<const Vec2> vImagePoints,
                              std::span<const Vec3> vModelPoints, const Orientation& estimate,
                              const OrientSearch& search) {
  if (!(estimate.vScale.z > 0) || vModelPoints.empty()) return estimate;

  const Problem problem(vImagePoints, vModelPoints, estimate, search);
  Guess best = problem.Start(0);
  for (const double yaw : StartingYaws) {
    const Guess found = problem.Descend(problem.Start(yaw));
    if (problem.Cost(found) < problem.Cost(best)) best = found;
  }
  return problem.ToOrientation(best);
}

}  // namespace zq

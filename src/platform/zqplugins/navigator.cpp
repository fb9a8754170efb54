#include "platform/zqplugins/navigator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include <Eigen/Dense>

namespace zq {
namespace {

constexpr int MaxSweeps = 2000;
constexpr double SweepTolerance = 1e-10;
/// How close to a bound a weight must come to count as held there.
constexpr double BoundTolerance = 1e-9;
/// A faint cost of every unit of weight. Where a combination's row is the sum of other rows, both
/// explain its pattern equally well; this prefers the one row, and changes little else.
constexpr double Sparsity = 1e-5;

struct NavSet {
  int nControls = 0;
  int nRows = 0;
  std::vector<float> base;
  std::vector<float> rows;    ///< Row after row.
  std::vector<double> upper;  ///< Each row's bound, within 0 to 1.
  std::vector<std::vector<int>> excludes;

  float Pattern(int row, int control) const { return rows[row * nControls + control]; }
};

/// The quadratic of one evaluation: minimise
///   w'Gw - 2h'w + 2 Sparsity sum w + penalty max(0, sum w - 1)^2.
struct Problem {
  Eigen::MatrixXd G;
  Eigen::VectorXd h;
  Eigen::VectorXd upper;
  double penalty = 0;

  int Size() const { return static_cast<int>(h.size()); }

  double Cost(const Eigen::VectorXd& w) const {
    const double over = std::max(0.0, w.sum() - 1);
    return w.dot(G * w) - 2 * h.dot(w) + 2 * Sparsity * w.sum() + penalty * over * over;
  }
};

std::mutex s_lock;
std::vector<std::unique_ptr<NavSet>> s_sets;  // Boxed, so that a new set moves none.

NavSet& SetAt(int index) {
  if (index < 0 || index >= std::ssize(s_sets) || !s_sets[index]) {
    throw std::out_of_range("There is no navigator set " + std::to_string(index));
  }
  return *s_sets[index];
}

void Require(bool condition, const char* problem) {
  if (!condition) throw std::invalid_argument(problem);
}

Problem MakeProblem(const NavSet& set, std::span<const float> goals, std::span<const float> weights,
                    float limitOneWeight) {
  const int n = set.nRows;
  Problem problem{Eigen::MatrixXd::Zero(n, n), Eigen::VectorXd::Zero(n),
                  Eigen::Map<const Eigen::VectorXd>(set.upper.data(), n),
                  std::max(0.0, double(limitOneWeight))};
  for (int control = 0; control < set.nControls; ++control) {
    const double weight = weights.empty() ? 1.0 : std::max(0.0f, weights[control]);
    if (weight == 0) continue;
    const double missing = double(goals[control]) - set.base[control];
    for (int r = 0; r < n; ++r) {
      const double pr = set.Pattern(r, control);
      if (pr == 0) continue;
      problem.h[r] += weight * pr * missing;
      for (int s = 0; s < n; ++s) problem.G(r, s) += weight * pr * set.Pattern(s, control);
    }
  }
  return problem;
}

/// The weight of row r that is best while the others stay: the problem is convex along each axis,
/// so this is the least of its two pieces of parabola, clamped to the bounds.
double BestAlongAxis(const Problem& problem, const Eigen::VectorXd& w, int r) {
  const double a = problem.G(r, r);
  if (a <= 0) return 0;  // The row has no say in any weighed column.
  const double q = problem.G.row(r).dot(w) - a * w[r] - problem.h[r] + Sparsity;
  const double room = 1 - (w.sum() - w[r]);  // Where the sum would pass 1.
  double best = -q / a;
  if (best > room && problem.penalty > 0) {
    best = std::max(room, (problem.penalty * room - q) / (a + problem.penalty));
  }
  return std::clamp(best, 0.0, problem.upper[r]);
}

/// Projected coordinate descent, which finds which bounds hold.
Eigen::VectorXd Descend(const Problem& problem, const std::vector<bool>& off) {
  Eigen::VectorXd w = Eigen::VectorXd::Zero(problem.Size());
  for (int sweep = 0; sweep < MaxSweeps; ++sweep) {
    double change = 0;
    for (int r = 0; r < problem.Size(); ++r) {
      if (off[r]) continue;
      const double next = BestAlongAxis(problem, w, r);
      change = std::max(change, std::abs(next - w[r]));
      w[r] = next;
    }
    if (change < SweepTolerance) break;
  }
  return w;
}

/// Solves exactly for the weights that lie between their bounds, the others held where descent
/// left them. Answers nothing when that would move a weight out of its bounds, or the sum across 1.
std::optional<Eigen::VectorXd> Polish(const Problem& problem, const Eigen::VectorXd& w) {
  std::vector<int> free;
  for (int r = 0; r < problem.Size(); ++r) {
    if (w[r] > BoundTolerance && w[r] < problem.upper[r] - BoundTolerance) free.push_back(r);
  }
  if (free.empty()) return std::nullopt;
  const bool over = problem.penalty > 0 && w.sum() > 1 + BoundTolerance;

  Eigen::VectorXd held = w;
  for (int r : free) held[r] = 0;
  const int n = static_cast<int>(free.size());
  Eigen::MatrixXd A(n, n);
  Eigen::VectorXd b(n);
  for (int i = 0; i < n; ++i) {
    b[i] = problem.h[free[i]] - Sparsity - problem.G.row(free[i]).dot(held);
    if (over) b[i] -= problem.penalty * (held.sum() - 1);
    for (int k = 0; k < n; ++k) {
      A(i, k) = problem.G(free[i], free[k]) + (over ? problem.penalty : 0);
    }
  }
  const Eigen::LDLT<Eigen::MatrixXd> solver(A);
  if (solver.info() != Eigen::Success || !solver.isPositive()) return std::nullopt;
  const Eigen::VectorXd x = solver.solve(b);
  if (!x.allFinite()) return std::nullopt;

  Eigen::VectorXd exact = held;
  for (int i = 0; i < n; ++i) {
    if (x[i] < 0 || x[i] > problem.upper[free[i]]) return std::nullopt;
    exact[free[i]] = x[i];
  }
  if (problem.penalty > 0 && (exact.sum() > 1 + BoundTolerance) != over) return std::nullopt;
  return exact;
}

Eigen::VectorXd Solve(const Problem& problem, const std::vector<bool>& off) {
  Eigen::VectorXd w = Descend(problem, off);
  if (const auto exact = Polish(problem, w); exact && problem.Cost(*exact) <= problem.Cost(w)) {
    w = *exact;
  }
  return w;
}

/// The first pair of chosen rows of which one excludes the other.
std::optional<std::pair<int, int>> FindConflict(const NavSet& set, const Eigen::VectorXd& w,
                                                double epsilon) {
  for (int r = 0; r < set.nRows; ++r) {
    if (w[r] <= epsilon) continue;
    for (int s : set.excludes[r]) {
      if (w[s] > epsilon) return std::pair(r, s);
    }
  }
  return std::nullopt;
}

int CountChosen(const Eigen::VectorXd& w, double epsilon) {
  return static_cast<int>((w.array() > epsilon).count());
}

/// Solves, then settles each exclusion by keeping the cheaper of the two ways out, and drops the
/// lightest rows while too many are chosen. Every round turns one more row off, so it ends.
Eigen::VectorXd SolveWithRules(const NavSet& set, const Problem& problem, int maxChosen,
                               double epsilon) {
  std::vector<bool> off(set.nRows, false);
  for (;;) {
    Eigen::VectorXd w = Solve(problem, off);
    if (const auto conflict = FindConflict(set, w, epsilon)) {
      std::vector<bool> withoutFirst = off, withoutSecond = off;
      withoutFirst[conflict->first] = true;
      withoutSecond[conflict->second] = true;
      off =
          problem.Cost(Solve(problem, withoutFirst)) <= problem.Cost(Solve(problem, withoutSecond))
              ? withoutFirst
              : withoutSecond;
      continue;
    }
    if (CountChosen(w, epsilon) <= maxChosen) return w;
    int lightest = -1;
    for (int r = 0; r < set.nRows; ++r) {
      if (w[r] > epsilon && (lightest < 0 || w[r] < w[lightest])) lightest = r;
    }
    off[lightest] = true;
  }
}

}  // namespace

int NavigatorInitSet(int nControls, int nBlendShapes, int maxBlendShapes,
                     std::span<const int> excludeStarts, std::span<const int> excludeEnds,
                     std::span<const int> excludeItems, std::span<const float> baseVals,
                     std::span<const float> blendShapeVals,
                     std::span<const float> blendShapeLimits) {
  Require(nControls >= 0 && nBlendShapes >= 0 && maxBlendShapes >= 0, "A count is negative");
  Require(blendShapeVals.size() == std::size_t(nControls) * nBlendShapes,
          "The patterns do not fill the rows");
  Require(baseVals.empty() || std::ssize(baseVals) == nControls, "The base has the wrong length");
  Require(blendShapeLimits.empty() || std::ssize(blendShapeLimits) == nBlendShapes,
          "There is not one limit a row");
  const bool excluding = !excludeStarts.empty() || !excludeEnds.empty();
  Require(!excluding || (std::ssize(excludeStarts) == nBlendShapes &&
                         std::ssize(excludeEnds) == nBlendShapes),
          "There is not one range of exclusions a row");

  NavSet set{nControls, nBlendShapes};
  set.base.assign(nControls, 0);
  std::ranges::copy(baseVals, set.base.begin());
  set.rows.assign(blendShapeVals.begin(), blendShapeVals.end());
  set.upper.assign(nBlendShapes, 1);
  for (int r = 0; r < std::ssize(blendShapeLimits); ++r) {
    set.upper[r] =
        std::isfinite(blendShapeLimits[r]) ? std::clamp(blendShapeLimits[r], 0.0f, 1.0f) : 0.0;
  }
  set.excludes.resize(nBlendShapes);
  for (int r = 0; excluding && r < nBlendShapes; ++r) {
    Require(excludeStarts[r] >= 0 && excludeStarts[r] <= excludeEnds[r] &&
                excludeEnds[r] <= std::ssize(excludeItems),
            "A range of exclusions lies outside the list");
    for (int item : excludeItems.subspan(excludeStarts[r], excludeEnds[r] - excludeStarts[r])) {
      Require(item >= 0 && item < nBlendShapes, "An exclusion names no row");
      if (item == r) continue;
      set.excludes[r].push_back(item);
      set.excludes[item].push_back(r);
    }
  }

  const std::scoped_lock lock(s_lock);
  s_sets.push_back(std::make_unique<NavSet>(std::move(set)));
  return static_cast<int>(s_sets.size()) - 1;
}

int NavigatorComputeWeights(int set, std::span<const float> goalVals,
                            std::span<const float> valWeights, float limitOneWeight,
                            int maxBlendShapes, float epsilon, std::span<int> bsOut,
                            std::span<float> bsWeightsOut) {
  const NavSet* navSet = nullptr;
  {
    const std::scoped_lock lock(s_lock);
    navSet = &SetAt(set);
  }
  Require(std::ssize(goalVals) == navSet->nControls, "There is not one goal a column");
  Require(valWeights.empty() || std::ssize(valWeights) == navSet->nControls,
          "There is not one weight a column");
  const int room = std::min({maxBlendShapes, int(bsOut.size()), int(bsWeightsOut.size())});
  if (room <= 0 || navSet->nRows == 0) return 0;

  const double threshold = std::max(0.0f, epsilon);
  const Problem problem = MakeProblem(*navSet, goalVals, valWeights, limitOneWeight);
  const Eigen::VectorXd w = SolveWithRules(*navSet, problem, room, threshold);

  std::vector<int> chosen;
  for (int r = 0; r < navSet->nRows; ++r) {
    if (w[r] > threshold) chosen.push_back(r);
  }
  std::ranges::stable_sort(chosen, [&w](int r, int s) { return w[r] > w[s]; });
  for (int i = 0; i < std::ssize(chosen); ++i) {
    bsOut[i] = chosen[i];
    bsWeightsOut[i] = static_cast<float>(w[chosen[i]]);
  }
  return static_cast<int>(chosen.size());
}

void NavigatorDestroySet(int nSet) {
  const std::scoped_lock lock(s_lock);
  if (nSet >= 0 && nSet < std::ssize(s_sets)) s_sets[nSet].reset();
}

void NavigatorShutdown() {
  const std::scoped_lock lock(s_lock);
  for (auto& set : s_sets) set.reset();
}

}  // namespace zq

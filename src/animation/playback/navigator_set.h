// One set of the native navigator, owned. Main thread only.
#pragma once

#include <span>

namespace QV {

/// Holds the index of a native set, or none; platform/zqplugins/navigator.h says what a set
/// computes. Empty spans pass as absent arrays.
class NavigatorSet {
 public:
  static constexpr int NoSet = -1;

  NavigatorSet() = default;
  ~NavigatorSet() { Destroy(); }
  NavigatorSet(const NavigatorSet&) = delete;
  NavigatorSet& operator=(const NavigatorSet&) = delete;

  /// Registers a new native set. Call Destroy first, or the old one stays until the process ends.
  void Init(int nControls, int nBlendShapes, int maxBlendShapes, std::span<const int> excludeStarts,
            std::span<const int> excludeEnds, std::span<const int> excludeItems,
            std::span<const float> baseVals, std::span<const float> blendShapeVals,
            std::span<const float> blendShapeLimits);
  void Destroy();
  bool Exists() const { return _set != NoSet; }

  /// The number of chosen rows written; none without a native set.
  int ComputeWeights(std::span<const float> goalVals, std::span<const float> valWeights,
                     float limitOneWeight, float epsilon, std::span<int> bsOut,
                     std::span<float> bsWeightsOut) const;

 private:
  int _set = NoSet;
  int _maxBlendShapes = 0;
  int _nControls = 0;
};

}  // namespace QV

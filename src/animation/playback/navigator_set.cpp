/*
 * Passes calls on to the navigator of zqplugins and keeps the index of the set that it returns:
 * Init stores the index and maxBlendShapes, ComputeWeights hands both back with each request, and
 * Destroy gives the set up.
 */
#include "animation/playback/navigator_set.h"

#include "platform/zqplugins/navigator.h"

namespace QV {

void NavigatorSet::Init(int nControls, int nBlendShapes, int maxBlendShapes,
                        std::span<const int> excludeStarts, std::span<const int> excludeEnds,
                        std::span<const int> excludeItems, std::span<const float> baseVals,
                        std::span<const float> blendShapeVals,
                        std::span<const float> blendShapeLimits) {
  _maxBlendShapes = maxBlendShapes;
  _nControls = nControls;
  _set = zq::NavigatorInitSet(nControls, nBlendShapes, maxBlendShapes, excludeStarts, excludeEnds,
                              excludeItems, baseVals, blendShapeVals, blendShapeLimits);
}

void NavigatorSet::Destroy() {
  // Resetting to NoSet below makes a second call return here, so an explicit Destroy followed by
  // the destructor frees the set once.
  if (_set == NoSet) return;
  zq::NavigatorDestroySet(_set);
  _set = NoSet;
}

int NavigatorSet::ComputeWeights(std::span<const float> goalVals, std::span<const float> valWeights,
                                 float limitOneWeight, float epsilon, std::span<int> bsOut,
                                 std::span<float> bsWeightsOut) const {
  if (_set == NoSet) return 0;
  return zq::NavigatorComputeWeights(_set, goalVals, valWeights, limitOneWeight, _maxBlendShapes,
                                     epsilon, bsOut, bsWeightsOut);
}

}  // namespace QV

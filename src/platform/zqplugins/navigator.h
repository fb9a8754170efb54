// Chooses combinations of known patterns that explain a vector of goal values.
//
// A navigator set holds rows, each a pattern over the same goal columns. For a goal vector it finds
// weights w, each between 0 and the row's limit (and never above 1), that bring
//   base + sum of w[r] * row[r]
// closest to the goal, in the least-squares sense with a weight for each column. A row may
// exclude other rows: of such a pair at most one gets a weight. The face-capture mapping uses it to
// recognise combinations of face shapes, which a purely linear mapping gets wrong.
//
// The weights of the rows that are not alternatives often add up to more than 1. A second, soft
// term with its own weight (`limitOneWeight`) pulls their sum back towards 1 when it is above 1.
//
// Sets are process-wide and named by an index, which is never given out again once its set is
// destroyed. Any thread, but one call at a time for one set.
#pragma once

#include <span>

namespace zq {

/// Registers a set of `nBlendShapes` rows over `nControls` goal columns and answers its index.
/// `blendShapeVals` holds the rows one after another. Empty spans stand for defaults: a base of
/// zeros, a limit of 1 for every row, and no exclusions. Row r excludes the rows
/// `excludeItems[excludeStarts[r]]` up to `excludeItems[excludeEnds[r] - 1]`, and an exclusion
/// holds both ways. The arrays are copied. Throws std::invalid_argument for arrays of the wrong
/// length or an exclusion that names no row.
int NavigatorInitSet(int nControls, int nBlendShapes, int maxBlendShapes,
                     std::span<const int> excludeStarts, std::span<const int> excludeEnds,
                     std::span<const int> excludeItems, std::span<const float> baseVals,
                     std::span<const float> blendShapeVals,
                     std::span<const float> blendShapeLimits);

/// Writes the chosen rows and their weights, the heaviest first, and answers their number: at most
/// `maxBlendShapes` and the length of the outputs. A row whose weight would not exceed `epsilon`
/// is not chosen. An empty `valWeights` weighs every column 1. Throws std::out_of_range for an
/// unknown set and std::invalid_argument for goals of the wrong length.
int NavigatorComputeWeights(int set, std::span<const float> goalVals,
                            std::span<const float> valWeights, float limitOneWeight,
                            int maxBlendShapes, float epsilon, std::span<int> bsOut,
                            std::span<float> bsWeightsOut);

/// Frees a set. An unknown index is ignored.
void NavigatorDestroySet(int nSet);
/// Frees every set.
void NavigatorShutdown();

}  // namespace zq

#pragma once

#include <algorithm>
#include <span>
#include <vector>

/// The blend shapes of one head's frame, each with one weight a region. Refilling it reuses its
/// memory.
struct ShapeSlots {
  int regionCount = 0;
  std::vector<int> indices;
  std::vector<float> regionWeights;

  int Count() const { return static_cast<int>(indices.size()); }

  void Assign(std::span<const int> newIndices, std::span<const float> newWeights) {
    indices.assign(newIndices.begin(), newIndices.end());
    regionWeights.assign(newWeights.begin(), newWeights.end());
  }

  std::span<float> WeightsOf(int slot) {
    return std::span(regionWeights).subspan(slot * regionCount, regionCount);
  }

  /// The weights of a shape, which is added with none if it is not there yet.
  std::span<float> SetUpBlendShapeSlot(int blendShape) {
    const int slot = static_cast<int>(std::ranges::find(indices, blendShape) - indices.begin());
    if (slot == Count()) {
      indices.push_back(blendShape);
      regionWeights.resize(indices.size() * regionCount);
    }
    return WeightsOf(slot);
  }
};

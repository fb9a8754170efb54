// The weights of one pose: which blend shapes are worth evaluating, and which wrinkles they bring.
#pragma once

#include <array>
#include <span>

#include "head/head_set.h"

/// The first `count` blend shapes of a list, each with a row of one weight a region.
struct WeightedShapes {
  std::span<int> shapes;
  std::span<float> regionWeights;
  int count = 0;
  int regionCount = 0;

  std::span<float> Row(int i) const { return regionWeights.subspan(i * regionCount, regionCount); }
};

/// Drops the shapes too weak to be seen, and keeps the `limit` strongest of the rest, in order.
/// The last of them fades out as it nears the first one dropped, so that none leaves with a jump.
/// The rows of dropped shapes become zero.
void ReduceToStrongest(WeightedShapes& list, int limit);

/// Scales down each region whose positive weights add up to more than 1.
void FixRegionWeightsOverOne(const WeightedShapes& list);

/// What the blend shaders need to mix the wrinkle maps of a pose.
struct WrinkleBlend {
  static constexpr int Slots = 8;

  std::array<HeadSet::WrinkleMap, Slots> maps;
  /// For each region, the weights of slots 0 to 3 and of slots 4 to 7.
  std::array<Vec4, HeadSet::MaxRegions> texWeights0123Regions{}, texWeights4567Regions{};
};

/// The wrinkles of each of the head's blend shapes.
struct WrinkleTable {
  std::span<const HeadSet::WrinkleMap> maps;
  std::span<const float> texRegionWeights;
  int regionCount = 0;
};

/// Shapes with the same maps share a slot. Region 0 never wrinkles.
WrinkleBlend BlendWrinkles(const WrinkleTable& table, std::span<const int> shapes,
                           std::span<const float> regionWeights, float wrinkleScale);
/// The same with one weight a shape, unmasked, for all regions. The first maps get the slots.
WrinkleBlend BlendWrinklesEvenly(const WrinkleTable& table, std::span<const int> shapes,
                                 std::span<const float> weights, float wrinkleScale);

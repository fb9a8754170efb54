/*
 * Reduces a pose's weighted blend shapes to the strongest few, and turns them into weights for
 * eight wrinkle map slots. Both jobs work in place on WeightedShapes, a view over the caller's
 * arrays in which entries below count are in use and the row of a dropped entry is zeroed.
 * ReduceToStrongest drops weak entries, sorts, fades the last one kept and cuts the rest.
 * BlendWrinkles first gathers shapes by shared maps, then uses the same sort and fade only when
 * the slots overflow.
 */
#include "head/shape_weights.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float WeakestVisible = 0.0005f;

/// Region 0 counts only when it is positive.
float Strength(const WeightedShapes& list, int i) {
  const std::span<const float> row = list.Row(i);
  float strength = row[0];
  // The other regions count by magnitude, so a shape with -0.4 there is as strong as one with 0.4,
  // while -0.4 in region 0 alone gives no strength.
  for (const float weight : row.subspan(1)) strength = std::max(strength, std::abs(weight));
  return strength;
}

void Swap(const WeightedShapes& list, int i, int j) {
  // Shape and row must move together, since a row belongs to its shape only by position.
  if (i == j) return;
  std::swap(list.shapes[i], list.shapes[j]);
  std::ranges::swap_ranges(list.Row(i), list.Row(j));
}

void DropLast(WeightedShapes& list) { std::ranges::fill(list.Row(--list.count), 0); }

void DropWeak(WeightedShapes& list) {
  // Going backwards matters: the entry swapped into place i comes from the end and has already
  // been checked, so none is missed.
  for (int i = list.count - 1; i >= 0; --i) {
    if (Strength(list, i) >= WeakestVisible) continue;
    Swap(list, i, list.count - 1);
    DropLast(list);
  }
}

void SortByStrength(const WeightedShapes& list) {
  for (int place = 0; place < list.count; ++place) {
    for (int later = place + 1; later < list.count; ++later) {
      if (Strength(list, later) > Strength(list, place)) Swap(list, place, later);
    }
  }
}

/// Fades a row by where its strength lies between those of the rows before and after it.
void FadeBetweenNeighbours(const WeightedShapes& list, int i) {
  const float before = Strength(list, i - 1);
  const float range = before - Strength(list, i + 1);
  // Equal neighbours leave nothing to measure against and would divide by zero, so the row keeps
  // its weights.
  if (range <= 0) return;
  // With strengths 0.8, 0.5 and 0.4 the fade is 1 - 0.3 / 0.4 = 0.25. It reaches 0 when the row
  // equals the next one, which is when the two may change places.
  const float fade = 1 - (before - Strength(list, i)) / range;
  for (float& weight : list.Row(i)) weight *= fade;
}

void KeepStrongest(WeightedShapes& list, int limit) {
  SortByStrength(list);
  // The fade reads the rows on both sides, so it needs one before the last place and one beyond
  // it. It must run before the loop below zeroes the latter.
  if (limit >= 2 && list.count > limit) FadeBetweenNeighbours(list, limit - 1);
  while (list.count > limit) DropLast(list);
}

/// The entry that has the maps of `shape`, made if there is room. -1 for a shape without maps.
int EntryFor(WeightedShapes& entries, int shape, std::span<const HeadSet::WrinkleMap> maps) {
  if (shape < 0 || maps[shape] == HeadSet::WrinkleMap()) return -1;
  for (int entry = 0; entry < entries.count; ++entry) {
    // Entries are matched by their maps, so the stored shape is just the first one found with
    // them.
    if (maps[entries.shapes[entry]] == maps[shape]) return entry;
  }
  if (entries.count == std::ssize(entries.shapes)) return -1;
  entries.shapes[entries.count] = shape;
  return entries.count++;
}

void GatherByMaps(WeightedShapes& entries, const WrinkleTable& table, std::span<const int> shapes,
                  std::span<const float> regionWeights) {
  const int regions = table.regionCount;
  for (int i = 0; i < std::ssize(shapes); ++i) {
    const int shape = shapes[i];
    const int entry = EntryFor(entries, shape, table.maps);
    if (entry < 0) continue;
    for (int region = 0; region < regions; ++region) {
      // Adds up, because several shapes may feed one entry. Both tables hold one row of regions a
      // shape, but the first is indexed by blend shape and the second by place in the list.
      entries.Row(entry)[region] +=
          table.texRegionWeights[shape * regions + region] * regionWeights[i * regions + region];
    }
  }
}

void SetWeight(WrinkleBlend& blend, int slot, int region, float weight) {
  // Slot 6, for example, is component 2 of the second vector.
  auto& vectors = slot < 4 ? blend.texWeights0123Regions : blend.texWeights4567Regions;
  vectors[region][slot % 4] = weight;
}

}  // namespace

void ReduceToStrongest(WeightedShapes& list, int limit) {
  DropWeak(list);
  // A negative limit counts as 0, which drops everything; unclamped, the loop would go on past an
  // empty list.
  KeepStrongest(list, std::max(limit, 0));
}

void FixRegionWeightsOverOne(const WeightedShapes& list) {
  for (int region = 0; region < list.regionCount; ++region) {
    float sum = 0;
    // Negative weights are left out of the sum but scaled with the rest: 0.9, 0.6 and -0.3 sum to
    // 1.5 and become 0.6, 0.4 and -0.2.
    for (int i = 0; i < list.count; ++i) sum += std::max(0.0f, list.Row(i)[region]);
    if (sum <= 1) continue;
    for (int i = 0; i < list.count; ++i) list.Row(i)[region] /= sum;
  }
}

WrinkleBlend BlendWrinkles(const WrinkleTable& table, std::span<const int> shapes,
                           std::span<const float> regionWeights, float wrinkleScale) {
  // One entry more than there are slots tells how far the last slot has to fade.
  constexpr int MaxEntries = WrinkleBlend::Slots + 1;
  std::array<int, MaxEntries> entryShapes{};
  std::array<float, MaxEntries * HeadSet::MaxRegions> entryWeights{};
  WeightedShapes entries{entryShapes, entryWeights, 0, table.regionCount};
  GatherByMaps(entries, table, shapes, regionWeights);
  // With eight entries or fewer nothing is sorted or faded, and slots follow the order in which
  // the maps first appear.
  if (entries.count == MaxEntries) KeepStrongest(entries, WrinkleBlend::Slots);
  FixRegionWeightsOverOne(entries);

  WrinkleBlend blend;
  for (int slot = 0; slot < entries.count; ++slot) {
    blend.maps[slot] = table.maps[entries.shapes[slot]];
    for (int region = 1; region < table.regionCount; ++region) {
      SetWeight(blend, slot, region, wrinkleScale * std::max(0.0f, entries.Row(slot)[region]));
    }
  }
  return blend;
}

WrinkleBlend BlendWrinklesEvenly(const WrinkleTable& table, std::span<const int> shapes,
                                 std::span<const float> weights, float wrinkleScale) {
  std::array<int, WrinkleBlend::Slots> entryShapes{};
  std::array<float, WrinkleBlend::Slots> entryWeights{};
  // One region a row makes each row a single number, so entryWeights can be indexed by entry
  // directly.
  WeightedShapes entries{entryShapes, entryWeights, 0, 1};
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const int entry = EntryFor(entries, shapes[i], table.maps);
    if (entry >= 0) entryWeights[entry] += weights[i];
  }

  WrinkleBlend blend;
  for (int slot = 0; slot < entries.count; ++slot) {
    blend.maps[slot] = table.maps[entryShapes[slot]];
    for (int region = 1; region < table.regionCount; ++region) {
      SetWeight(blend, slot, region, wrinkleScale * std::max(0.0f, entryWeights[slot]));
    }
  }
  return blend;
}

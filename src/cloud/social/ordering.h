#pragma once

#include "cloud/social/social_facet.h"

/// The orders in which lists of scenes are shown.
class CloudOrdering : public virtual SocialFacet {
 public:
  static void SortNewestFirst(QV::SceneRows& items);
  /// The best first. With `recomputeForThompson`, ranks that are drawn are drawn anew first.
  static void SortByRank(QV::SceneRows& items, bool recomputeForThompson);
  /// The best first, and equals in random order.
  void RandomizeItemsWithSameRankings(QV::SceneRows& items);

  /// Merges the lists, each in its own order. While both last, a share `mixB` comes from the
  /// second.
  QV::SceneRows Blend(const QV::SceneRows& listA, const QV::SceneRows& listB, float mixB);
};

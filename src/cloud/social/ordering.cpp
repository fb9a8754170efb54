/*
 * Sorts, shuffles and merges lists of scene rows. The sorts are stable, so rows that compare equal
 * keep the order they came in, and the random ordering relies on this.
 */
#include "cloud/social/ordering.h"

#include "cloud/records/thompson.h"
#include "cloud/session/session.h"
#include "tuning/record/tunables.h"

void CloudOrdering::SortNewestFirst(QV::SceneRows& items) {
  std::ranges::stable_sort(items, std::greater(), &QV::SceneQueryItem::ModTimeUTC);
}

void CloudOrdering::SortByRank(QV::SceneRows& items, bool recomputeForThompson) {
  if (recomputeForThompson && Tuner::Data.UseThompsonRank) {
    QV::Thompson::SetSeedWithTime();
    for (const QV::SceneRow& row : items) row->RecomputeRank(Tuner::Data, true);
  }
  std::ranges::stable_sort(items, std::greater(), &QV::SceneQueryItem::Rank);
}

void CloudOrdering::RandomizeItemsWithSameRankings(QV::SceneRows& items) {
  // Swaps each place, from the last down, with a random one at or before it. The stable sort then
  // keeps this shuffled order among equal ranks, and must not draw the ranks anew.
  for (int count = static_cast<int>(items.size()); count > 1; --count) {
    std::swap(items[count - 1], items[Facet<CloudSession>().RandomBelow(count)]);
  }
  SortByRank(items, false);
}

QV::SceneRows CloudOrdering::Blend(const QV::SceneRows& listA, const QV::SceneRows& listB,
                                   float mixB) {
  QV::SceneRows blend;
  auto a = listA.begin();
  auto b = listB.begin();
  while (a != listA.end() && b != listB.end()) {
    blend.push_back(Facet<CloudSession>().RandomShare() <= mixB ? *b++ : *a++);
  }
  blend.insert(blend.end(), a, listA.end());
  blend.insert(blend.end(), b, listB.end());
  return blend;
}

#include "gallery/featured_order.h"

#include <algorithm>
#include <map>
#include <ranges>
#include <set>
#include <unordered_map>

namespace gallery {

namespace {

std::set<std::string, std::less<>> SplitSkips(std::string_view text) {
  std::set<std::string, std::less<>> parts;
  for (const auto part : std::views::split(text, ';')) {
    if (!part.empty()) parts.emplace(part.begin(), part.end());
  }
  return parts;
}

/// The variants' rows first, in their order, then the others in theirs.
QV::SceneRows LeadOrder(const QV::SceneRows& rotation, const std::vector<std::string>& variants) {
  QV::SceneRows lead;
  std::set<const QV::SceneQueryItem*> placed;
  for (const std::string& variant : variants) {
    const auto found =
        std::ranges::find(rotation, variant, [](const auto& row) { return row->SceneId; });
    if (found != rotation.end() && placed.insert(found->get()).second) lead.push_back(*found);
  }
  for (const QV::SceneRow& row : rotation) {
    if (placed.insert(row.get()).second) lead.push_back(row);
  }
  return lead;
}

/// Gives each row of `moved` the time that the row in its place holds. The rows may be the same
/// objects, so a time written early can be read again later, as the server's lists expect.
void TakeTimes(const QV::SceneRows& moved, const QV::SceneRows& places) {
  for (std::size_t k = 0; k < std::min(moved.size(), places.size()); ++k) {
    moved[k]->AddRotTimeUTC = places[k]->AddRotTimeUTC;
  }
}

}  // namespace

FeaturedOrder OrderFeatured(const QV::SceneRows& rows, const FeaturedVariants& variants) {
  QV::SceneRows rotation, others;
  for (const QV::SceneRow& row : rows) (row->isRotationScene ? rotation : others).push_back(row);
  if (rotation.empty() || !variants.lead) return {rows, {}};

  const QV::SceneRows lead = LeadOrder(rotation, *variants.lead);
  TakeTimes(lead, rotation);
  FeaturedOrder order{lead, {}, true};
  if (!variants.cats || !variants.catsAll) {
    order.rows.insert(order.rows.end(), others.begin(), others.end());
    return order;
  }

  // The category tiles that may move, and those that stay after them.
  const auto skips = SplitSkips(variants.catSkip);
  QV::SceneRows movable, kept;
  for (const QV::SceneRow& row : others) {
    const bool stays = skips.contains(row->SceneId) || skips.contains(row->TileLink);
    (stays ? kept : movable).push_back(row);
  }
  std::map<std::string, QV::SceneRow, std::less<>> byLink;
  for (const QV::SceneRow& row : *variants.catsAll) {
    if (row) byLink[row->TileLink] = row;
  }
  QV::SceneRows cats;
  std::set<const QV::SceneQueryItem*> placed;
  const auto add = [&](const QV::SceneRow& row) {
    if (cats.size() < movable.size() && placed.insert(row.get()).second) cats.push_back(row);
  };
  for (const std::string& variant : *variants.cats) {
    if (const auto found = byLink.find(variant); found != byLink.end()) add(found->second);
  }
  const std::set<std::string, std::less<>> named(variants.cats->begin(), variants.cats->end());
  for (const QV::SceneRow& row : *variants.catsAll) {
    if (row && !named.contains(row->TileLink)) add(row);
  }
  TakeTimes(cats, movable);
  order.rows.insert(order.rows.end(), cats.begin(), cats.end());
  order.rows.insert(order.rows.end(), kept.begin(), kept.end());
  order.presentedCats = cats;
  return order;
}

}  // namespace gallery

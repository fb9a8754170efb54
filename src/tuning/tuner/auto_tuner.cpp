/*
 * Keeps the backend's variant rankings in encoded preferences, writes the best variant of an
 * auto-tuned item into its property, and credits results to the variants held.
 * FetchMissingRankings fills the store, and SetAutoTunerItems then reads it and remembers the
 * items in the world's Experiments. Ranking lookups and result credits work from that remembered
 * list, so they find nothing before it is set. A result also waits for the ready flag, so that it
 * is credited only once that flag is up.
 */
#include "tuning/tuner/auto_tuner.h"

#include <algorithm>

#include "cloud/session/velvane_aws.h"
#include "core/checksum.h"
#include "core/lambda_delay.h"
#include "core/report.h"
#include "core/scrambler.h"
#include "platform/base/text.h"
#include "platform/engine/world.h"
#include "platform/host/profile.h"
#include "tuning/tuner/context.h"
#include "tuning/tuner/property.h"
#include "tuning/tuner/selection.h"

namespace Tuner {
namespace {

using QV::AutoTunerEvent;
using QV::TunableItem;
using Variants = std::vector<std::string>;

// The two members change separately: SetAutoTunerItems fills `items` without touching `ready`,
// which only SetAutoTunerReady writes.
struct Experiments {
  bool ready = false;
  /// Nothing until a file has been applied with a user.
  std::optional<std::vector<TunableItem>> items;
};
Experiments& Current() { return engine::World::Current().Service<Experiments>(); }

/// Nothing unless the item is auto-tuned in this build.
std::optional<Property> GetAutoTunerProp(const TunableItem& item) {
  // An item whose name matches no property gives nothing as well, so it is neither queried nor
  // remembered.
  return item.ATServer && AppliesToThisBuild(item) ? FindProperty(item.Name) : std::nullopt;
}

// The key holds no experiment version, so a newer ranking overwrites the older one instead of
// piling up beside it. Names that differ only in case are hashed as different texts.
std::string StoredValsKey(const TunableItem& item) {
  return "atv_" + QV::Storage::ChecksumAsciiString(item.Name, /*caseSensitive=*/true);
}

/// With the experiment's version in the key, an earlier version's ranking reads as none.
std::string EncodingKey(const TunableItem& item) {
  return host::CurrentSettings().Text("tuning.variants_key", "ranked/variants#v7Qz") +
         std::to_string(item.ATVer);
}

// The empty default is what the callers take as "no ranking yet".
std::string GetAutoTunerStoredVals(const TunableItem& item) {
  return QV::Storage::GetEncodedPlayerPrefString(StoredValsKey(item), EncodingKey(item), "");
}

void SetAutoTunerStoredVals(const TunableItem& item, std::string_view vals) {
  QV::Storage::SetEncodedPlayerPrefString(StoredValsKey(item), EncodingKey(item), vals);
}

/// The best stored variant; empty when there is none.
std::string GetAutoTunerSelection(const TunableItem& item) {
  const std::string ranking = GetAutoTunerStoredVals(item);
  // "b;a;c" gives "b". Without a ";" `find` gives npos and `substr` keeps the whole text, so a
  // single variant also works.
  return ranking.substr(0, ranking.find(';'));
}

Variants SplitVariants(std::string_view ranking) {
  const std::vector<std::string_view> parts = Split(ranking, ';');
  // The parts are views into `ranking`; building strings from them lets the result outlive it.
  return {parts.begin(), parts.end()};
}

// Reads the property as it is now, so a text of "a;b" gives the variants "a" and "b" in that
// order.
std::optional<Variants> VariantsOfOwnValue(std::string_view name) {
  const std::optional<Property> prop = FindProperty(name);
  const std::optional<std::string> value = prop ? PropertyText(*prop) : std::nullopt;
  return value ? std::optional(SplitVariants(*value)) : std::nullopt;
}

/// Gives a selection event for each.
std::vector<AutoTunerEvent> StoreRankings(const std::vector<TunableItem>& items,
                                          const QV::AutoTunerRankings& rankings) {
  std::vector<AutoTunerEvent> events;
  for (const TunableItem& item : items) {
    const auto ranking = rankings.find(item.Name);
    // An item that the backend left out or answered with an empty ranking stays unranked, so the
    // next FetchMissingRankings asks for it again.
    if (ranking == rankings.end() || ranking->second.empty()) continue;
    SetAutoTunerStoredVals(item, ranking->second);
    // The variant is read back from the store, so this must come after the write above.
    events.push_back({.Name = item.Name,
                      .Variant = GetAutoTunerSelection(item),
                      .EvType = AutoTunerEvent::Selection,
                      .Value = "1"});
  }
  return events;
}

/// A copy of `result` for each variant that the user holds.
std::vector<AutoTunerEvent> CreditSelections(AutoTunerEvent result) {
  std::vector<AutoTunerEvent> events;
  for (const TunableItem& item : Current().items.value_or(std::vector<TunableItem>())) {
    // Only the name and variant differ between the copies; the id, value and product stay those of
    // the one result.
    result.Name = item.Name;
    result.Variant = GetAutoTunerSelection(item);
    if (!result.Variant.empty()) events.push_back(result);
  }
  return events;
}

}  // namespace

// Calls `fnDone` at once when no ranking is missing, otherwise after the answer has been stored.
// The callbacks copy the lists, which end with this call, but hold `aws` by reference, so it must
// live until they have run.
void FetchMissingRankings(VelvaneAws& aws, const std::vector<TunableItem>& items,
                          std::function<void()> fnDone) {
  std::vector<TunableItem> unranked;
  std::vector<std::string> names;
  for (const TunableItem& item : items) {
    if (!GetAutoTunerProp(item) || !GetAutoTunerStoredVals(item).empty()) continue;
    unranked.push_back(item);
    names.push_back(item.Name);
  }
  if (unranked.empty()) return fnDone();

  GetAutoTunerContext(aws, [=, &aws](const QV::AutoTunerContext& context) {
    aws.AutoTunerQueryParams(names, context, [=, &aws](const QV::AutoTunerRankings& rankings) {
      // The rankings are stored while this argument is evaluated, so they are in place before the
      // events go out and before `fnDone` runs.
      aws.SendAutoTuneEvents(context, StoreRankings(unranked, rankings));
      fnDone();
    });
  });
}

void SetAutoTunerItems(cloud::Item& awsAttributes, std::span<const TunableItem> items) {
  // Replaces the list of an earlier application, so items do not add up over several logins.
  std::vector<TunableItem>& autoTuned = Current().items.emplace();
  for (const TunableItem& item : items) {
    const std::optional<Property> prop = GetAutoTunerProp(item);
    if (!prop) continue;
    // Remembered even without a ranking, so that GetAutoTunerRankedVariants can tell an unranked
    // item from an unknown label.
    autoTuned.push_back(item);
    const std::string selection = GetAutoTunerSelection(item);
    if (selection.empty()) continue;
    Log::Guarded(
        [&] { WriteValueToPropAndUpdateAttribs(selection, item.Name, *prop, awsAttributes); });
  }
}

std::optional<Variants> GetAutoTunerRankedVariants(std::string_view label, bool defaultForFail) {
  const auto& [ready, items] = Current();
  QV::Report::Assert(ready, "RankAutoTunerVariants not ready");
  // Before a list has been set, the result is nothing even with `defaultForFail`.
  if (!items) return std::nullopt;

  const auto item = std::ranges::find(*items, label, &TunableItem::Name);
  if (item == items->end()) {
    Log::Error("RankAutoTunerVariants label not found: {}", label);
  } else if (const std::string ranking = GetAutoTunerStoredVals(*item); !ranking.empty()) {
    return SplitVariants(ranking);
  }
  // Reached for an unknown label as well as for an unranked item, so both can fall back to the
  // property's own text.
  return defaultForFail ? VariantsOfOwnValue(label) : std::nullopt;
}

void RecordAutoTunerResultVal(VelvaneAws& aws, std::string_view label, float resultVal,
                              int maxCount, std::optional<std::string> productId) {
  const std::string countKey = fmt::format("ate_{}", label);
  const int count = host::Prefs().GetInt(countKey);
  // A value of 0 returns before the counter moves and so uses up none of the limit. With a
  // `maxCount` of 2, the third non-zero result under a label is dropped.
  if (resultVal == 0 || count >= maxCount) return;
  // Counted before the wait below, so results reported while the tuner is not ready already count
  // towards the limit.
  host::Prefs().SetInt(countKey, count + 1);

  const AutoTunerEvent result{.Id = QV::Storage::GenerateGuid(),
                              .EvType = AutoTunerEvent::Result,
                              .Value = fmt::to_string(resultVal),
                              .ProductId = std::move(productId)};
  WaitForAutoTuner([aws = engine::Ref(aws), result] {
    // The wait may outlast the object, so the reference is tested when the wait ends.
    if (!aws) return;
    GetAutoTunerContext(*aws, [=](const QV::AutoTunerContext& context) {
      aws->SendAutoTuneEvents(context, CreditSelections(result));
    });
  });
}

void WaitForAutoTuner(std::function<void()> fnDone) {
  QV::LambdaDelay::Until(IsAutoTunerReady, std::move(fnDone));
}

bool IsAutoTunerReady() { return Current().ready; }
void SetAutoTunerReady(bool ready) { Current().ready = ready; }

}  // namespace Tuner

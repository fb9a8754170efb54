/*
 * Ranks the variants of a few tunables by how well they have done, and keeps the counts behind
 * those rankings. A ranking request reads the scene lists, derives each experiment's variants from
 * them, and orders these by a random draw from their stored counts. A write to a user's event row
 * goes the other way: outcomes new to the row are checked against the same lists, marked as
 * counted for that user, and added to the same counts. The two paths meet in the TunerGroups
 * table, so both build its keys with GroupKey. Publishing the tunables file is separate from both.
 */
#include "backend/tuner.h"

#include <algorithm>
#include <random>
#include <ranges>
#include <set>

#include <fmt/format.h>

#include "core/json_text.h"
#include "core/stored_file.h"
#include "platform/base/text.h"
#include "tuning/record/auto_tuner_records.h"
#include "tuning/record/tunables.h"
#include "tuning/record/tunables_file.h"

namespace backend {
namespace {

using QV::AutoTunerEvent;

/// Bounds the reads of one ranking. The app puts what is not ranked after the rest.
constexpr std::size_t MaxVariants = 40;

// A variant's row counts the users who were given it first, and those of them who had a result.
constexpr char Selections[] = "CTotalS";
constexpr char Results[] = "CTotalR";

/// What the experiments need of a server list's row.
struct ListRow {
  std::string SceneId;
  std::string TileLink;
  std::string TileMessage;
  std::int64_t AddRotTimeUTC = 0;
};
BOOST_DESCRIBE_STRUCT(ListRow, (), (SceneId, TileLink, TileMessage, AddRotTimeUTC))

using SceneLists = std::map<std::string, std::vector<ListRow>>;

// Ties a tunable's name to one list in the scene lists file and to the way a row of that list
// becomes a variant. Rows may give the same variant; VariantsOf merges them.
struct Experiment {
  std::string_view tunable;
  std::string list;
  /// Empty for a row that takes no part.
  std::string (*variantOf)(const ListRow&);
};

std::string Scene(const ListRow& row) { return row.SceneId; }
std::string Link(const ListRow& row) { return row.TileLink; }
// Only a row with a positive time and no message takes part. The empty text returned for the
// others is what VariantsOf skips.
std::string RotatingScene(const ListRow& row) {
  return row.AddRotTimeUTC > 0 && row.TileMessage.empty() ? row.SceneId : "";
}

// Stays above Experiments, whose initialisers read the list names from it: objects in one source
// file are initialised in the order they are written.
const VelvaneTunables Defaults;
const Experiment Experiments[] = {
    {"D1Lead", Defaults.FeaturedList, RotatingScene},
    {"D1Cat", Defaults.FeaturedCatAll, Link},
    {"D1QuorMe", Defaults.MashupListAll, Scene},
};

// A file that does not load gives no lists. Then no variant is on offer, so the rankings come back
// empty and no event is counted.
SceneLists ReadSceneLists(ObjectStore& objects) {
  const Bytes file = objects.Get({buckets::Login, Defaults.SceneLists}).value_or(Bytes());
  return QV::Storage::LoadFromBytes<SceneLists>(file).value_or(SceneLists());
}

std::set<std::string> VariantsOf(const Experiment& experiment, const SceneLists& lists) {
  std::set<std::string> variants;
  const auto list = lists.find(experiment.list);
  if (list == lists.end()) return variants;
  for (const ListRow& row : list->second) {
    const std::string variant = experiment.variantOf(row);
    // Rank joins variants with semicolons, so one that contains a semicolon would reach the app as
    // two.
    if (!variant.empty() && variant.find(';') == variant.npos) variants.insert(variant);
    // The limit is on distinct variants, taken in the list's order: 50 rows that name 30 scenes
    // are all read. The set grows by at most one per row, so the size cannot jump past the limit.
    if (variants.size() == MaxVariants) break;
  }
  return variants;
}

// For example "D1Lead/abc" for the variant "abc". Counts already stored are found only while this
// format stays the same.
Item GroupKey(std::string_view tunable, std::string_view variant) {
  return {{"Id", Text(fmt::format("{}/{}", tunable, variant))}};
}

/// One plausible rate of results, given the counts: a sample of their Beta posterior.
double SampleRate(const Item& group) {
  // Each thread seeds a generator of its own once, so concurrent requests share no random state.
  thread_local std::mt19937_64 random{std::random_device()()};
  // The added 1 is a uniform prior: with no counts, every rate from 0 to 1 is equally likely.
  // Raising a negative count to 0 keeps the shape positive, which the distribution requires. That
  // matters for the failures, since selections and results are counted separately and results can
  // be ahead.
  const auto gamma = [](std::int64_t count) {
    return std::gamma_distribution(1.0 + std::max<std::int64_t>(count, 0))(random);
  };
  // Two gamma draws X and Y give a Beta draw as X / (X + Y). With 10 selections and 3 results the
  // shapes are 4 and 8, so the rate averages 4 / 12, and it varies less as the counts grow.
  const double successes = gamma(IntegerOf(group, Results));
  const double failures = gamma(IntegerOf(group, Selections) - IntegerOf(group, Results));
  return successes / (successes + failures);
}

/// Thompson sampling: a variant comes first about as often as it is likely to be the best.
std::string Rank(Database& database, std::string_view tunable,
                 const std::set<std::string>& variants) {
  // A multimap keeps variants whose rates are equal, and the descending order puts the best first.
  // Its views point into `variants`, which outlives it.
  std::multimap<double, std::string_view, std::greater<>> byRate;
  for (const std::string& variant : variants) {
    const Item group = database.Get(tables::TunerGroups, GroupKey(tunable, variant));
    byRate.emplace(SampleRate(group), variant);
  }
  return fmt::to_string(fmt::join(std::views::values(byRate), ";"));
}

Json AnswerRankings(Database& database, ObjectStore& objects, const Json& request) {
  // A request without "Params" asks for nothing and gets empty results.
  const auto asked = cloud::wire::FromJson<std::vector<std::string>>(
      request.contains("Params") ? request["Params"] : Json::array());
  const SceneLists lists = ReadSceneLists(objects);
  Json results = Json::object();
  for (const Experiment& experiment : Experiments) {
    const std::set<std::string> variants = VariantsOf(experiment, lists);
    // A tunable without variants is left out of the answer instead of being given an empty
    // ranking. Names asked for that are no experiment are ignored.
    if (variants.empty() || std::ranges::count(asked, experiment.tunable) == 0) continue;
    results[std::string(experiment.tunable)] = Rank(database, experiment.tunable, variants);
  }
  return {{"Results", results}};
}

/// What a user's events say, each thing once however often they say it.
struct Outcome {
  std::string tunable;
  std::string variant;
  // Refers to Selections or Results, which live as long as the program. It is also the name of the
  // attribute that gets incremented.
  std::string_view counter;

  // Gives the order that std::set keeps and that the set difference in CountNewOutcomes relies on.
  auto operator<=>(const Outcome&) const = default;
};

std::optional<Outcome> OutcomeOf(std::string_view eventText) try {
  const auto event =
      QV::Storage::JsonToObject<AutoTunerEvent>(eventText).value_or(AutoTunerEvent());
  if (event.EvType == AutoTunerEvent::Selection) return {{event.Name, event.Variant, Selections}};
  // A result counts only with a value above 0, and then as one whatever its size: "2.5" counts
  // once, while "0" or text that is no number does not count, as an empty optional is never
  // greater than 0.
  const bool isResult =
      event.EvType == AutoTunerEvent::Result && ParseNumber<double>(event.Value) > 0;
  return isResult ? std::optional(Outcome{event.Name, event.Variant, Results}) : std::nullopt;
} catch (const QV::Json::Error&) {
  return std::nullopt;
}

std::set<Outcome> OutcomesOf(const Item& row) {
  std::set<Outcome> outcomes;
  if (const AttributeValue* events = Find(row, "Events")) {
    for (const std::string& text : events->SS()) {
      if (std::optional<Outcome> outcome = OutcomeOf(text)) outcomes.insert(std::move(*outcome));
    }
  }
  return outcomes;
}

/// Events come from clients, so only those about a variant that is on offer are counted.
bool IsOnOffer(const Outcome& outcome, const SceneLists& lists) {
  // Applies the same limit as the ranking, so a variant past the first MaxVariants gathers no
  // counts either.
  return std::ranges::any_of(Experiments, [&](const Experiment& experiment) {
    return experiment.tunable == outcome.tunable &&
           VariantsOf(experiment, lists).contains(outcome.variant);
  });
}

/// A user's outcome counts once, also when its event is taken out of the row and sent again.
bool IsFirstTime(Database& database, const std::string& userId, const Outcome& outcome) {
  // The counter is part of the key, so a user's selection and result of one variant are each
  // counted once.
  const std::string action =
      fmt::format("tuner:{}/{}/{}", outcome.tunable, outcome.variant, outcome.counter);
  // The put both asks and records: the first call for an outcome leaves the mark that makes later
  // calls return false.
  return database.PutIfAbsent(tables::CountedActions,
                              {{"UserId", Text(userId)}, {"Action", Text(action)}});
}

void CountNewOutcomes(Database& database, ObjectStore& objects, const std::string& userId,
                      const Written& events) {
  std::vector<Outcome> added;
  // Both sides are sorted sets, as the algorithm requires. If the row held A and now holds A and
  // B, only B is left.
  std::ranges::set_difference(OutcomesOf(events.after), OutcomesOf(events.before),
                              std::back_inserter(added));
  // Spares reading the lists when a write only repeats or removes events.
  if (added.empty()) return;
  const SceneLists lists = ReadSceneLists(objects);
  for (const Outcome& outcome : added) {
    // The order matters. Marking a variant that is not on offer would keep it from counting once
    // it is. Marking before the update means that a failure in between loses one count, where the
    // reverse could count twice.
    if (!IsOnOffer(outcome, lists) || !IsFirstTime(database, userId, outcome)) continue;
    database.Update(tables::TunerGroups, GroupKey(outcome.tunable, outcome.variant),
                    {Change::Increment(std::string(outcome.counter))});
  }
}

}  // namespace

void AddAutoTuner(Functions& functions, DatabaseApi& api, Database& database,
                  ObjectStore& objects) {
  // Both handlers hold references to the database and the object store, which must outlive
  // `functions` and `api`.
  functions.Add("zkl-tuner-live", [&](const std::string&, const Json& request) {
    return AnswerRankings(database, objects, request);
  });
  // Outcomes are booked under the caller's id, not under any id in the row.
  api.OnWritten(tables::TunerEvents, [&](const Caller& caller, const Written& written) {
    CountNewOutcomes(database, objects, caller.id, written);
  });
}

void PublishTunablesFile(ObjectStore& objects, const Path& file) {
  const std::optional<Bytes> contents = ReadFile(file);
  if (!contents) throw std::runtime_error(fmt::format("Cannot read {}", file.string()));
  const ObjectName served(buckets::Login, QV::TunablesFileName);
  const ObjectName lastPublished(buckets::Tuner, QV::TunablesFileName);
  const std::optional<Bytes> current = objects.Get(served);
  // Nothing to do if the served file is already this one. If it differs from the copy kept at the
  // last publication, somebody else has replaced it, and it stays. With no served file, this one
  // is published.
  if (current == contents || (current && current != objects.Get(lastPublished))) return;
  objects.Put(served, *contents);
  // The copy that a later run compares the served file with, to tell its own publication from an
  // upload.
  objects.Put(lastPublished, *contents);
}

}  // namespace backend

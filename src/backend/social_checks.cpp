/*
 * Decides whether an update, put or delete that touches another user's rows has one of the few
 * permitted shapes. Small helpers reduce a change to a number, such as the step it adds to a
 * counter, and the factories wrap them into checks that the access rules combine. A ChangeCheck
 * judges one change, an ItemCheck the whole access. Several checks compare the request with rows
 * read from the database.
 */
#include "backend/social_checks.h"

#include <algorithm>
#include <array>
#include <climits>

#include <fmt/format.h>

#include "backend/http.h"
#include "platform/base/text.h"

namespace backend::checks {
namespace {

constexpr std::int64_t StepThatAnyCounterMayTake = 1000;
constexpr std::int64_t HighestRank = 99'999'999;
// What a moderator's complaint may add to a tally, where anybody else's adds 1.
constexpr int ModeratorWeight = 1000;
/// How far the clocks of backends that run side by side may differ.
constexpr std::chrono::minutes ClockSlack{5};

constexpr std::array ComplaintElements = {"BadImage",    "BadTag",    "BadText",
                                          "BadUsername", "BlockUser", "BadUnrecognized"};

/// Of an operand that is just a whole number, and no larger than an int.
std::optional<std::int64_t> WholeNumber(const Operand& operand) {
  // An operand that names an attribute is refused, as its value is not known from the request. The
  // int limit also keeps later sums and negations within 64 bits.
  if (!operand.attribute.empty() || !operand.value->N()) return std::nullopt;
  return ParseNumber<int>(*operand.value->N());
}

/// What the change adds to the counter, which it may start from 0. It is 0 for any other change.
std::int64_t StepOf(const Change& change, std::string_view counter) {
  const auto& [kind, changed, base, operand] = change;
  const bool isArithmetic = kind == Change::Kind::Sum || kind == Change::Kind::Difference;
  if (!isArithmetic || changed != counter || base.attribute != counter) return 0;
  // The base may carry a fallback for a missing counter, and only 0 will do. Adding 5 to LifeViews
  // with fallback 0 is a step of 5. With fallback 7 it counts as no step, or a new counter could
  // start anywhere.
  if (base.value && base.value != AttributeValue::Number(0)) return 0;
  const std::int64_t step = WholeNumber(operand).value_or(0);
  return kind == Change::Kind::Sum ? step : -step;
}

/// The whole number that the change sets; -1 for any other change.
std::int64_t SetTo(const Change& change) {
  // Callers must ask for 0 or more, since -1 stands for no usable number.
  return change.Constant() ? WholeNumber(change.first).value_or(-1) : -1;
}

/// A removal where the update does not name the attribute.
Change ChangeOf(const ItemAccess& access, std::string_view attribute) {
  const std::vector<Change>& changes = access.write->changes;
  const auto found = std::ranges::find(changes, attribute, &Change::attribute);
  return found == changes.end() ? Change{Change::Kind::Remove} : *found;
}

Item Stored(const ItemAccess& access) {
  return access.facts.database.Get(access.table.name, access.key);
}

bool IsLikelyStep(const ItemAccess& access, std::string_view counter, std::int64_t size) {
  // A step up to 1000 passes without a read of the row. Above that the stored counter is the
  // limit: at 5000 a step of 5000 passes and 5001 does not.
  return size > 0 &&
         (size <= StepThatAnyCounterMayTake || size <= IntegerOf(Stored(access), counter));
}

// An entry of the moderator list is either a user id or a name. A name is looked up as it is
// written among the lower-case keys, so it must be in lower case.
bool IsModerator(const ItemAccess& access) {
  return std::ranges::any_of(access.facts.moderators, [&](const std::string& entry) {
    if (entry == access.caller.id) return true;
    const Item reservation = access.facts.database.Get(tables::Names, {{"NameLC", Text(entry)}});
    return TextOf(reservation, "Id") == access.caller.id;
  });
}

bool HasComplained(const ItemAccess& access) {
  // A complaint's key names the scene as "user,scene", so the parts must keep this order.
  const std::string scene =
      fmt::format("{},{}", TextOf(access.key, "UserId"), TextOf(access.key, "SceneId"));
  const Item key = {{"FilerId", Text(access.caller.id)}, {"SceneUS", Text(scene)}};
  return !access.facts.database.Get(tables::Complaints, key).empty();
}

}  // namespace

// Every change must fit at least one form, so a single change that fits none rejects the update.
// An update without changes passes.
ItemCheck ChangesOnly(std::vector<ChangeCheck> forms) {
  return [=](const ItemAccess& access, Condition&) {
    return std::ranges::all_of(access.write->changes, [&](const Change& change) {
      return std::ranges::any_of(forms, [&](const auto& form) { return form(access, change); });
    });
  };
}

// The step must not be 0, because StepOf gives 0 for unrelated changes and they would all match.
ChangeCheck Steps(std::string_view counter, int step) {
  return [=](const ItemAccess&, const Change& change) { return StepOf(change, counter) == step; };
}

ChangeCheck Raises(std::string_view counter) {
  return [=](const ItemAccess& access, const Change& change) {
    return IsLikelyStep(access, counter, StepOf(change, counter));
  };
}

// Turns the sign round, so that a subtraction is measured like a raise.
ChangeCheck Lowers(std::string_view counter) {
  return [=](const ItemAccess& access, const Change& change) {
    return IsLikelyStep(access, counter, -StepOf(change, counter));
  };
}

// Judges the update as a whole, though it is asked about one change, so both recent counts stand
// or fall together. With 900 recent views, 41 downloads and 100 new views, the counts start at
// 1000 and 41. One halving allows 500 and 20, two allow 250 and 10. A goal of 300 views fails,
// since halving goes from 500 to 250.
bool HalvesRecentCounts(const ItemAccess& access, const Change& change) {
  if (change.attribute != "RecentViews" && change.attribute != "RecentDownloads") return false;
  const std::int64_t newViews = StepOf(ChangeOf(access, "LifeViews"), "LifeViews");
  const std::int64_t halvedViews = SetTo(ChangeOf(access, "RecentViews"));
  const std::int64_t halvedDownloads = SetTo(ChangeOf(access, "RecentDownloads"));
  // A negative goal for the views must not get further, because halving stops at 0 and the loop
  // would not end.
  if (newViews <= 0 || halvedViews <= 0 || halvedDownloads < 0) return false;

  const Item scene = Stored(access);
  // The cap keeps the sum from overflowing, whatever the row holds.
  std::int64_t views = std::min<std::int64_t>(IntegerOf(scene, "RecentViews"), INT_MAX) + newViews;
  std::int64_t downloads = IntegerOf(scene, "RecentDownloads");
  // Halves at least once, so an update that only adds views does not pass as a halving.
  do {
    views /= 2;
    downloads /= 2;
  } while (views > halvedViews);
  return views == halvedViews && downloads == halvedDownloads;
}

bool SetsRank(const ItemAccess&, const Change& change) {
  // The lower bound also turns away changes that set no whole number, for which SetTo gives -1.
  return change.attribute == "Rank" && SetTo(change) >= 0 && SetTo(change) <= HighestRank;
}

bool SetsRankCategory(const ItemAccess&, const Change& change) {
  if (change.attribute != "RankCat") return false;
  const AttributeValue* category = change.Constant();
  return category ? *category == Text("n") || *category == Text("e")
                  : change.kind == Change::Kind::Remove;
}

ChangeCheck AddsOneMember(std::string_view set) {
  return [=](const ItemAccess&, const Change& change) {
    return change.kind == Change::Kind::Add && change.attribute == set &&
           change.first.value->SS().size() == 1;
  };
}

// Looks only at the change to this set. A rule that must limit the other changes needs ChangesOnly
// as well.
ItemCheck AddsCallerTo(std::string_view set) {
  return [=](const ItemAccess& access, Condition&) {
    const Change change = ChangeOf(access, set);
    return change.kind == Change::Kind::Add &&
           change.first.value == AttributeValue::TextSet({access.caller.id});
  };
}

ItemCheck MayBefriend(std::string_view attribute) {
  return [=](const ItemAccess& access, Condition&) {
    return access.facts.logins.MayBefriend(access.caller.id, TextOf(access.key, attribute));
  };
}

ItemCheck IsPast(std::string_view attribute) {
  return [=](const ItemAccess& access, Condition&) {
    // The slack forgives a clock that runs a little ahead: a time 4 minutes from now passes, one 6
    // minutes away does not.
    return IntegerOf(access.write->item, attribute) <= Milliseconds(Now() + ClockSlack);
  };
}

ItemCheck IsLikeOfOwnDeletedScene() {
  return [](const ItemAccess& access, Condition&) {
    // Needs a name of its own, because the ids below are views into it.
    const std::string liked = TextOf(access.key, "LikedUS");
    const std::vector<std::string_view> ids = Split(liked, ',');
    if (ids.size() != 2 || ids.front() != access.caller.id || ids.back().empty()) return false;
    const Item scene = {{"UserId", Text(ids.front())}, {"SceneId", Text(ids.back())}};
    return access.facts.database.Get(tables::Scenes, scene).empty();
  };
}

// With exactly three changes, one must be the status, one the total and one an element's tally,
// which leaves no room for a fourth attribute. An ordinary complaint adds 1 to Complaints and 1
// to, say, BadTag. A moderator's adds 1000 to both, and unequal steps fail.
ItemCheck TalliesOwnComplaint() {
  return [](const ItemAccess& access, Condition&) {
    const std::int64_t weight = StepOf(ChangeOf(access, "Complaints"), "Complaints");
    const auto getsWeight = [&](std::string_view element) {
      return StepOf(ChangeOf(access, element), element) == weight;
    };
    const Change status = ChangeOf(access, "Status");
    // The status is set to itself with "New" as the fallback, so a status that a scene already has
    // is kept.
    const bool opensReview = status.kind == Change::Kind::Set &&
                             status.first.attribute == "Status" &&
                             status.first.value == Text("New");
    return access.write->changes.size() == 3 && opensReview &&
           (weight == 1 || (weight == ModeratorWeight && IsModerator(access))) &&
           std::ranges::any_of(ComplaintElements, getsWeight) && HasComplained(access);
  };
}

}  // namespace backend::checks

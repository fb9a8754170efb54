#include "backend/counted_steps.h"

#include <algorithm>
#include <array>
#include <random>

#include <fmt/format.h>

#include "backend/http.h"
#include "backend/public_scenes.h"
#include "backend/store/refusal.h"
#include "cloud/records/counter_steps.h"
#include "cloud/records/rank.h"
#include "platform/base/text.h"
#include "tuning/record/tunables.h"

namespace backend {
namespace {

/// The backend cannot know each user's tunables, and judges by the values that the app ships with.
const VelvaneTunables Tunables;

/// A scene counts one view, download and share of each user this often, as the app's viewing
/// session does: it ends after a pause of this length.
constexpr std::chrono::minutes ViewingSession{61};

/// What a rank is made of, besides the flags.
constexpr std::array RankCounters = {"RecentDownloads", "RecentViews", "LifeViews", "Likes",
                                     "Shares"};

/// How a scene's counters carry over to its author's totals.
constexpr std::pair<std::string_view, std::string_view> AuthorTotals[] = {
    {"LifeViews", "TotalViews"},
    {"LifeDownloads", "TotalDownloads"},
    {"Shares", "Shares"},
    {"Complaints", "ComplaintsReceived"},
};

bool IsOwnRow(const Caller& caller, const Item& key, std::string_view attribute) {
  return TextOf(key, attribute) == caller.id;
}

std::string SceneText(const Item& sceneKey) {
  return fmt::format("{},{}", TextOf(sceneKey, "UserId"), TextOf(sceneKey, "SceneId"));
}

/// The scene's key from "author,scene"; empty for another form.
Item SceneOf(std::string_view liked) {
  const std::vector<std::string_view> ids = Split(liked, ',');
  if (ids.size() != 2 || ids.front().empty() || ids.back().empty()) return {};
  return SceneKey(ids.front(), ids.back());
}

Item ActionKey(const std::string& userId, const std::string& action) {
  return {{"UserId", Text(userId)}, {"Action", Text(action)}};
}

Item ActionRecord(const std::string& userId, const std::string& action, std::string_view attribute,
                  std::int64_t value) {
  Item record = ActionKey(userId, action);
  record.emplace(attribute, AttributeValue::Number(value));
  return record;
}

/// Records that the user does this now, unless they did within `window`. Tells whether it counts.
bool TakeTurn(Database& database, const std::string& userId, const std::string& action,
              std::optional<std::chrono::milliseconds> window) {
  const Item earlier = database.Get(tables::CountedActions, ActionKey(userId, action));
  const std::int64_t now = Milliseconds(Now());
  if (!earlier.empty() && (!window || now - IntegerOf(earlier, "Time") < window->count())) {
    return false;
  }
  // Two requests at once: one of them takes the turn.
  const Test unchanged =
      earlier.empty() ? Test::Missing("UserId") : Test::Equals("Time", *Find(earlier, "Time"));
  try {
    database.Put(tables::CountedActions, ActionRecord(userId, action, "Time", now), {{unchanged}});
    return true;
  } catch (const ConditionFailed&) {
    return false;
  }
}

bool HasComplaintBan(Database& database, const std::string& userId) {
  return !TextOf(database.Get(tables::Profiles, {{"Id", Text(userId)}}), "ComplaintBan").empty();
}

bool HasComplained(Database& database, const std::string& userId, const std::string& scene) {
  const Item key = {{"FilerId", Text(userId)}, {"SceneUS", Text(scene)}};
  return !database.Get(tables::Complaints, key).empty();
}

/// What a step adds; 0 for a change of another form.
std::int64_t StepSize(const Change& change) {
  const std::optional<AttributeValue>& step = change.second.value;
  if (change.kind != Change::Kind::Sum || !step || !step->N()) return 0;
  return ParseNumber<std::int64_t>(*step->N()).value_or(0);
}

bool IsIn(const Change& change, std::initializer_list<std::string_view> attributes) {
  return std::ranges::count(attributes, change.attribute) > 0;
}

bool Steps(const std::vector<Change>& changes, std::string_view attribute) {
  return std::ranges::any_of(changes, [&](const Change& change) {
    return change.attribute == attribute &&
           (change.kind == Change::Kind::Sum || change.kind == Change::Kind::Difference);
  });
}

void Drop(std::vector<Change>& changes, std::initializer_list<std::string_view> attributes) {
  std::erase_if(changes, [&](const Change& change) { return IsIn(change, attributes); });
}

/// Keeps the steps of one event, each cut to what the draws on `basis` can give, when the caller
/// has not had this event counted within the session; otherwise drops them.
void CountEventOnce(Database& database, const Caller& caller, const std::string& action,
                    std::vector<Change>& changes, std::initializer_list<std::string_view> group,
                    std::int64_t basis, int minAccuracy) {
  if (!TakeTurn(database, caller.id, action, ViewingSession)) return Drop(changes, group);
  const int largest =
      QV::CounterSteps::LargestStep(basis, Tunables.CounterApproximation, minAccuracy);
  for (Change& change : changes) {
    if (IsIn(change, group) && StepSize(change) > largest) {
      change.second.value = AttributeValue::Number(largest);
    }
  }
}

/// The complaint is the caller's first about this scene, and they may complain.
bool CountsComplaint(Database& database, const Caller& caller, const std::string& scene) {
  return !HasComplaintBan(database, caller.id) && HasComplained(database, caller.id, scene) &&
         TakeTurn(database, caller.id, "complaint:" + scene, std::nullopt);
}

bool ScreenSceneSteps(Database& database, const Caller& caller, Write& write) {
  if (IsOwnRow(caller, write.key, "UserId")) return true;
  std::vector<Change>& changes = write.changes;
  // The backend ranks the scene, and counts its likes from the like rows.
  Drop(changes, {"Rank", "RankCat", "Likes"});
  const std::string scene = SceneText(write.key);
  const Item stored = database.Get(tables::Scenes, write.key);
  if (Steps(changes, "Complaints") && !CountsComplaint(database, caller, scene)) {
    Drop(changes, {"Complaints"});
  }
  if (Steps(changes, "Shares")) {
    CountEventOnce(database, caller, "share:" + scene, changes, {"Shares"},
                   IntegerOf(stored, "Shares"), Tunables.MinShareAccuracy);
  }
  // A download counts the scene's view with it when that has not been counted yet.
  if (Steps(changes, "LifeDownloads") || Steps(changes, "RecentDownloads")) {
    CountEventOnce(database, caller, "download:" + scene, changes,
                   {"RecentDownloads", "LifeDownloads", "RecentViews", "LifeViews"},
                   IntegerOf(stored, "RecentDownloads"), Tunables.MinDLAccuracy);
  } else if (std::ranges::any_of(changes, [](const Change& change) {
               return IsIn(change, {"RecentViews", "LifeViews", "RecentDownloads"});
             })) {
    // A view, which may halve the recent counts.
    CountEventOnce(database, caller, "view:" + scene, changes,
                   {"RecentViews", "LifeViews", "RecentDownloads"},
                   IntegerOf(stored, "RecentViews"), Tunables.MinViewAccuracy);
  }
  return !changes.empty();
}

bool ScreenComplaintTally(Database& database, const Caller& caller, const Write& write) {
  // A moderator's complaint weighs more, and counts once all the same.
  return !HasComplaintBan(database, caller.id) &&
         TakeTurn(database, caller.id, "tally:" + SceneText(write.key), std::nullopt);
}

/// Steps counters of a user's row that exists.
void StepAccount(Database& database, const std::string& userId, std::vector<Change> steps) {
  if (steps.empty()) return;
  try {
    database.Update(tables::Accounts, {{"Id", Text(userId)}}, std::move(steps),
                    {{Test::Exists("Id")}});
  } catch (const ConditionFailed&) {
    // No such user.
  }
}

/// Steps counters of a scene that exists, and ranks it anew.
void StepScene(Database& database, const Item& key, std::vector<Change> steps) {
  try {
    RankScene(
        database,
        database.Update(tables::Scenes, key, std::move(steps), {{Test::Exists("UserId")}}).after);
  } catch (const ConditionFailed&) {
    // The scene has been deleted.
  }
}

void CarryToAuthor(Database& database, const Caller& caller, const Written& scene) {
  if (scene.after.empty() || IsOwnRow(caller, scene.after, "UserId")) return;
  std::vector<Change> steps;
  for (const auto& [counter, total] : AuthorTotals) {
    const std::int64_t step = IntegerOf(scene.after, counter) - IntegerOf(scene.before, counter);
    if (step > 0) steps.push_back(Change::Increment(std::string(total), step));
  }
  StepAccount(database, TextOf(scene.after, "UserId"), std::move(steps));
  RankScene(database, scene.after);
}

std::int64_t DrawLikeStep(std::int64_t likes) {
  thread_local std::mt19937 random{std::random_device()()};
  return QV::CounterSteps::DrawEventStep(
      likes + 1, Tunables.CounterApproximation, Tunables.MinLikeAccuracy,
      [](int count) { return std::uniform_int_distribution(0, count - 1)(random); });
}

void StepLikes(Database& database, const Item& scene, std::int64_t step) {
  if (step == 0) return;
  StepScene(database, scene, {Change::Increment("Likes", step)});
  StepAccount(database, TextOf(scene, "UserId"), {Change::Increment("Likes", step)});
}

/// A new like draws its step as the app would, and keeps it so that the unlike takes it back.
void CountLike(Database& database, const std::string& liker, const std::string& liked) {
  const Item scene = SceneOf(liked);
  const Item stored = database.Get(tables::Scenes, scene);
  if (stored.empty()) return;
  const std::int64_t step = DrawLikeStep(IntegerOf(stored, "Likes"));
  database.Put(tables::CountedActions, ActionRecord(liker, "like:" + liked, "Step", step));
  StepLikes(database, scene, step);
}

void UncountLike(Database& database, const std::string& liker, const std::string& liked) {
  const Item key = ActionKey(liker, "like:" + liked);
  const Item counted = database.Delete(tables::CountedActions, key).before;
  if (!counted.empty()) StepLikes(database, SceneOf(liked), -IntegerOf(counted, "Step"));
}

void CarryLike(Database& database, const Caller& caller, const Written& like) {
  const Item& row = like.after.empty() ? like.before : like.after;
  const std::string liker = TextOf(row, "UserId");
  const std::string liked = TextOf(row, "LikedUS");
  if (SceneOf(liked).empty()) return;
  if (like.before.empty() && !like.after.empty()) return CountLike(database, liker, liked);
  if (like.before.empty() || !like.after.empty()) return;
  if (caller.id == liker) return UncountLike(database, liker, liked);
  // The author, whose scene is gone, clears its likes and has taken their count off itself.
  database.Delete(tables::CountedActions, ActionKey(liker, "like:" + liked));
  StepAccount(database, liker, {Change::Increment("Liked", -1)});
}

/// A follow counts for both users, and each client steps only its own user's counter.
void CarryFollow(Database& database, const Caller& caller, const Written& follow) {
  const bool isNew = follow.before.empty() && !follow.after.empty();
  const bool isGone = !follow.before.empty() && follow.after.empty();
  if (!isNew && !isGone) return;
  const Item& row = isNew ? follow.after : follow.before;
  const int step = isNew ? 1 : -1;
  for (const auto& [user, counter] :
       {std::pair{"UserId", "Following"}, {"Following", "Followers"}}) {
    if (!IsOwnRow(caller, row, user)) {
      StepAccount(database, TextOf(row, user), {Change::Increment(counter, step)});
    }
  }
}

}  // namespace

void AddCountedSteps(DatabaseApi& api, Database& database) {
  api.OnWriting(tables::Scenes, [&](const Caller& caller, Write& write) {
    return write.kind != Write::Kind::Update || ScreenSceneSteps(database, caller, write);
  });
  // Every step that the rules let a client make in another user's row the backend takes itself.
  api.OnWriting(tables::Accounts, [](const Caller& caller, const Write& write) {
    return IsOwnRow(caller, write.key, "Id");
  });
  api.OnWriting(tables::ComplaintTallies, [&](const Caller& caller, const Write& write) {
    return ScreenComplaintTally(database, caller, write);
  });
  api.OnWritten(tables::Scenes, [&](const Caller& caller, const Written& scene) {
    CarryToAuthor(database, caller, scene);
  });
  api.OnWritten(tables::Likes, [&](const Caller& caller, const Written& like) {
    CarryLike(database, caller, like);
  });
  api.OnWritten(tables::Following, [&](const Caller& caller, const Written& follow) {
    CarryFollow(database, caller, follow);
  });
}

void RankScene(Database& database, const Item& scene) {
  if (scene.empty()) return;
  const auto record = RecordOf<QV::VelvaneScene>(scene);
  const int rank = QV::AwsUtils::ComputeRankWithoutDraw(record, Tunables);
  const std::string category = QV::AwsUtils::GetRankCat(record.LifeViews, rank, Tunables);
  if (IntegerOf(scene, "Rank") == rank && TextOf(scene, "RankCat") == category &&
      scene.contains("Rank")) {
    return;
  }
  Condition unchanged = {{Test::Exists("UserId")}};
  for (const std::string_view counter : RankCounters) {
    const AttributeValue* value = Find(scene, counter);
    unchanged.push_back({value ? Test::Equals(counter, *value) : Test::Missing(counter)});
  }
  std::vector<Change> changes = {Change::Set("Rank", AttributeValue::Number(rank))};
  changes.push_back(category.empty() ? Change{Change::Kind::Remove, "RankCat"}
                                     : Change::Set("RankCat", Text(category)));
  try {
    database.Update(tables::Scenes,
                    KeyOf(scene, TableNamed(tables::Scenes), TableNamed(tables::Scenes).key),
                    std::move(changes), std::move(unchanged));
  } catch (const ConditionFailed&) {
    // The counters have moved on, and the write that moved them ranks the scene.
  }
}

}  // namespace backend

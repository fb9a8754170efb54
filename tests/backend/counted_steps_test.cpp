// A modified client that tries to move another user's counters further than its own actions go.
#include "backend/counted_steps.h"

#include <fmt/format.h>

#include "backend/public_scenes.h"
#include "cloud/records/counter_steps.h"
#include "cloud/records/rank.h"
#include "cloud/session/scene_records.h"
#include "tests/backend/requests.h"
#include "tuning/record/tunables.h"

namespace test {
namespace {

using namespace tables;
using backend::IntegerOf;

/// Ann has a popular scene. Eve would lift it; Bob is an honest viewer; Dan may not complain.
class CountedSteps : public testing::TestWithParam<Store> {
 protected:
  // The rows go straight into the store, not through a client's request, so each test starts from
  // exactly these numbers.
  void SetUp() override {
    for (const auto& [table, item] : rows) server.Database().Put(table, item);
  }

  std::int64_t Scene(std::string_view counter) {
    return IntegerOf(server.Database().Get(Scenes, scene), counter);
  }
  std::int64_t Account(std::string_view counter, const BackendClient& user) {
    return IntegerOf(server.Database().Get(Accounts, {{"Id", S(user.id)}}), counter);
  }

  /// Each as the app writes it, but for the size of the steps.
  void View(const BackendClient& viewer, std::int64_t step) {
    Update(viewer, Scenes, scene,
           "SET RecentViews = RecentViews + :n, LifeViews = LifeViews + :n, Rank = :r, "
           "RankCat = :e",
           {{":n", N(step)}, {":r", N(99'999'999)}, {":e", S("e")}})
        .Get();
    // Ann's account row starts without TotalViews, so the first step needs if_not_exists to have a
    // zero to add to; the other totals are in the row from the start.
    Update(viewer, Accounts, annRow, "SET TotalViews = if_not_exists(TotalViews, :z) + :n",
           {{":n", N(step)}, {":z", N(0)}})
        .Get();
  }
  void DownloadScene(const BackendClient& viewer, std::int64_t step) {
    Update(viewer, Scenes, scene,
           "SET RecentDownloads = RecentDownloads + :n, LifeDownloads = LifeDownloads + :n",
           {{":n", N(step)}})
        .Get();
    Update(viewer, Accounts, annRow, "SET TotalDownloads = TotalDownloads + :n", {{":n", N(step)}})
        .Get();
  }
  void Share(const BackendClient& viewer, std::int64_t step) {
    Update(viewer, Scenes, scene, "SET Shares = Shares + :n", {{":n", N(step)}}).Get();
    Update(viewer, Accounts, annRow, "SET Shares = Shares + :n", {{":n", N(step)}}).Get();
  }
  // The sign picks the operator and the amount goes out without it: a step of -1 becomes "Likes -
  // :n" with :n = 1, and 1000 becomes "Likes + :n" with :n = 1000.
  void StepLikes(const BackendClient& liker, std::int64_t step) {
    const std::string operation = step > 0 ? "+" : "-";
    const Item values = {{":n", N(std::abs(step))}};
    Update(liker, Scenes, scene, fmt::format("SET Likes = Likes {} :n", operation), values).Get();
    Update(liker, Accounts, annRow, fmt::format("SET Likes = Likes {} :n", operation), values)
        .Get();
  }
  // Only the sign of step matters here; the amount sent is 1 whatever its size.
  void StepFollowers(const BackendClient& follower, int step) {
    Update(follower, Accounts, annRow,
           fmt::format("SET Followers = Followers {} :n", step > 0 ? "+" : "-"), {{":n", N(1)}})
        .Get();
  }
  // Files the complaint's row first, then steps the three counters that go with it. The errors of
  // the three updates are joined, so an empty result means that none was refused, though not that
  // any of them counted.
  std::string Complain(const BackendClient& filer) {
    Put(filer, Complaints, {{"FilerId", S(filer.id)}, {"SceneUS", S(ann.id + ",s")}}).Get();
    return ErrorOf(
               Update(filer, ComplaintTallies, scene,
                      "SET Complaints = if_not_exists(Complaints, :z) + :n, "
                      "BadTag = if_not_exists(BadTag, :z) + :n, Status = if_not_exists(Status, :s)",
                      {{":n", N(1)}, {":z", N(0)}, {":s", S("New")}})) +
           ErrorOf(
               Update(filer, Scenes, scene, "SET Complaints = Complaints + :n", {{":n", N(1)}})) +
           ErrorOf(Update(filer, Accounts, annRow,
                          "SET ComplaintsReceived = ComplaintsReceived + :n", {{":n", N(1)}}));
  }

  // Takes the limit from the app's own formula and tunables, so the expected totals move with the
  // tuning. It depends on the counter's value before the step, hence Largest(2900) for views and
  // Largest(100) for downloads.
  static int Largest(std::int64_t value) {
    return QV::CounterSteps::LargestStep(value, VelvaneTunables().CounterApproximation, 0);
  }

  // The order of these members matters: the clients log in through server, and the items below are
  // built from the clients' ids, so each has to be declared after what it uses.
  TestBackend server{GetParam()};
  const BackendClient ann = server.LogIn("ann"), bob = server.LogIn("bob");
  const BackendClient eve = server.LogIn("eve"), dan = server.LogIn("dan");

  const Item annRow = {{"Id", S(ann.id)}};
  const Item scene = {{"UserId", S(ann.id)}, {"SceneId", S("s")}};
  const Item like = {{"UserId", S(eve.id)}, {"LikedUS", S(ann.id + ",s")}};
  const Item eveFollowsAnn = {{"UserId", S(eve.id)}, {"Following", S(ann.id)}};

  // clang-format off
  const Rows rows = {
    {Scenes,   With(scene, {{"RecentViews", N(2900)}, {"LifeViews", N(2900)},
                            {"RecentDownloads", N(100)}, {"LifeDownloads", N(100)},
                            {"Likes", N(5)}, {"Shares", N(0)}, {"Complaints", N(0)},
                            {"Rank", N(1)}})},
    {Accounts, With(annRow, {{"Likes", N(0)}, {"Shares", N(0)}, {"TotalDownloads", N(0)},
                             {"Followers", N(0)}, {"ComplaintsReceived", N(0)}})},
    {Profiles, {{"Id", S(dan.id)}, {"ComplaintBan", S("Spam")}}},
  };
  // clang-format on
};
INSTANTIATE_TEST_SUITE_P(, CountedSteps, BothStores, StoreName);

// Eve's three rounds ask for 1000 each time, yet each counter moves by one step: the first event
// counts with the largest step for the starting value, and the next two add nothing.
TEST_P(CountedSteps, AViewDownloadOrShareCountsOnceAndNoMoreThanOneEventCanGive) {
  for (int i = 0; i < 3; ++i) {
    View(eve, 1000);
    DownloadScene(eve, 1000);
    Share(eve, 1000);
    // Steps RecentViews without LifeViews, after a view that has already counted; the expected
    // 2900 + Largest(2900) leaves no room for it.
    Update(eve, Scenes, scene, "SET RecentViews = RecentViews + :n", {{":n", N(1000)}}).Get();
  }
  EXPECT_EQ(Scene("LifeViews"), 2900 + Largest(2900));
  EXPECT_EQ(Scene("RecentViews"), 2900 + Largest(2900));
  EXPECT_EQ(Scene("LifeDownloads"), 100 + Largest(100));
  EXPECT_EQ(Scene("Shares"), 1);
  // The author's totals follow the scene's, whatever the client writes to them.
  EXPECT_EQ(Account("TotalViews", ann), Largest(2900));
  // This total starts at 0, so it ends at the step itself, without the 100 that the scene had
  // before.
  EXPECT_EQ(Account("TotalDownloads", ann), Largest(100));
  EXPECT_EQ(Account("Shares", ann), 1);

  // An honest viewer still counts, once in a session.
  View(bob, 1);
  // A repeat by the same viewer: LifeViews goes up by 1 for the two calls, not by 2.
  View(bob, 1);
  EXPECT_EQ(Scene("LifeViews"), 2901 + Largest(2900));
  EXPECT_EQ(Account("TotalViews", ann), 1 + Largest(2900));
}

TEST_P(CountedSteps, TheRankAndCategoryAreTheBackendsFromTheAppsFormula) {
  Update(eve, Scenes, scene, "SET Rank = :r, RankCat = :e", {{":r", N(99'999'999)}, {":e", S("e")}})
      .Get();
  // Without a step of a counter the whole row has to stay as it was: Rank is still 1 and no
  // RankCat has appeared.
  EXPECT_EQ(server.Database().Get(Scenes, scene), rows.front().second);

  View(eve, 1000);
  const auto record = backend::RecordOf<QV::VelvaneScene>(server.Database().Get(Scenes, scene));
  const int rank = QV::AwsUtils::ComputeRankWithoutDraw(record, VelvaneTunables());
  EXPECT_EQ(record.Rank, rank);
  EXPECT_LT(rank, 99'999'999);
  EXPECT_EQ(record.RankCat, QV::AwsUtils::GetRankCat(record.LifeViews, rank, VelvaneTunables()));
  // The same as the app shows for the scene's row.
  EXPECT_EQ(rank, QV::AwsUtils::ComputeRank(QV::AwsUtils::SceneCounters::Of(record),
                                            VelvaneTunables(), false));
}

TEST_P(CountedSteps, LikesAndFollowsCountTheRowsThatRecordThem) {
  // No row of Eve's records a like or a follow yet, so both steps come to nothing and the counters
  // keep 5 and 0.
  StepLikes(eve, 1000);
  StepFollowers(eve, 1);
  EXPECT_EQ(Scene("Likes"), 5);
  EXPECT_EQ(Account("Followers", ann), 0);

  // Liking and taking it back again and again leaves one like at most.
  for (int i = 0; i < 3; ++i) {
    Put(eve, Likes, like, "attribute_not_exists(UserId)").Get();
    StepLikes(eve, 1000);
    // The second step finds the same single like row, so the count stays 5 + 1 = 6 in every round.
    StepLikes(eve, 1000);
    EXPECT_EQ(Scene("Likes"), 6);
    EXPECT_EQ(Account("Likes", ann), 1);
    Delete(eve, Likes, like, "attribute_exists(UserId)").Get();
    // Goes back by 1 now that the row is gone, so each round starts from 5 again.
    StepLikes(eve, -1);
  }
  EXPECT_EQ(Scene("Likes"), 5);
  EXPECT_EQ(Account("Likes", ann), 0);

  Put(eve, Following, eveFollowsAnn, "attribute_not_exists(UserId)").Get();
  for (int i = 0; i < 3; ++i) StepFollowers(eve, 1);
  EXPECT_EQ(Account("Followers", ann), 1);
  Delete(eve, Following, eveFollowsAnn, "attribute_exists(UserId)").Get();
  StepFollowers(eve, -1);
  EXPECT_EQ(Account("Followers", ann), 0);
}

TEST_P(CountedSteps, AComplaintCountsOnceForEachUserAndSceneAndNotUnderABan) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Complain(eve), "");
  // Dan's profile has a ComplaintBan, yet his requests get no error; the ban shows only in the
  // totals, which stay at Eve's 1.
  EXPECT_EQ(Complain(dan), "");
  EXPECT_EQ(IntegerOf(server.Database().Get(ComplaintTallies, scene), "Complaints"), 1);
  EXPECT_EQ(Scene("Complaints"), 1);
  EXPECT_EQ(Account("ComplaintsReceived", ann), 1);
}

}  // namespace
}  // namespace test

/*
 * Files a user's complaint about another user's scene and keeps the counts that follow from it.
 * FileComplaint hides the scene and looks up its tally, SaveComplaint stores the row, and then
 * CountComplaint and AddToTally update the counters. Each step starts in the callback of the one
 * before, and a Filing carries the complaint and its final callback along.
 */
#include "cloud/social/complaints.h"

#include "cloud/session/aws_utils.h"
#include "cloud/session/database.h"
#include "cloud/session/events.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/users.h"
#include "cloud/social/scene_queries.h"
#include "core/report.h"
#include "core/unicode.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "tuning/record/tunables.h"

namespace {

using QV::Number;
using QV::VelvaneComplaint;
using QV::VelvaneComplaintRank;

// One moderator outweighs many users: three ordinary complaints and one from a moderator make a
// tally of 1003.
constexpr int ModeratorWeight = 1000;
constexpr char AwaitsReview[] = "New";
// A tally with this status takes further complaints only from moderators.
constexpr char Cleared[] = "OK";

// Names the tally's counter for an element. The names are stored attributes, so renaming one would
// start a new count from zero beside the old one. An unknown element is reported but still gets a
// counter.
std::string_view TallyOf(QV::VelvaneComplaintElement element) {
  using enum QV::VelvaneComplaintElement;
  // clang-format off
  switch (element) {
    case Image:     return "BadImage";
    case Tag:       return "BadTag";
    case Text:      return "BadText";
    case Username:  return "BadUsername";
    case BlockUser: return "BlockUser";
  }
  // clang-format on
  QV::Report::Error(fmt::format("Unrecognized element type:{}", static_cast<int>(element)),
                    "UnknownElementType");
  return "BadUnrecognized";
}

}  // namespace

// Holds copies of the strings, because the callbacks may run after FileComplaint's reference
// arguments are gone.
struct CloudComplaints::Filing {
  std::string userId, sceneId;
  QV::VelvaneComplaintElement element;
  QV::VelvaneComplaintCategory category;
  std::string details;
  FileComplaintCallback done;

  // The filer and the joined user and scene form the key that SaveComplaint looks up. A second
  // complaint by the same filer about the same scene therefore has the same key, even with another
  // element or category.
  VelvaneComplaint RowBy(const std::string& filerId) const {
    const std::int64_t now = QV::LongTime::GetNow();
    return {.FilerId = filerId,
            .SceneUS = QV::AwsUtils::JoinPair(userId, sceneId),
            .CreatedUTC = now,
            .CreatedDate = QV::AwsUtils::GetDateString(now),
            .Element = std::string(QV::EnumName(element)),
            .Category = std::string(QV::EnumName(category)),
            .Details = details};
  }

  void Fail(std::string_view message) const {
    Log::Error("{}", message);
    done(false);
  }
};

void CloudComplaints::FileComplaint(const std::string& userId, const std::string& sceneId,
                                    QV::VelvaneComplaintElement element,
                                    QV::VelvaneComplaintCategory category,
                                    const std::string& details,
                                    FileComplaintCallback fnFiledComplaint) {
  const CloudUsers::Profile& profile = Facet<CloudUsers>().GetZemblorUser();
  if (!QV::Report::Assert(profile && userId != MyId(), "Complaints are about other users")) {
    return fnFiledComplaint(false);
  }
  // The scene is hidden for the filer before the checks below, so it goes even if the complaint is
  // not stored.
  Facet<CloudSceneQueries>().HideScene(sceneId);
  // A filer who is banned from complaining is told that it succeeded, though nothing is stored or
  // counted.
  if (!profile->ComplaintBan.empty()) return fnFiledComplaint(true);

  const Filing filing{userId, sceneId, element, category, details, std::move(fnFiledComplaint)};
  Facet<CloudDatabase>().DDBLoadAsync<VelvaneComplaintRank>(
      userId, sceneId, [=, this](auto, const std::shared_ptr<VelvaneComplaintRank>& tally) {
        // Without a tally the complaint goes ahead. One that stays closed is also answered with
        // success.
        const bool staysClosed = tally && tally->Status == Cleared && !IsModerator();
        staysClosed ? filing.done(true) : SaveComplaint(filing);
      });
}

void CloudComplaints::SaveComplaint(const Filing& filing) {
  using Loaded = CloudDatabase::DDBLoadAsyncResults;
  const VelvaneComplaint row = filing.RowBy(MyId());
  Facet<CloudDatabase>().DDBLoadAsync<VelvaneComplaint>(
      row.FilerId, row.SceneUS, [=, this](Loaded earlier, auto) {
        // After an error it is unknown whether the complaint is new, and going on could count it
        // twice.
        if (earlier == Loaded::Error) return filing.Fail("Exception finding complaint");
        const bool isNew = earlier == Loaded::NotFound;

        Facet<CloudDatabase>().DDBSaveAsync(row, [=, this](bool saved) {
          if (!saved) return filing.Fail("Exception saving complaint");
          // Counting waits for the save, so a failed save leaves the counters alone. A repeated
          // complaint changes none of them, except that a moderator's adds to the tally again: two
          // from one moderator give the tally 2000 but the scene's own counter 1.
          if (isNew) CountComplaint(filing);
          if (isNew || IsModerator()) AddToTally(filing);
          Facet<CloudEvents>().EventComplaint(filing.userId, filing.sceneId, filing.element,
                                              filing.category, isNew);
          Log::Info("Filed complaint for user:{} scene:{} category:{} details:{}", filing.userId,
                    filing.sceneId, row.Category, row.Details);
          // Success means that the row is saved; the counter updates may still be under way.
          filing.done(true);
        });
      });
}

void CloudComplaints::CountComplaint(const Filing& filing) {
  // The expression has no starting value, so the update fails on an item that lacks the counter,
  // and a missing scene or user does not get a new item from it.
  const auto receivedBy = [](QV::ItemKey key, std::string_view counter) {
    return QV::WrittenUpdate{std::move(key),
                             "SET #Q = #Q + :incr",
                             {{"#Q", std::string(counter)}},
                             {{":incr", Number(1)}}};
  };
  SendOrReport(receivedBy({QV::VelvaneScene::Table, filing.userId, filing.sceneId}, "Complaints"),
               "Error inc scene complaints", "ErrorSceneComplaint");
  SendOrReport(receivedBy({QV::VelvaneUser::Table, filing.userId}, "ComplaintsReceived"),
               "Error inc user complaints", "ErrorUserComplaint");
  // The filer's counter starts from zero if it is absent. The callback holds the account record of
  // the user who filed, so a later sign-in does not redirect the local step to someone else's.
  SendOrReport(QV::WrittenUpdate{{QV::VelvaneUser::Table, MyId()},
                                 "SET #Q = if_not_exists (#Q, :zero) + :one",
                                 {{"#Q", "ComplaintsFiled"}},
                                 {{":zero", Number(0)}, {":one", Number(1)}}},
               "Error inc complaints filed", "ErrorComplaintsFiled",
               [me = MyAccount()] { QV::StepCounter(me->ComplaintsFiled, 1); });
}

// Adds the same weight to the total and to the element's counter. A user's first complaint about
// an image creates the tally with Complaints 1, BadImage 1 and status New; a moderator's about the
// text then makes Complaints 1001 and BadText 1000. A status that is already there is kept, so a
// cleared scene stays cleared.
void CloudComplaints::AddToTally(const Filing& filing) {
  const int weight = IsModerator() ? ModeratorWeight : 1;
  SendOrReport(
      QV::WrittenUpdate{
          {VelvaneComplaintRank::Table, filing.userId, filing.sceneId},
          "SET #C = if_not_exists (#C, :zero) + :rinc, #E = if_not_exists (#E, :zero) + :rinc, "
          "#S = if_not_exists (#S, :ns)",
          {{"#S", "Status"}, {"#C", "Complaints"}, {"#E", std::string(TallyOf(filing.element))}},
          {{":zero", Number(0)},
           {":rinc", Number(weight)},
           {":ns", cloud::AttributeValue::Text(AwaitsReview)}}},
      "Error inc complaints rank", "ErrorComplaintsRank");
}

// Compares whole names without regard to case: with "Ann,Bob" in the list, "BOB" matches and "Bo"
// does not. The test for an empty name keeps a user without a profile from matching an empty entry
// in the list.
bool CloudComplaints::IsModerator() const {
  const std::string name = QV::Unicode::ToLower(Facet<CloudUsers>().GetName());
  const std::string moderators = QV::Unicode::ToLower(Tuner::Data.Mods);
  return !name.empty() && std::ranges::count(Split(moderators, ','), name) > 0;
}

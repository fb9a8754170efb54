/*
 * Reads a search as a series of pages. The helper holds one Search, which remembers how far its
 * two index partitions have been read and which side searches are still to be made. Each page is
 * the work of a Step, which sends its requests side by side, gathers the answers in its own fields
 * and merges them once the last one is in. A new search replaces the Search object, while a step
 * under way keeps the old one alive and cannot disturb the new one.
 */
#include "cloud/social/query_scene_helper.h"

#include <array>

#include "cloud/records/rank.h"
#include "cloud/session/names.h"
#include "cloud/session/users.h"
#include "cloud/social/image_search.h"
#include "cloud/social/ordering.h"
#include "cloud/social/scene_queries.h"
#include "cloud/social/server_lists.h"
#include "core/search_tag.h"
#include "platform/base/log.h"

namespace {

using namespace QV::AwsConstants;
using QV::SceneRows;

/// One partition of an index by rank, and how far it has been read.
struct Partition {
  // A view, like the label below, so the text behind it has to outlive the search; constants and
  // literals do.
  std::string_view index;
  std::string_view keyLabel;
  std::string keyValue;                 ///< Empty for a term with nothing of a tag in it.
  // Holds three states: nothing before the first page, a key where the next page starts, and an
  // empty item once the partition has been read to its end.
  std::optional<cloud::Item> lastEval;  ///< Nothing before the first page.

  bool HasNextPage() const { return lastEval && !lastEval->empty(); }
  bool IsExhausted() const { return keyValue.empty() || (lastEval && lastEval->empty()); }
};

// Merges two lists and keeps the first row of each scene, as a scene can carry the term in both
// tags. For example, {A, B} and {B, C} give A, B, C. The user id is part of the key because two
// users' scenes may share a scene id.
SceneRows WithoutDuplicates(const std::array<SceneRows, 2>& lists) {
  SceneRows rows;
  std::set<std::pair<std::string, std::string>> taken;
  for (const SceneRows& list : lists) {
    for (const QV::SceneRow& row : list) {
      if (taken.emplace(row->UserId, row->SceneId).second) rows.push_back(row);
    }
  }
  return rows;
}

}  // namespace

struct QuerySceneHelper::Search {
  std::array<Partition, 2> partitions;
  bool combine = false;  ///< Otherwise they are blended.
  // The side searches, until they have been made
  std::string imageSearch;
  std::string userSearch;
  bool userTyped = false;
  bool inside = false;

  // Side searches that are still waiting count as well, so a term that leaves both key values
  // empty still gets a first step for its pictures and its user.
  bool IsExhausted() const {
    return std::ranges::all_of(partitions, &Partition::IsExhausted) && imageSearch.empty() &&
           userSearch.empty();
  }
};

/// The requests for one page, which run side by side and each hold on to it.
struct QuerySceneHelper::Step : std::enable_shared_from_this<Step> {
  Step(CloudFacet& aws, std::shared_ptr<Search> search, Callback done)
      : aws(aws), search(std::move(search)), done(std::move(done)) {}

  void DoQuery(int maxResultsPerIndex, int maxImageSearchResults);
  void FindImages(int maxResults, CloudFacet::Action answered);
  void FindUser(CloudFacet::Action answered);
  void ReadPartition(std::size_t which, int maxResults, CloudFacet::Action answered);
  void FinalizeQuery();

  // The requests capture a bare pointer to the step. What keeps it alive is the shared pointer
  // inside the `answered` action that they also hold, so a new request must capture that too.
  CloudFacet& aws;
  std::shared_ptr<Search> search;
  Callback done;

  std::array<SceneRows, 2> scenes;
  SceneRows images;
  QV::SceneRow user;
  bool failed = false;
};

void QuerySceneHelper::QuerySceneTrendingBegin(int maxResultsPerIndex, Callback fnCallback) {
  namespace RankCats = QV::AwsUtils::RankCats;
  _search = std::make_shared<Search>(
      Search{.partitions = {Partition{VelvaneSceneRankIndex, "RankCat", RankCats::Established},
                            Partition{VelvaneSceneRankIndex, "RankCat", RankCats::New}}});
  QuerySceneContinue(maxResultsPerIndex, 0, std::move(fnCallback));
}

void QuerySceneHelper::QuerySceneTagsBegin(const std::string& tag, int maxResultsPerIndex,
                                           int maxImageSearchResults, bool includeImageSearch,
                                           bool includeUserSearch, bool userTyped,
                                           Callback fnCallback) {
  if (_aws.Facet<CloudServerLists>().InSearchBlacklist(tag)) {
    Log::Info("Blacklisted search term: {}", tag);
    return fnCallback(std::make_shared<SceneRows>());
  }
  // The indexes are searched for the prepared form of the tag, whereas the side searches get the
  // term as it was given.
  const std::string stored = *QV::AwsUtils::PrepTag(tag, false);
  _search = std::make_shared<Search>(
      Search{.partitions = {Partition{VelvaneSceneTag1Index, "Tag1", stored},
                            Partition{VelvaneSceneTag2Index, "Tag2", stored}},
             .combine = true,
             .imageSearch = includeImageSearch ? tag : "",
             .userSearch = includeUserSearch ? tag : "",
             .userTyped = userTyped});
  QuerySceneContinue(maxResultsPerIndex, maxImageSearchResults, std::move(fnCallback));
}

// Wait for a step to call back before asking for the next page. The position moves on when a page
// arrives, so a second call made earlier would read the same page again.
void QuerySceneHelper::QuerySceneContinue(int maxResultsPerIndex, int maxImageSearchResults,
                                          Callback fnCallback) {
  if (!_search || _search->IsExhausted()) return fnCallback(nullptr);
  std::make_shared<Step>(_aws, _search, std::move(fnCallback))
      ->DoQuery(maxResultsPerIndex, maxImageSearchResults);
}

// Tells of index pages alone, and stays false until a first page has come in. It is false after a
// failed step too, although QuerySceneContinue would then read from the start.
bool QuerySceneHelper::AnyMore() const {
  return _search && std::ranges::any_of(_search->partitions, &Partition::HasNextPage);
}

bool QuerySceneHelper::IsInside() const { return _search && _search->inside; }

// One step

void QuerySceneHelper::Step::DoQuery(int maxResultsPerIndex, int maxImageSearchResults) {
  search->inside = true;
  // The count must match the four calls below, and each of them must answer exactly once, also
  // when it has nothing to ask. One answer too few and the page would never be delivered.
  const CloudFacet::Action answered =
      CloudFacet::AfterAll(4, [self = shared_from_this()] { self->FinalizeQuery(); });
  FindImages(maxImageSearchResults, answered);
  FindUser(answered);
  ReadPartition(0, maxResultsPerIndex, answered);
  ReadPartition(1, maxResultsPerIndex, answered);
}

void QuerySceneHelper::Step::FindImages(int maxResults, CloudFacet::Action answered) {
  // Taking the term out of the search leaves it empty for later pages, so pictures come with the
  // first one. The call is made with an empty term as well, and the step relies on an answer to
  // that too.
  aws.Facet<CloudImageSearch>().ImageSearchFace(std::exchange(search->imageSearch, {}), maxResults,
                                                search->userTyped,
                                                [=, this](const QV::SceneList& found) {
                                                  if (found) images = *found;
                                                  answered();
                                                });
}

// Goes from name to user id to account. If either lookup finds nothing, the page simply has no
// user row; that does not make the step fail.
void QuerySceneHelper::Step::FindUser(CloudFacet::Action answered) {
  if (search->userSearch.empty()) return answered();
  aws.Facet<CloudNames>().LookupUserNameCuid(
      std::exchange(search->userSearch, {}), [=, this](const std::optional<std::string>& userId) {
        if (!userId) return answered();
        aws.Facet<CloudUsers>().GetUserData(*userId, [=, this](const CloudUsers::Account& account) {
          if (account) {
            user = std::make_shared<QV::SceneQueryItem>();
            user->FromVelvaneUser(*account);
          }
          answered();
        });
      });
}

void QuerySceneHelper::Step::ReadPartition(std::size_t which, int maxResults,
                                           CloudFacet::Action answered) {
  const Partition& partition = search->partitions[which];
  if (partition.IsExhausted()) return answered();
  aws.Facet<CloudSceneQueries>().QuerySceneRank(
      partition.index, partition.keyLabel, partition.keyValue, maxResults,
      partition.lastEval.value_or(cloud::Item()),
      [=, this](auto, const QV::SceneList& page, const cloud::Item& next) {
        search->partitions[which].lastEval = next;
        if (page) scenes[which] = *page;
        // A null page means that the request failed, while an empty one is a valid answer.
        failed |= !page;
        answered();
      });
}

void QuerySceneHelper::Step::FinalizeQuery() {
  // Cleared before the callback runs, so that the caller can ask for the next page from inside it.
  search->inside = false;
  if (failed) {
    // Both positions go back, even if one index did answer, because its rows are dropped along
    // with this page and would otherwise be skipped.
    for (Partition& partition : search->partitions) partition.lastEval.reset();
    return done(nullptr);
  }
  const auto page = std::make_shared<SceneRows>(
      search->combine ? WithoutDuplicates(scenes)
                      : aws.Facet<CloudOrdering>().Blend(scenes[0], scenes[1], NewBlend));
  // Sorting comes before the pictures and the user are added, since it would otherwise move them
  // from their places at the end and the front.
  CloudOrdering::SortByRank(*page, true);
  page->insert(page->end(), images.begin(), images.end());
  if (user) page->insert(page->begin(), user);
  done(page);
}

/*
 * Builds the labelled scene lists out of database rows. Constructing a ListBuilder reads the best
 * ranked scenes into _best and their rows into _trending, and Build derives the lists from these,
 * from the picks and from the authors' totals. _covers gathers the scenes already used as
 * pictures, so the order of the steps in Build decides which picture a tile gets. BuildSceneLists
 * then moves the rows into shared lists, and PickScene writes the rows that Picked reads.
 */
#include "backend/scene_lists.h"

#include <algorithm>
#include <array>
#include <functional>
#include <ranges>

#include <fmt/format.h>

#include "backend/public_scenes.h"
#include "cloud/records/rank.h"
#include "cloud/records/row_texts.h"
#include "core/search_tag.h"
#include "tuning/record/tunables.h"

namespace backend {
namespace {

using QV::SceneQueryItem;
using QV::VelvaneScene;
using Rows = std::vector<SceneQueryItem>;
using Scenes = PublicScenes::Scenes;
namespace RankCats = QV::AwsUtils::RankCats;

constexpr int ScenesPerRankCategory = 250;
constexpr std::size_t LeaderCount = 200;
constexpr int ScenesTriedForALeader = 10;
constexpr std::size_t NewSceneCount = 100;
constexpr std::size_t RotationLength = 6;
constexpr std::size_t CategoryCount = 24;
constexpr std::size_t FeaturedCategoryCount = 12;
constexpr std::size_t MashupCount = 40;
constexpr std::size_t MashupSampleCount = 12;

constexpr char NewLabel[] = "new";
/// Along the tile's top edge, across it: the scene's own captions lie along its lower edge, and
/// its face in the middle.
constexpr char MessageAlongTheTop[] = "1,3,0.94,0.24";
/// They multiply the picture, so that a white message stands out.
constexpr std::array TileTints = {"#8FA8E0", "#E0968F", "#8FCCB0", "#C49BDB", "#DBB878", "#82BFD1"};

template <class T>
std::vector<T> FirstOf(std::vector<T> list, std::size_t count) {
  if (list.size() > count) list.resize(count);
  return list;
}

bool Includes(const Rows& rows, const SceneQueryItem& scene) {
  // A scene is known by both ids together, as in SceneKey.
  return std::ranges::any_of(rows, [&](const SceneQueryItem& row) {
    return row.SceneId == scene.SceneId && row.UserId == scene.UserId;
  });
}

/// The app flags an entry of a rotation as new by this time, and colours it by this place.
Rows AsRotation(Rows rows) {
  for (int place = 0; SceneQueryItem & row : rows) {
    // At least 1, so that a row without a time does not end up with 0.
    row.AddRotTimeUTC = std::max<std::int64_t>(row.ModTimeUTC, 1);
    row.RotPos = place++;
  }
  return rows;
}

class ListBuilder {
 public:
  ListBuilder(Database& database, const LanguageCheck& isBadLanguage)
      : _database(database), _isBadLanguage(isBadLanguage) {}

  std::map<std::string, Rows> Build() {
    const Rows newScenes = NewScenes();
    const Rows howTo = Picked(picks::HowTo);
    const Rows mashups = AsRotation(Showcase(picks::Mashups, MashupCount));

    Rows featured = Showcase(picks::Featured, RotationLength);
    // Set before any tile is made, so that tiles avoid the pictures that the showcase already has.
    _covers = featured;
    Rows categories = TagTiles();
    // Comes after at most 23 tag tiles and so fills the list to 24 at most. With 12 or more tag
    // tiles it falls outside the part copied to the featured list below.
    AddTile(categories, newScenes, fmt::format("${}", NewLabel), "New");
    std::ranges::copy(FirstOf(categories, FeaturedCategoryCount), std::back_inserter(featured));
    AddTile(featured, howTo, fmt::format("${}", picks::HowTo), "How to");

    const VelvaneTunables labels;
    return {{labels.FeaturedList, AsRotation(featured)},
            {labels.FeaturedCatAll, AsRotation(categories)},
            {labels.TrendingList, _trending},
            {labels.LeadersList, Leaders()},
            {labels.MashupList, FirstOf(mashups, MashupSampleCount)},
            {labels.MashupListAll, mashups},
            {NewLabel, newScenes},
            {std::string(picks::HowTo), howTo}};
  }

 private:
  SceneQueryItem RowOf(const VelvaneScene& scene) const {
    SceneQueryItem row;
    row.FromVelvaneScene(scene);
    // A flag that the row already carries is kept; the check of the texts can only add one.
    row.BadLanguage = row.BadLanguage || _isBadLanguage(scene.Name) || _isBadLanguage(scene.Tag1) ||
                      _isBadLanguage(scene.Tag2);
    return row;
  }

  Rows RowsOf(const Scenes& scenes) const {
    Rows rows;
    for (const VelvaneScene& scene : scenes) rows.push_back(RowOf(scene));
    return rows;
  }

  Rows Picked(std::string_view label) {
    Rows rows;
    for (const Item& pick : _database.ReadAll({tables::Picks, "", Text(label)})) {
      // Find checks each pick anew, so one that has been deleted, unlisted or banned since it was
      // picked is left out.
      const auto scene = _public.Find(TextOf(pick, "UserId"), TextOf(pick, "SceneId"));
      if (scene) rows.push_back(RowOf(*scene));
    }
    return rows;
  }

  /// The picks, then the best scenes that move, then the best that do not.
  Rows Showcase(std::string_view label, std::size_t length) {
    // The length limits only what is added: eight picks for a length of 6 stay eight. The language
    // check below is for the added rows too, not for the picks.
    Rows rows = Picked(label);
    for (const bool moves : {true, false}) {
      for (const SceneQueryItem& row : _trending) {
        if (rows.size() >= length) return rows;
        // A width above 0 for the animated thumbnail marks a scene that moves. The first pass
        // takes those, the second the rest.
        const bool fits = !row.BadLanguage && (row.AnimThumbX > 0) == moves;
        if (fits && !Includes(rows, row)) rows.push_back(row);
      }
    }
    return rows;
  }

  Rows NewScenes() const {
    Rows rows = _trending;
    // Sorts a copy, and being stable it leaves scenes of the same time in their order of rank.
    std::ranges::stable_sort(rows, std::greater(), &SceneQueryItem::ModTimeUTC);
    return FirstOf(std::move(rows), NewSceneCount);
  }

  /// For the tags that the most trending scenes have, which leaves room for one more tile.
  Rows TagTiles() {
    std::map<std::string, Rows> byTag;
    for (std::size_t i = 0; i < _best.size(); ++i) {
      // The set makes a scene with the same tag twice count once. _best supplies the tags and
      // _trending the row at the same index, so the two must stay parallel.
      for (const std::string& tag : std::set{_best[i].Tag1, _best[i].Tag2}) {
        // A tag that PrepTag would change is skipped, since the link carries the tag as it stands.
        const bool canBeSearched = !tag.empty() && QV::AwsUtils::PrepTag(tag, false) == tag;
        if (canBeSearched && !_trending[i].BadLanguage) byTag[tag].push_back(_trending[i]);
      }
    }
    std::vector<std::pair<std::string, Rows>> tags(byTag.begin(), byTag.end());
    // The map hands over the tags in alphabetical order, and the stable sort keeps that order
    // among tags with equally many scenes.
    std::ranges::stable_sort(tags, std::greater(), [](auto& tag) { return tag.second.size(); });

    Rows tiles;
    for (const auto& [tag, scenes] : tags | std::views::take(CategoryCount - 1)) {
      AddTile(tiles, scenes, "#" + tag, "#" + tag);
    }
    return tiles;
  }

  /// Its picture is one of `scenes`, if possible one that no other tile shows.
  void AddTile(Rows& tiles, Rows scenes, std::string link, std::string message) {
    // The list is this call's own copy, so the caller's rows stay whole. If nothing is left, no
    // tile is made.
    std::erase_if(scenes, std::mem_fn(&SceneQueryItem::BadLanguage));
    if (scenes.empty()) return;
    const auto unused =
        std::ranges::find_if(scenes, [&](const auto& row) { return !Includes(_covers, row); });
    // When every scene is already a cover, the first one is shown again.
    SceneQueryItem tile = unused == scenes.end() ? scenes.front() : *unused;
    _covers.push_back(tile);

    tile.TileLink = std::move(link);
    tile.TileMessage = std::move(message);
    tile.TileStyle = MessageAlongTheTop;
    // The size before the push is the new tile's place, so with six tints the seventh tile starts
    // again at the first.
    tile.TileColor = TileTints[tiles.size() % TileTints.size()];
    tiles.push_back(std::move(tile));
  }

  /// The most viewed of the authors who are trending or have the top users' category.
  Rows Leaders() {
    Rows leaders;
    std::set<std::string> listed;
    Rows pictures = _trending;
    // Puts the rows without bad language in front, each part still in order of rank. The first row
    // met for an author is then the best clean one, or the best flagged one if there is no other.
    std::ranges::stable_partition(pictures, std::not_fn(&SceneQueryItem::BadLanguage));
    for (const SceneQueryItem& best : pictures) {
      if (listed.insert(best.UserId).second) leaders.push_back(LeaderTile(best));
    }
    const Query topUsers{tables::Accounts, "RankCat-TotalViews-index", Text(RankCats::TopUser),
                         true, LeaderCount};
    for (const Item& account : _database.Read(topUsers).items) {
      const std::string userId = TextOf(account, "Id");
      if (listed.contains(userId)) continue;
      const Scenes newest = _public.NewestOf(userId, ScenesTriedForALeader);
      // An author whose newest rows include no public scene has no picture, and is left out.
      if (!newest.empty()) leaders.push_back(LeaderTile(RowOf(newest.front())));
    }
    // LeaderTile has by now replaced the scene's own views with the author's total, which is what
    // this sorts by. The cut must follow, or authors added late would be lost whatever their
    // views.
    std::ranges::stable_sort(leaders, std::greater(), &SceneQueryItem::LifeViews);
    return AsRotation(FirstOf(std::move(leaders), LeaderCount));
  }

  /// One of the user's scenes as a picture, with the user's totals.
  SceneQueryItem LeaderTile(SceneQueryItem tile) {
    // Reads from the map that the checks of _public have already filled for this author, so it
    // costs no further query.
    const QV::VelvaneUser& user = _public.Author(tile.UserId);
    tile.LifeViews = std::max<std::int64_t>(user.TotalViews, 0);
    tile.LifeDownloads = user.TotalDownloads;
    tile.Likes = user.Likes;
    tile.Followers = user.Followers;
    tile.TileLink = "@" + tile.UserId;
    tile.TileMessage = tile.Name;  // A message hides the counters, which the banner replaces.
    return tile;
  }

  Database& _database;
  const LanguageCheck& _isBadLanguage;
  PublicScenes _public{_database};
  // Members are initialized in the order they are declared: this needs _public, and _trending
  // below needs both this and _isBadLanguage, so they must not be reordered. At most 250 rows come
  // from each of the two categories.
  const Scenes _best = _public.BestRanked(
      {{"RankCat", RankCats::Established}, {"RankCat", RankCats::New}}, ScenesPerRankCategory);
  const Rows _trending = RowsOf(_best);
  Rows _covers;  ///< The scenes that the featured gallery shows so far.
};

}  // namespace

QV::ServerSceneLists BuildSceneLists(Database& database, const LanguageCheck& isBadLanguage) {
  QV::ServerSceneLists lists;
  for (auto& [label, rows] : ListBuilder(database, isBadLanguage).Build()) {
    // The stored entry and the local name share one list, so the pushes below fill the stored one.
    // A label without rows still gets an empty list.
    const QV::SceneList list = lists[label] = std::make_shared<QV::SceneRows>();
    for (SceneQueryItem& row : rows) {
      list->push_back(std::make_shared<SceneQueryItem>(std::move(row)));
    }
  }
  return lists;
}

void PickScene(Database& database, std::string_view label, int position, std::string_view userId,
               std::string_view sceneId) {
  // Nothing here checks that the scene exists or is public; Picked does so at each build.
  Item pick = SceneKey(userId, sceneId);
  pick["List"] = Text(label);
  pick["Position"] = AttributeValue::Number(position);
  database.Put(tables::Picks, std::move(pick));
}

}  // namespace backend

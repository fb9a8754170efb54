/*
 * Turns database items and user records into gallery rows, and filters and numbers lists of them.
 * An item is first mapped by member names onto a VelvaneScene or VelvaneLikes, from which the
 * row's fields are copied; GetThumbSize and GetFlags unpack the thumbnail text and the flag set
 * for both. Rows are shared between lists, so AddRankNumbers changes a row for every list that
 * holds it, while the Remove functions only take pointers out of the list they are given.
 */
#include "cloud/records/scene_query_item.h"

#include <fmt/format.h>

#include "cloud/records/rank.h"
#include "cloud/records/row_texts.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/user_records.h"

namespace QV {

SceneQueryItem SceneQueryItem::GetSceneQueryResult(const cloud::Item& item) {
  VelvaneScene scene;
  CopyAttributesToObject(item, scene);
  SceneQueryItem row;
  row.FromVelvaneScene(scene);
  // This must follow FromVelvaneScene, whose GetFlags call sets Banned from the flag set alone and
  // would overwrite the answer of IsBanned.
  row.Banned = scene.IsBanned();
  // FromVelvaneScene does not copy the two rotation fields, so they come straight from the item
  // and stay 0 when it lacks them.
  ReadAttribute(item, "AddRotTimeUTC", row.AddRotTimeUTC);
  ReadAttribute(item, "RotPos", row.RotPos);
  return row;
}

SceneRows SceneQueryItem::GetSceneQueryResults(const cloud::QueryResponse& response) {
  SceneRows rows;
  for (const cloud::Item& item : response.items) {
    rows.push_back(std::make_shared<SceneQueryItem>(GetSceneQueryResult(item)));
  }
  return rows;
}

SceneRows SceneQueryItem::GetUserLikesQueryResults(const cloud::QueryResponse& response) {
  SceneRows rows;
  for (const cloud::Item& item : response.items) {
    VelvaneLikes like;
    CopyAttributesToObject(item, like);
    // The reference is to the row, not to the vector's slot, so it would survive the vector
    // growing.
    SceneQueryItem& row = *rows.emplace_back(std::make_shared<SceneQueryItem>());
    // A like whose text does not split still yields a row, with both ids empty.
    if (const auto ids = AwsUtils::SplitPair(like.LikedUS))
      std::tie(row.UserId, row.SceneId) = *ids;
    row.ModTimeUTC = like.ModTime;
    row.Name = like.AuthorName;
    row.GetThumbSize(like.ThumbSize);
    row.GetFlags(like.Flags);
  }
  return rows;
}

void SceneQueryItem::FromVelvaneScene(const VelvaneScene& scene) {
  UserId = scene.UserId;
  SceneId = scene.SceneId;
  ImageId = scene.ImageId;
  Name = scene.Name;
  ModTimeUTC = scene.ModTimeUTC;
  LifeDownloads = scene.LifeDownloads;
  LifeViews = scene.LifeViews;
  RecentDownloads = scene.RecentDownloads;
  RecentViews = scene.RecentViews;
  Likes = scene.Likes;
  Shares = scene.Shares;
  Rank = scene.Rank;
  GetThumbSize(scene.ThumbSize);
  GetFlags(scene.Flags);
}

void SceneQueryItem::FromVelvaneUser(const VelvaneUser& user) {
  IsUser = true;
  UserId = user.Id;
  Name = user.Name;
  LifeDownloads = user.TotalDownloads;
  LifeViews = user.TotalViews;
  Likes = user.Likes;
  Followers = user.Followers;
  // Size and text are set together, and only when the text parses, so a new row never carries an
  // avatar string that SplitAvatarString refuses.
  if (const auto avatar = AwsUtils::SplitAvatarString(user.AvatarThumb)) {
    ThumbX = avatar->width;
    ThumbY = avatar->height;
    AvatarThumb = user.AvatarThumb;
  }
}

void SceneQueryItem::GetFlags(const StringSet& flags) {
  // Each flag is assigned, not added: one that is missing from the set is cleared, even if it was
  // true before.
  BadLanguage = flags.contains(SceneFlags::BadLanguage);
  Unlisted = flags.contains(SceneFlags::Unlisted);
  Banned = flags.contains(SceneFlags::Banned);
}

void SceneQueryItem::GetThumbSize(std::string_view text) {
  const AwsUtils::ThumbSizes sizes = AwsUtils::SplitThumbString(text);
  ThumbX = sizes.sizeX;
  ThumbY = sizes.sizeY;
  AnimThumbFormat = sizes.animThumbFormat;
  AnimThumbX = sizes.animSizeX;
  AnimThumbY = sizes.animSizeY;
  AnimThumbDt = sizes.animDt;
}

void SceneQueryItem::RecomputeRank(const VelvaneTunables& tunables, bool randomize) {
  Rank = AwsUtils::ComputeRank(AwsUtils::SceneCounters::Of(*this), tunables, randomize);
}

void SceneQueryItem::RemoveUnlisted(SceneRows& list) {
  // Every pointer is followed, here and in the other filters, so the list must hold no null row.
  std::erase_if(list, [](const SceneRow& row) { return row->Unlisted; });
}

void SceneQueryItem::RemoveUnlistedExcept(SceneRows& list, std::string_view userId) {
  // The given user's own unlisted scenes stay in the list.
  std::erase_if(list, [&](const SceneRow& row) { return row->Unlisted && row->UserId != userId; });
}

void SceneQueryItem::RemoveBadLanguage(SceneRows& list) {
  std::erase_if(list, [](const SceneRow& row) { return row->BadLanguage; });
}

void SceneQueryItem::RemoveBanned(SceneRows& list) {
  std::erase_if(list, [](const SceneRow& row) { return row->Banned; });
}

void SceneQueryItem::RemoveBannedExcept(SceneRows& list, std::string_view userId) {
  std::erase_if(list, [&](const SceneRow& row) { return row->Banned && row->UserId != userId; });
}

void SceneQueryItem::AddRankNumbers(SceneRows& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string& name = list[i]->Name;
    // The test for "#" keeps a shared row from being numbered twice. A skipped row still uses up
    // its number: "Ann", "#x", "Bob" become "#1  Ann", "#x", "#3  Bob".
    if (!name.starts_with('#')) name = fmt::format("#{}  {}", i + 1, name);
  }
}

}  // namespace QV

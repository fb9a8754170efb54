/*
 * Holds the fixed list of tables with their keys and indexes, and the list of buckets, and looks
 * things up in them. A caller goes from a table's name to its Table, and from there to one of its
 * indexes. The lookups hand out references into the static list instead of copies, and turn an
 * unknown name into a Refusal, so callers need no null check.
 */
#include "backend/store/schema.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "backend/store/refusal.h"

namespace backend {
namespace {

KeyAttribute S(std::string_view name) { return {name, KeyAttribute::Type::Text}; }
KeyAttribute N(std::string_view name) { return {name, KeyAttribute::Type::Number}; }
// The empty name marks a primary key, and is also what IndexNamed accepts for it. Without a range,
// each hash value stands for a single item.
Index Key(KeyAttribute hash, std::optional<KeyAttribute> range = {}) { return {"", hash, range}; }

}  // namespace

// Built on the first call and kept until the program ends, so spans and references into it stay
// valid. In each row the primary key comes first, then the secondary indexes as name, hash and
// optional range. Scenes, for example, is keyed by UserId and SceneId, and its Tag1-Rank-index
// groups scenes by Tag1 and orders them by Rank.
std::span<const Table> AllTables() {
  using namespace tables;
  // clang-format off
  static const std::vector<Table> all = {
    {Profiles,         Key(S("Id"))},
    {Accounts,         Key(S("Id")), {
                         {"RankCat-TotalViews-index",      S("RankCat"),   N("TotalViews")}}},
    {Names,            Key(S("NameLC"))},
    {UserCounter,      Key(N("Shard"))},
    {Logins,           Key(S("DuId")), {
                         {"CuId-index",                    S("CuId")}}},
    {SocialIds,        Key(S("FbId"))},
    {MicroblogIds,     Key(N("TwId"))},
    {Friends,          Key(S("Id"))},
    {ProcessedFriends, Key(S("Id"))},
    {Photos,           Key(S("Checksum"), S("Reference"))},
    {Scenes,           Key(S("UserId"), S("SceneId")), {
                         {"UserId-ModTimeUTC-index",       S("UserId"),    N("ModTimeUTC")},
                         {"ImageId-Rank-index",            S("ImageId"),   N("Rank")},
                         {"RankCat-Rank-index",            S("RankCat"),   N("Rank")},
                         {"Tag1-Rank-index",               S("Tag1"),      N("Rank")},
                         {"Tag2-Rank-index",               S("Tag2"),      N("Rank")}}},
    {Likes,            Key(S("UserId"), S("LikedUS")), {
                         {"LikedUS-UserLikes-index",       S("LikedUS"),   N("UserLikes")},
                         {"UserId-LikeTime-index",         S("UserId"),    N("LikeTime")}}},
    {Following,        Key(S("UserId"), S("Following")), {
                         {"UserId-ModTime-index",          S("UserId"),    N("ModTime")},
                         {"Following-FollowerLikes-index", S("Following"), N("FollowerLikes")}}},
    {Followers,        Key(S("UserId"), S("Follower"))},
    {Complaints,       Key(S("FilerId"), S("SceneUS")), {
                         {"SceneUS-FilerId-index",         S("SceneUS"),   S("FilerId")}}},
    {ComplaintTallies, Key(S("UserId"), S("SceneId")), {
                         {"Status-Complaints-index",       S("Status"),    N("Complaints")}}},
    {Consents,         Key(S("UserId"))},
    {Funnel,           Key(S("Did"))},
    {Links,            Key(S("LinkId"))},
    {LinkClicks,       Key(S("IP"))},
    {ShortLinks,       Key(S("ShortLink")), {
                         {"Target-index",                  S("Target")}}},
    {FaceSearchCache,  Key(S("Search"))},
    {Tunables,         Key(S("UserId"))},
    {TunerEvents,      Key(S("UserId"))},
    {TunerGroups,      Key(S("Id"))},
    {PushEndpoints,    Key(S("UserId"), S("EndpointArn")), {
                         {"Topic-index",                   S("Topic")}}},
    {PushQueue,        Key(S("EndpointArn"), N("Sequence"))},
    {EventCounts,      Key(S("Day"), S("EventType"))},
    {Picks,            Key(S("List"), N("Position"))},
    {Jobs,             Key(S("Name"))},
    {CountedActions,   Key(S("UserId"), S("Action"))},
    {SceneIds,         Key(S("SceneId"))},
    {Quotas,           Key(S("UserId"))},
  };
  // clang-format on
  return all;
}

std::span<const std::string_view> AllBuckets() {
  using namespace buckets;
  // Static because the returned span only points at this array. The using directive stays inside
  // the function since Photos and Scenes name both a table and a bucket.
  static constexpr std::array all = {Photos,         PhotoThumbs, Avatars, Scenes, SceneThumbs,
                                     AnimatedThumbs, Login,       Logs,    Tuner,  Analytics};
  return all;
}

const Table& TableNamed(std::string_view name) {
  const std::span<const Table> all = AllTables();
  // A linear search by exact, case-sensitive name.
  const auto table = std::ranges::find(all, name, &Table::name);
  if (table != all.end()) return *table;
  throw Refusal(400, "ResourceNotFoundException", "Requested resource not found");
}

std::vector<KeyAttribute> Index::Attributes() const {
  // The hash comes first. SqliteDatabase joins the encoded values in this order to form its stored
  // keys, so another order would no longer find items already saved.
  return range ? std::vector{hash, *range} : std::vector{hash};
}

const Index& Table::IndexNamed(std::string_view indexName) const {
  // A query that names no index thus reads by the primary key.
  if (indexName.empty()) return key;
  const auto index = std::ranges::find(secondaryIndexes, indexName, &Index::name);
  if (index != secondaryIndexes.end()) return *index;
  throw Invalid(fmt::format("The table does not have the specified index: {}", indexName));
}

bool Table::IsKey(std::string_view attribute) const {
  // Looks at the primary key alone. For Scenes it is true of UserId and SceneId, but false of
  // Rank, which only secondary indexes use.
  return attribute == key.hash.name || (key.range && attribute == key.range->name);
}

}  // namespace backend

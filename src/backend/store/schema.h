// Every table, index and bucket. The backend's own store follows this schema, and outside services
// are set up from it.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace backend {

/// Tables that the app names.
namespace tables {
constexpr std::string_view Profiles = "ZemblorUsers";
constexpr std::string_view Accounts = "VelvaneUsers";
constexpr std::string_view Names = "ZemblorUserNames";
constexpr std::string_view UserCounter = "ZemblorUserCounter";
constexpr std::string_view Logins = "ZemblorLogin";
constexpr std::string_view SocialIds = "VelvaneFbId";
constexpr std::string_view MicroblogIds = "ZemblorTwId";
constexpr std::string_view Friends = "ZemblorFriends";
constexpr std::string_view ProcessedFriends = "VelvaneProcFriends";
constexpr std::string_view Photos = "ZemblorImages";
constexpr std::string_view Scenes = "VelvaneScenes";
constexpr std::string_view Likes = "VelvaneLikes";
constexpr std::string_view Following = "VelvaneFollowing";
constexpr std::string_view Followers = "VelvaneFollowers";
constexpr std::string_view Complaints = "VelvaneComplaints";
constexpr std::string_view ComplaintTallies = "VelvaneComplaintRank";
constexpr std::string_view Consents = "VelvaneConsent";
constexpr std::string_view Funnel = "VelvaneFunnel";
constexpr std::string_view Links = "ZemblorLinks";
constexpr std::string_view LinkClicks = "ZemblorLinkClicks";
constexpr std::string_view ShortLinks = "VelvaneShortLinks";
constexpr std::string_view FaceSearchCache = "ZemblorFaceSearchCache";
constexpr std::string_view Tunables = "VelvaneTunables";
constexpr std::string_view TunerEvents = "VelvaneAutoTunerEvents";
constexpr std::string_view TunerGroups = "VelvaneAutoTunerGroups";
// The backend's own.
constexpr std::string_view PushEndpoints = "QuorvelPushEndpoints";
constexpr std::string_view PushQueue = "QuorvelPushQueue";
constexpr std::string_view EventCounts = "QuorvelEventCounts";
constexpr std::string_view Picks = "QuorvelPicks";
constexpr std::string_view Jobs = "QuorvelJobs";
/// What each user has done that moved another user's counters. Only the backend reads it.
constexpr std::string_view CountedActions = "QuorvelCountedActions";
/// Who holds each scene id.
constexpr std::string_view SceneIds = "QuorvelSceneIds";
/// What each user holds of the quotas that are tallied. Only the backend reads it.
constexpr std::string_view Quotas = "QuorvelQuotas";
}  // namespace tables

namespace buckets {
constexpr std::string_view Photos = "zemblor-userimages";
constexpr std::string_view PhotoThumbs = "zemblor-userimagethumbs";
constexpr std::string_view Avatars = "quorvel-avatars";
constexpr std::string_view Scenes = "velvane-scenes";
constexpr std::string_view SceneThumbs = "velvane-scenethumbs";
constexpr std::string_view AnimatedThumbs = "velvane-animthumbs";
constexpr std::string_view Login = "velvane-login";
constexpr std::string_view Logs = "velvane-logs";
constexpr std::string_view Tuner = "quorvel-tuner";
constexpr std::string_view Analytics = "velvane-mobile-analytics";
}  // namespace buckets

struct KeyAttribute {
  enum class Type { Text, Number };

  std::string_view name;
  Type type;
};

/// One way to reach a table's items: by partition, and in order within it.
struct Index {
  std::string_view name;  ///< Empty for the table's primary key.
  KeyAttribute hash;
  std::optional<KeyAttribute> range;

  std::vector<KeyAttribute> Attributes() const;
};

struct Table {
  std::string_view name;
  Index key;
  /// Each holds, whole, the items that have its attributes.
  std::vector<Index> secondaryIndexes;

  /// The primary key for an empty name. Throws Invalid for an unknown one.
  const Index& IndexNamed(std::string_view indexName) const;
  bool IsKey(std::string_view attribute) const;
};

std::span<const Table> AllTables();
std::span<const std::string_view> AllBuckets();

/// Throws a Refusal for an unknown name.
const Table& TableNamed(std::string_view name);

}  // namespace backend

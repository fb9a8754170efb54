// The rows that describe published scenes and the social graph around them. Times are milliseconds
// since 1970 UTC. An attribute that ends in "US" names a scene as "user id,scene id".
#pragma once

#include "cloud/records/record_mapping.h"
#include "cloud/session/aws_constants.h"

namespace QV {

/// The words in a scene's `Flags`.
namespace SceneFlags {
inline constexpr char BadLanguage[] = "BadLanguage";
inline constexpr char Unlisted[] = "Unlisted";
inline constexpr char Banned[] = "Banned";
}  // namespace SceneFlags

/// A published scene.
struct VelvaneScene {
  static constexpr TableKeys Table{AwsConstants::VelvaneScenesTable, "UserId", "SceneId"};

  std::string UserId;
  std::string SceneId;
  std::string Name;       ///< The author's.
  std::string ThumbSize;  ///< See AwsUtils::SplitThumbString.
  std::int64_t CreateTimeUTC = 0;
  std::int64_t ModTimeUTC = 0;
  std::string ImageId;  ///< The photo's checksum.
  StringSet Flags;
  std::string Banned;  ///< The reason.
  int RecentDownloads = 0;
  int RecentViews = 0;
  std::int64_t LifeDownloads = 0;
  std::int64_t LifeViews = 0;
  int Shares = 0;
  int Likes = 0;
  int Complaints = 0;
  std::string RankCat;  ///< "n" for new, "e" for established, or none.
  int Rank = 0;         ///< 0 to 99,999,999.
  std::string Tag1;
  std::string Tag2;

  /// Whether it is public, as far as this device knows. Never stored.
  bool cachedShareState = false;

  bool IsBanned() const { return !Banned.empty() || Flags.contains(SceneFlags::Banned); }
  bool IsUnlisted() const { return Flags.contains(SceneFlags::Unlisted); }
  bool IsBadLanguage() const { return Flags.contains(SceneFlags::BadLanguage); }
};
BOOST_DESCRIBE_STRUCT(VelvaneScene, (),
                      (UserId, SceneId, Name, ThumbSize, CreateTimeUTC, ModTimeUTC, ImageId, Flags,
                       Banned, RecentDownloads, RecentViews, LifeDownloads, LifeViews, Shares,
                       Likes, Complaints, RankCat, Rank, Tag1, Tag2))

/// A follow, on the follower's side, with copies of what lists show of both users.
struct VelvaneFollowing {
  static constexpr TableKeys Table{AwsConstants::VelvaneFollowingTable, "UserId", "Following"};

  std::string UserId;  ///< The follower.
  std::string Following;
  std::int64_t ModTime = 0;   ///< Of the followed user's latest scene.
  std::int64_t ViewTime = 0;  ///< When the follower last looked.
  std::string FollowerName;
  int FollowerLikes = 0;
  std::string FollowingName;
  int FollowingLikes = 0;
  std::string FollowerAvatarThumb;
  std::string FollowingAvatarThumb;
};
BOOST_DESCRIBE_STRUCT(VelvaneFollowing, (),
                      (UserId, Following, ModTime, ViewTime, FollowerName, FollowerLikes,
                       FollowingName, FollowingLikes, FollowerAvatarThumb, FollowingAvatarThumb))

/// The same follow, on the followed user's side.
struct VelvaneFollower {
  static constexpr TableKeys Table{AwsConstants::VelvaneFollowersTable, "UserId", "Follower"};

  std::string UserId;
  std::string Follower;
  int Pushes = 0;  ///< How many more notices the follower may get.
};
BOOST_DESCRIBE_STRUCT(VelvaneFollower, (), (UserId, Follower, Pushes))

/// A like, with copies of what lists show of the liker and of the scene.
struct VelvaneLikes {
  static constexpr TableKeys Table{AwsConstants::VelvaneLikesTable, "UserId", "LikedUS"};

  std::string UserId;  ///< The liker.
  std::string LikedUS;
  std::string UserName;
  int UserLikes = 0;
  std::string AvatarThumb;
  std::string AuthorName;
  std::int64_t ModTime = 0;  ///< The scene's.
  std::int64_t LikeTime = 0;
  std::string ThumbSize;
  StringSet Flags;
};
BOOST_DESCRIBE_STRUCT(VelvaneLikes, (),
                      (UserId, LikedUS, UserName, UserLikes, AvatarThumb, AuthorName, ModTime,
                       LikeTime, ThumbSize, Flags))

/// The friends of a user who have had their notice.
struct VelvaneProcFriends {
  static constexpr TableKeys Table{AwsConstants::VelvaneProcFriendsTable, "Id"};

  std::string Id;
  StringSet ProcCuIds;
  StringSet ProcFbIds;
  LongSet ProcFollowingTwIds;
  LongSet ProcFollowerTwIds;
};
BOOST_DESCRIBE_STRUCT(VelvaneProcFriends, (),
                      (Id, ProcCuIds, ProcFbIds, ProcFollowingTwIds, ProcFollowerTwIds))

struct VelvaneComplaint {
  static constexpr TableKeys Table{AwsConstants::VelvaneComplaintsTable, "FilerId", "SceneUS"};

  std::string FilerId;
  std::string SceneUS;
  std::int64_t CreatedUTC = 0;
  std::string CreatedDate;
  std::string Element;   ///< What it is about.
  std::string Category;  ///< Why.
  std::string Details;
};
BOOST_DESCRIBE_STRUCT(VelvaneComplaint, (),
                      (FilerId, SceneUS, CreatedUTC, CreatedDate, Element, Category, Details))

/// The tallies of the complaints about one scene.
struct VelvaneComplaintRank {
  static constexpr TableKeys Table{AwsConstants::VelvaneComplaintRankTable, "UserId", "SceneId"};

  std::string UserId;
  std::string SceneId;
  std::string Status;  ///< "New" until a review, then "OK".
  int Complaints = 0;  ///< Weighted.
  int BadImage = 0;
  int BadTag = 0;
  int BadText = 0;
  int BadUsername = 0;
};
BOOST_DESCRIBE_STRUCT(VelvaneComplaintRank, (),
                      (UserId, SceneId, Status, Complaints, BadImage, BadTag, BadText, BadUsername))

}  // namespace QV

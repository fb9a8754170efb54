// What the client sends to the backend's functions about scenes, and what they answer, as JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "core/describe.h"

namespace QV {

/// After a scene is published, or some are deleted. Nothing is answered.
struct PostProcessSceneParams {
  std::string Name;  ///< The author's.
  std::string UserId;
  std::optional<std::string> SceneId;  ///< None after a deletion.
  std::int64_t ModTimeUTC = 0;
  std::string ModTimeDate;
  std::int64_t ModTimeData = 0;           ///< Always 0.
  std::optional<std::string> NewImageId;  ///< The photo, if it is new to the cloud.
  bool UpdateFollowers = false;
  bool SendNotifications = false;
  bool DecPushes = false;  ///< Whether a notice uses up one of a follower's `Pushes`.
  bool BadLanguage = false;
  int Likes = 0;  ///< The author's.

  // A scene with a new photo is stored without these, for the function to put in.
  std::optional<std::string> RankCat;
  int Rank = 0;
  std::optional<std::string> Tag1;
  std::optional<std::string> Tag2;

  int Ver = 1;
};
BOOST_DESCRIBE_STRUCT(PostProcessSceneParams, (),
                      (Name, UserId, SceneId, ModTimeUTC, ModTimeDate, ModTimeData, NewImageId,
                       UpdateFollowers, SendNotifications, DecPushes, BadLanguage, Likes, RankCat,
                       Rank, Tag1, Tag2, Ver))

/// Tells an author of one like, or that all their likes have reached `Count`.
struct LikeNotifyParams {
  std::string SenderUserId;
  std::string SceneUserId;
  std::optional<std::string> SceneId;  ///< None with a count.
  int Count = 0;
  int Ver = 1;
};
BOOST_DESCRIBE_STRUCT(LikeNotifyParams, (), (SenderUserId, SceneUserId, SceneId, Count, Ver))

/// Tells friends that the sender has joined.
struct JoinNotifyParams {
  std::string SenderId;
  std::set<std::string, std::less<>> FriendIds;
  bool UseFbFirstName = false;  ///< They know the sender from the social network.
  int Ver = 1;
};
BOOST_DESCRIBE_STRUCT(JoinNotifyParams, (), (SenderId, FriendIds, UseFbFirstName, Ver))

struct ImageSearchFaceParams {
  std::string Search;  ///< In lower case, and percent-encoded.
  int MaxCount = 0;
  int Ver = 1;
};
BOOST_DESCRIBE_STRUCT(ImageSearchFaceParams, (), (Search, MaxCount, Ver))

struct ImageSearchFaceResponse {
  /// The client inflates no more than this.
  static constexpr int MaxUncompressedSize = 1 << 20;

  std::string SearchResult;  ///< Base64 of the zlib stream of a JSON array of SearchFaceImage.
  int UncompressedSize = 0;
  bool Cached = false;
};
BOOST_DESCRIBE_STRUCT(ImageSearchFaceResponse, (), (SearchResult, UncompressedSize, Cached))

struct SearchFaceImage {
  int Tx = 0;  ///< The thumbnail's size.
  int Ty = 0;
  std::string TUrl;  ///< The thumbnail's address.
  std::string CUrl;  ///< The picture's.
};
BOOST_DESCRIBE_STRUCT(SearchFaceImage, (), (Tx, Ty, TUrl, CUrl))

}  // namespace QV

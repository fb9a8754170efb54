// The rows of the galleries, and the file of lists that the backend prepares. Any thread.
#pragma once

#include <map>
#include <memory>

#include "cloud/records/record_mapping.h"
#include "platform/cloud/database_records.h"

struct VelvaneTunables;

namespace QV {

struct SceneQueryItem;
struct VelvaneScene;
struct VelvaneUser;

/// Lists share their rows, and change them in place.
using SceneRow = std::shared_ptr<SceneQueryItem>;
using SceneRows = std::vector<SceneRow>;
/// Caches share their lists with the galleries in the same way. Null stands for a failure.
using SceneList = std::shared_ptr<SceneRows>;

/// The payload of the server's stored file of lists, by their labels.
using ServerSceneLists = std::map<std::string, SceneList, std::less<>>;

/// One tile of a gallery: a scene, a user, a picture that a search found, or a link. Times are
/// milliseconds since 1970 UTC, and sizes pixels.
struct SceneQueryItem {
  std::string UserId;   ///< The author, or the user.
  std::string SceneId;  ///< Empty unless it shows a scene.
  std::string ImageId;
  std::string Name;  ///< The author's.
  int ThumbX = 0;
  int ThumbY = 0;
  std::string AnimThumbFormat;  ///< "VT", or empty without an animated thumbnail.
  int AnimThumbX = 0;
  int AnimThumbY = 0;
  float AnimThumbDt = 0;           ///< Seconds a frame.
  std::int64_t AddRotTimeUTC = 0;  ///< When it joined a rotation; 0 when it is in none.
  int RotPos = 0;                  ///< Its place there, which picks its colour.
  std::int64_t ModTimeUTC = 0;

  std::int64_t LifeDownloads = 0;
  std::int64_t LifeViews = 0;
  int RecentDownloads = 0;
  int RecentViews = 0;
  int Likes = 0;
  int Shares = 0;
  int Followers = 0;  ///< A user's.
  int Rank = 0;

  bool IsUser = false;
  bool BadLanguage = false;
  bool Unlisted = false;
  bool Banned = false;

  // Only in the server's lists
  std::string TileLink;     ///< "#tag", "$label", "@user id" or a web address.
  std::string TileMessage;  ///< Shown in place of the counters.
  std::string TileColor;    ///< As in HTML.
  std::string TileStyle;    ///< The message's place: "x alignment,y alignment,width,height".
  float XOffset = 0;        ///< Shifts the picture by this share of its width.
  bool D1Lead = false;      // These four are carried and never read.
  float D1LeadWeight = 0;
  std::string D1LangWeight;
  std::int64_t DateAdded = 0;

  bool Viewed = false;        ///< In the following feed: the user has seen it.
  bool ViewedSet = false;     ///< Whether `Viewed` means anything.
  bool Shared = false;        ///< It is published.
  bool ServerNewest = false;  ///< The device has no copy as new as the cloud's.

  std::string ThumbURL;     ///< A found picture's.
  std::string AvatarThumb;  ///< A user's avatar string.
  std::string ImageURL;     ///< A found picture's.
  bool isRotationScene = false;

  // From the database. A malformed number is 0.

  /// From an item of the table of scenes.
  static SceneQueryItem GetSceneQueryResult(const cloud::Item& item);
  static SceneRows GetSceneQueryResults(const cloud::QueryResponse& response);
  /// From a page of likes, which have no counters.
  static SceneRows GetUserLikesQueryResults(const cloud::QueryResponse& response);
  /// Only the flag counts as a ban here, not the record's reason.
  void FromVelvaneScene(const VelvaneScene& scene);
  void FromVelvaneUser(const VelvaneUser& user);
  void GetFlags(const StringSet& flags);
  void GetThumbSize(std::string_view text);

  /// From its counters, whatever its flags. See rank.h.
  void RecomputeRank(const VelvaneTunables& tunables, bool randomize);

  // These keep the order of the rest.
  static void RemoveUnlisted(SceneRows& list);
  static void RemoveUnlistedExcept(SceneRows& list, std::string_view userId);
  static void RemoveBadLanguage(SceneRows& list);
  static void RemoveBanned(SceneRows& list);
  static void RemoveBannedExcept(SceneRows& list, std::string_view userId);

  /// Puts "#1  " and so on before each name that does not begin with "#".
  static void AddRankNumbers(SceneRows& list);
};
BOOST_DESCRIBE_STRUCT(SceneQueryItem, (),
                      (UserId, SceneId, ImageId, Name, ThumbX, ThumbY, AnimThumbFormat, AnimThumbX,
                       AnimThumbY, AnimThumbDt, AddRotTimeUTC, RotPos, ModTimeUTC, LifeDownloads,
                       LifeViews, RecentDownloads, RecentViews, Likes, Shares, Followers, Rank,
                       IsUser, BadLanguage, Unlisted, Banned, TileLink, TileMessage, TileColor,
                       TileStyle, XOffset, D1Lead, D1LeadWeight, D1LangWeight, DateAdded, Viewed,
                       ViewedSet, Shared, ServerNewest, ThumbURL, AvatarThumb, ImageURL,
                       isRotationScene))

}  // namespace QV

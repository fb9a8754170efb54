// The backend's fixed names and limits. What differs between deployments is in aws_settings.h.
#pragma once

#include <cstdint>

namespace QV::AwsConstants {

inline constexpr char Region[] = "us-east-1";
/// The app wipes its local data when the stored branch is another.
inline constexpr char BranchName[] = "live";

inline constexpr int NameMaxLength = 16;  ///< In UTF-16 units.
inline constexpr int MaxNameChanges = 5;
/// The share of new scenes in a ranked list.
inline constexpr float NewBlend = 1.0f / 3;
/// A longer pause, in seconds, starts a new analytics session.
inline constexpr std::int64_t TimeToSessionRestart = 30;

// Tables

inline constexpr char ZemblorUserCounterTable[] = "ZemblorUserCounter";
inline constexpr char ZemblorUserNamesTable[] = "ZemblorUserNames";
inline constexpr char ZemblorUsersTable[] = "ZemblorUsers";
inline constexpr char ZemblorFaceSearchCacheTable[] = "ZemblorFaceSearchCache";
inline constexpr char ZemblorTwIdTable[] = "ZemblorTwId";
inline constexpr char ZemblorFriendsTable[] = "ZemblorFriends";
inline constexpr char ZemblorLoginTable[] = "ZemblorLogin";
inline constexpr char ZemblorLinksTable[] = "ZemblorLinks";
inline constexpr char ZemblorLinkClicksTable[] = "ZemblorLinkClicks";
inline constexpr char ZemblorImagesTable[] = "ZemblorImages";
inline constexpr char VelvaneTunablesTable[] = "VelvaneTunables";
inline constexpr char VelvaneUsersTable[] = "VelvaneUsers";
inline constexpr char VelvaneScenesTable[] = "VelvaneScenes";
inline constexpr char VelvaneShortLinksTable[] = "VelvaneShortLinks";
inline constexpr char VelvaneComplaintsTable[] = "VelvaneComplaints";
inline constexpr char VelvaneComplaintRankTable[] = "VelvaneComplaintRank";
inline constexpr char VelvaneLikesTable[] = "VelvaneLikes";
inline constexpr char VelvaneFollowingTable[] = "VelvaneFollowing";
inline constexpr char VelvaneFollowersTable[] = "VelvaneFollowers";
inline constexpr char VelvaneFunnelTable[] = "VelvaneFunnel";
inline constexpr char VelvaneConsentTable[] = "VelvaneConsent";
inline constexpr char VelvaneAutoTunerGroupsTable[] = "VelvaneAutoTunerGroups";
inline constexpr char VelvaneAutoTunerEventsTable[] = "VelvaneAutoTunerEvents";
inline constexpr char VelvaneFbIdTable[] = "VelvaneFbId";
inline constexpr char VelvaneProcFriendsTable[] = "VelvaneProcFriends";

// Secondary indexes

inline constexpr char VelvaneSceneImageRankIndex[] = "ImageId-Rank-index";
inline constexpr char VelvaneSceneRankIndex[] = "RankCat-Rank-index";
inline constexpr char VelvaneSceneTag1Index[] = "Tag1-Rank-index";
inline constexpr char VelvaneSceneTag2Index[] = "Tag2-Rank-index";
inline constexpr char VelvaneSceneModTimeIndex[] = "UserId-ModTimeUTC-index";
inline constexpr char VelvaneUsersTotalViewsIndex[] = "RankCat-TotalViews-index";
inline constexpr char VelvaneLikesLikedUSUserLikesIndex[] = "LikedUS-UserLikes-index";
inline constexpr char VelvaneLikesUserIdLikeTimeIndex[] = "UserId-LikeTime-index";
inline constexpr char VelvaneFollowingModTimeIndex[] = "UserId-ModTime-index";
inline constexpr char VelvaneFollowingFollowerLikesIndex[] = "Following-FollowerLikes-index";
inline constexpr char VelvaneComplaintsSceneIndex[] = "SceneUS-FilerId-index";
inline constexpr char VelvaneComplaintRankIndex[] = "Status-Complaints-index";
inline constexpr char VelvaneShortLinkTargetIndex[] = "Target-index";
inline constexpr char ZemblorLoginCuidIndex[] = "CuId-index";

// Buckets

inline constexpr char ZemblorUserImagesS3Bucket[] = "zemblor-userimages";
inline constexpr char ZemblorUserImageThumbsS3Bucket[] = "zemblor-userimagethumbs";
inline constexpr char VelvaneScenesS3Bucket[] = "velvane-scenes";
inline constexpr char VelvaneSceneThumbsS3Bucket[] = "velvane-scenethumbs";
inline constexpr char VelvaneAnimThumbsS3Bucket[] = "velvane-animthumbs";
inline constexpr char VelvaneLoginBucket[] = "velvane-login";
inline constexpr char VelvaneLogsBucket[] = "velvane-logs";
inline constexpr char QuorvelAvatarsS3Bucket[] = "quorvel-avatars";

// Files in the login bucket

inline constexpr char VelvaneSceneListsSuffix[] = ".wsl";
inline constexpr char VelvaneTunablesS3Path[] = "mv.wt";

// References to photos. A ban's sorts before every other.

inline constexpr char ZemblorImageBanRefernce[] = "-";
inline constexpr char ZemblorImageSceneReferenceType[] = "scn";

// Functions

inline constexpr char LambdaFnGetFbCuid[] = "zkl-getfbcuid-live";
inline constexpr char LambdaFnTransferFbTb[] = "zkl-transferfbtb-live";
inline constexpr char LambdaFnAddOrphan[] = "zkl-addorphan-live";
inline constexpr char LambdaFnPostProcessScene[] = "zkl-postprocessscene-live";
inline constexpr char LambdaFnLikeNotify[] = "zkl-likenotify-live";
inline constexpr char LambdaFnJoinNotify[] = "zkl-joinnotify-live";
inline constexpr char LambdaFnImgSearchFace[] = "zkl-imgsearchface-live";
inline constexpr char LambdaFnTuner[] = "zkl-tuner-live";

}  // namespace QV::AwsConstants

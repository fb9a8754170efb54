// The settings that the backend can tune for each user, with their built-in values.
//
// Names and order are a published vocabulary: the tunables file sets them by name, and the record's
// checksum covers them in order, so those that this build does not read stay. The groups exist
// only because a description holds 52 members. A TTL is in minutes unless its name says otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/describe/class.hpp>

namespace QV {

/// Ranks, lists, follows and caches.
struct FeedTunables {
  int EstablishedViews = 60;              // Views that make a scene established.
  int MaxRecentCount = 3000;              // Above it, the recent counters are halved.
  float NewInitialRank = 0.01f;           // Of a scene without recent views.
  float CounterApproximation = 0.1f;      // A counter's step, as a share of its value.
  std::string TrendingList = "trending";  // Each List is the label of a server scene list.
  std::string FeaturedList = "featured";
  std::string FeaturedCatAll = "featuredcatrot";  // Not read.
  std::string MashupList = "mashupsamples";
  std::string MashupListAll = "mashuprot";  // For a user who is new to the mashup bar.
  int ThumbnailJpgQuality = 85;
  int MaxFollows = 5000;
  int FollowPushes = 3;  // Sent until the follower looks again.
  int MaxFollowResultsPerUser = 25;
  int MaxFollowResultsUsers = 50;
  int MaxCachedFollows = 100;
  int FollowingTTL = 15;                // Between checks for new posts.
  int FollowerPushTTL = 30;             // Between notifications to followers.
  int MaxSharedScenes2 = 500;           // In the list of one's own scenes.
  int MaxFollowCountCheck = 10;         // Follows read for the badge.
  int MaxSceneCache = 30;               // Caches are counted in files.
  int PhotoTagTTL = 60;                 // Not read.
  int MaxPhotoTagCountCheck = 20;       // Not read.
  float RankCTRWeight = 0.28926015f;    // Of recent downloads per recent view.
  float RankLikePVWeight = 9.513445f;   // Of likes per view.
  float RankSharePVWeight = 46.28162f;  // Of shares per view.
  int SceneThumbHeight = 256;
  int MaxSceneThumbCache = 800;
  int MaxSearchThumbCache = 256;
  int MaxImageThumbCache = 256;
  int MaxAvatarCache = 256;
  std::string LeadersList = "leaders";
  std::string SceneLists = "scenelists.wsl";  // The file that holds the server scene lists.
  int SceneListsTTL = 15;
  int SceneQueryListLength = 200;
  int UserQueryListLength = 50;
  int ShortLinkMinSize = 5;        // Not read.
  float ViewTimeThreshold = 2.5f;  // Seconds on screen that count as a view.
  int LikeNotifications = 3;       // Only a scene's first likes notify its author.
  bool UseIpInfoGeoloc = true;
  bool UseMA = true;              // Cloud analytics.
  bool UseAnswers = true;         // Not read.
  bool StubOutAnswers = false;    // Not read.
  bool UseGiphy = true;           // Not read.
  bool GiphyBackupScheme = true;  // The GIF host's key also goes into the URL.
  int QueryMyScenesTTL = 1;
  int QueryFollowingTTL = 1;
};
BOOST_DESCRIBE_STRUCT(
    FeedTunables, (),
    (EstablishedViews, MaxRecentCount, NewInitialRank, CounterApproximation, TrendingList,
     FeaturedList, FeaturedCatAll, MashupList, MashupListAll, ThumbnailJpgQuality, MaxFollows,
     FollowPushes, MaxFollowResultsPerUser, MaxFollowResultsUsers, MaxCachedFollows, FollowingTTL,
     FollowerPushTTL, MaxSharedScenes2, MaxFollowCountCheck, MaxSceneCache, PhotoTagTTL,
     MaxPhotoTagCountCheck, RankCTRWeight, RankLikePVWeight, RankSharePVWeight, SceneThumbHeight,
     MaxSceneThumbCache, MaxSearchThumbCache, MaxImageThumbCache, MaxAvatarCache, LeadersList,
     SceneLists, SceneListsTTL, SceneQueryListLength, UserQueryListLength, ShortLinkMinSize,
     ViewTimeThreshold, LikeNotifications, UseIpInfoGeoloc, UseMA, UseAnswers, StubOutAnswers,
     UseGiphy, GiphyBackupScheme, QueryMyScenesTTL, QueryFollowingTTL))

/// Exports, thumbnails, and the waits between prompts.
struct ExportTunables {
  int ImgJpgQuality = 75;
  int FacebookDesiredWidth = 487;  // The longest side of a GIF.
  int TwitterDesiredWidth = 480;   // Likewise.
  int FacebookProfileVideoSize = 720;
  bool LinkPublicSceneThumb = true;  // Anyone may read published thumbnails.
  int MaxImageSearch = 40;
  int VelvaneUserTTL = 15;
  float ImageBlend = 0.25f;    // Not read.
  float GifQualityMinTol = 8;  // Colour tolerances between GIF frames.
  float GifQualityMaxTol = 12;
  int RepeatNotificationMins = 15;
  int TrendingResultCount = 200;           // Not read.
  int LeaderResultCount = 100;             // Not read.
  float NotificationWaitPeriod = 2880;     // Minutes before asking again.
  float NotificationWaitExponentBase = 2;  // Each such base grows its wait with every try.
  bool NotificationWaitGE = true;          // Whether exactly the wait is long enough.
  float ReviewRequestWaitExponentBase = 2;
  bool ReviewRequestGE = true;  // Likewise.
  float FollowRequestWaitDays = 2;
  float FollowRequestWaitExponentBase = 2;
  float SetNameRequestWaitDays = 2;
  float SetNameRequestWaitExponentBase = 2;
  float TutorialDismissWaitTime = 0.3f;       // Seconds before a step can be confirmed.
  std::string MinBuildVer = "1.0.27";         // Not read.
  std::string MinBuildVerAndroid = "2.0.46";  // Not read.
  float WatermarkXOffset = 0.17f;
  float WatermarkYOffset = -0.96f;
  float WatermarkXScale = 0.11f;
  float WatermarkYScale = 0.11f;
  float WatermarkAlpha = 0.5f;  // Of its shadow.
  int MinViewAccuracy = 0;      // The smallest steps of the counters.
  int MinDLAccuracy = 0;
  int MinLikeAccuracy = 0;
  int MinShareAccuracy = 0;
  bool BlinkWireframe = true;  // A new head flashes its wireframe.
  bool IncludeImagesFromSearchTag = false;
  int TwitterMaxFollowers = 50;  // Not read.
  int TwitterMaxFollowing = 50;  // Not read.
  float ReviewMaxCrashesPerSession = 0.15f;
  int ReviewMinDaysSinceCrash = 3;
  bool UseImageSearch = true;
  bool FacebookLoginToUse = false;  // Only reported.
  int SceneAnimThumbHeight = 144;
  int SceneAnimThumbMaxFrames = 30;
  float SceneAnimThumbMaxFPS = 15;
  int SceneAnimThumbBlurFrames = 2;  // Frames blended into one.
  int SceneAnimThumbBlurPadFrames = 0;
  int SceneAnimThumbQuality = 75;
  int MaxPostNotifiesPerDay = 3;  // Not read.
  int MaxLikeNotifiesPerUserPerSession = 3;
};
BOOST_DESCRIBE_STRUCT(
    ExportTunables, (),
    (ImgJpgQuality, FacebookDesiredWidth, TwitterDesiredWidth, FacebookProfileVideoSize,
     LinkPublicSceneThumb, MaxImageSearch, VelvaneUserTTL, ImageBlend, GifQualityMinTol,
     GifQualityMaxTol, RepeatNotificationMins, TrendingResultCount, LeaderResultCount,
     NotificationWaitPeriod, NotificationWaitExponentBase, NotificationWaitGE,
     ReviewRequestWaitExponentBase, ReviewRequestGE, FollowRequestWaitDays,
     FollowRequestWaitExponentBase, SetNameRequestWaitDays, SetNameRequestWaitExponentBase,
     TutorialDismissWaitTime, MinBuildVer, MinBuildVerAndroid, WatermarkXOffset, WatermarkYOffset,
     WatermarkXScale, WatermarkYScale, WatermarkAlpha, MinViewAccuracy, MinDLAccuracy,
     MinLikeAccuracy, MinShareAccuracy, BlinkWireframe, IncludeImagesFromSearchTag,
     TwitterMaxFollowers, TwitterMaxFollowing, ReviewMaxCrashesPerSession, ReviewMinDaysSinceCrash,
     UseImageSearch, FacebookLoginToUse, SceneAnimThumbHeight, SceneAnimThumbMaxFrames,
     SceneAnimThumbMaxFPS, SceneAnimThumbBlurFrames, SceneAnimThumbBlurPadFrames,
     SceneAnimThumbQuality, MaxPostNotifiesPerDay, MaxLikeNotifiesPerUserPerSession))

/// Tutorials, reviews, moderation and consent.
struct OnboardingTunables {
  bool ShowWelcome = true;                // Only reported.
  std::string AnimTut = "EmojiPoseVidC";  // Or "EmojiPoseVid", "PoseVidInteractive".
  int GuestRange = 9999999;               // The highest number in a guest's name.
  int FacebookBenefits = 0;               // The variant of that text.
  int NotificationSpam = 0;               // Not read.
  int MaxImageStoreSize = 2048;           // The longest side of a stored photo.
  int ImageStoreRecompressOver = 262144;  // Bytes.
  float ReviewWaitDays = 2;
  bool CameraTutFirst = true;        // Otherwise the search tutorial is first.
  int ReviewShareMinShareCount = 4;  // Not read.
  int ReviewLikeMinLikeCount = 5;
  int ReviewSaveMinSessionCount = 5;
  int ReviewReturnToGalleryMinSessionCount = 19;
  // Addresses of the help videos. One that starts with "/" is a page of the backend.
  std::string AnimationTutorial = "/help#animation";
  std::string NewFaceTutorial = "/help#new-face";
  std::string RegistrationTutorial = "/help#registration";
  std::string TextTutorial = "/help#text";
  bool LogClicks = true;
  int AvatarImageSize = 200;
  std::string UpdateUrlIos;    // Not read.
  std::string Mods;            // Moderators' names, with commas between.
  int NewFlagSceneHours = 12;  // How long things stay marked as viewed.
  int NewFlagCatHours = 12;
  int NewFlagMashupHours = 24;
  int NewFlagUserHours = 48;
  int MaxAutoCreateHeads = 4;
  bool MashupCreateShownInitially = true;
  int TutIntroCreativeText = 1;  // Each Text or Selection picks a wording.
  bool ShowCommunityContentWarning = false;
  int EstablishedMinRank = 4000000;
  int UserViewsMinRank = 40000;    // Views that make a user a top user.
  int ShowTopVozuruveCount = 100;  // The length of the leaderboard.
  int RefreshLoginMins = 30;
  int GetStartedTextSelection = 3;
  int ShowPhotoStyleHelp = 1;  // 1 shows it.
  int ShowTopTrendingCount = 150;
  int TutIntroQuorAFriendText = 1;
  bool UseSelfiesForPhotoStrip = true;  // Not read.
  bool InitialTutVignette = false;
  bool TutForceCameraRoll = true;  // The introduction waits for a photo.
  int IntroTut = 0;                // 1 is the long introduction.
  int TutIntroWelcomeText = 1;
  bool UseCloudFront = true;                       // Download through the delivery hosts.
  std::int64_t CloudFrontSceneTTLSeconds = 86400;  // A scene changed since then bypasses them.
  std::string SearchBlacklist = "porn,nsfw";       // Blocked words, with commas between.
  int AvatarFollowUpdatesPerCall = 1;
  /// Where consent is asked.
  std::string GDPRCountries =
      "BE,EL,LT,PT,BG,ES,LU,RO,CZ,FR,HU,SI,DK,HR,MT,SK,DE,IT,NL,FI,EE,CY,AT,SE,IE,LV,PL,UK";
  std::string PrivacyPrompt = "1.0.43";  // Consent to an older version is asked again.
  int HowManyOnboardingVideosToShow = 3;
  int IntroFaceEffect = 1;  // 1 to 4; any other is none.
  bool HideTutorialThumbnailVideos = false;
};
BOOST_DESCRIBE_STRUCT(
    OnboardingTunables, (),
    (ShowWelcome, AnimTut, GuestRange, FacebookBenefits, NotificationSpam, MaxImageStoreSize,
     ImageStoreRecompressOver, ReviewWaitDays, CameraTutFirst, ReviewShareMinShareCount,
     ReviewLikeMinLikeCount, ReviewSaveMinSessionCount, ReviewReturnToGalleryMinSessionCount,
     AnimationTutorial, NewFaceTutorial, RegistrationTutorial, TextTutorial, LogClicks,
     AvatarImageSize, UpdateUrlIos, Mods, NewFlagSceneHours, NewFlagCatHours, NewFlagMashupHours,
     NewFlagUserHours, MaxAutoCreateHeads, MashupCreateShownInitially, TutIntroCreativeText,
     ShowCommunityContentWarning, EstablishedMinRank, UserViewsMinRank, ShowTopVozuruveCount,
     RefreshLoginMins, GetStartedTextSelection, ShowPhotoStyleHelp, ShowTopTrendingCount,
     TutIntroQuorAFriendText, UseSelfiesForPhotoStrip, InitialTutVignette, TutForceCameraRoll,
     IntroTut, TutIntroWelcomeText, UseCloudFront, CloudFrontSceneTTLSeconds, SearchBlacklist,
     AvatarFollowUpdatesPerCall, GDPRCountries, PrivacyPrompt, HowManyOnboardingVideosToShow,
     IntroFaceEffect, HideTutorialThumbnailVideos))

/// The auto-tuner, the sampled rank, login variants and diagnostics.
struct ExperimentTunables {
  std::optional<std::string> D1Lead;    // Auto-tuned order of the featured scenes,
  std::optional<std::string> D1QuorMe;  // of the mashup bar,
  std::optional<std::string> D1Cat;     // and of the category tiles, in the first hour.
  std::string CatSkip = "$how to";      // Tiles that keep their places, with ";" between.
  int AutoTunerGroupTTLDays = 30;       // Not read.
  int AutoTunerEventTTLHours = 36;
  bool UseThompsonRank = true;        // Otherwise rank by click-through.
  float ThompsonRankNumOffset = 1;    // Added to the weighted engagement.
  float ThompsonRankDenOffset = 100;  // Added to the views.
  float ThompsonRankScale = 0.3524927f;
  float ThompsonRankClickWeight = 1;
  float ThompsonRankLikeWeight = 90;
  float ThompsonRankShareWeight = 180;
  float FBReportShareValue = 0;  // A value of 0 is not reported.
  int FBReportShareMaxCount = 25;
  float FBReportInstallValue = 0;
  float ShareValue = 0;
  int ShareValueMaxCount = 50;
  bool ShowUsernameSkipVariant = false;
  bool CheckFBAppLink = false;
  bool CheckIPLink = false;           // Ask for a link click from the same address.
  bool UseSimplifiedShareUI = false;  // Not read.
  int LocalShareCountReviewRequest = 5;
  bool UseFBLoginIOS = false;                     // Not read.
  bool UseFBLoginAndroid = false;                 // Offer the social login.
  std::string NotifyMeButtonColor = "#3d3d3dff";  // Not read.
  bool UsernameGreenButton = true;
  int FirebaseDependencyUpdate = 1200;  // Not read.
  bool DynamicErrorLogging = false;     // Not read.
  bool DynamicErrorLogging2 = true;     // Detect crashes and upload their logs.
  bool DoImageImportSizeTest = true;    // Refuse a photo too large for the memory.
  float ImageSizeFractionOfAvailableMemory = 0.03f;
  bool ShouldTestDiskSpace = false;       // Warn when storage runs short.
  bool FireBaseDisableAnayltics = false;  // Not read.
  /// The oldest build that may log in, scrambled with Tuner::DefaultMinBuildKey: "1.0.0".
  std::string InternalMinBuildVerAndroid = "E>oPy";
  std::string CountryConvRateScales = "US=1";  // Scale the values that are reported, by country.
  float CountryConvRateDefault = 0;
  std::string FBReportValueConvEvent = "fb_mobile_spent_credits";  // The event that carries them.
  bool FBReportValueConvDither = true;  // A value below 1 is sent with that probability.
};
BOOST_DESCRIBE_STRUCT(ExperimentTunables, (),
                      (D1Lead, D1QuorMe, D1Cat, CatSkip, AutoTunerGroupTTLDays,
                       AutoTunerEventTTLHours, UseThompsonRank, ThompsonRankNumOffset,
                       ThompsonRankDenOffset, ThompsonRankScale, ThompsonRankClickWeight,
                       ThompsonRankLikeWeight, ThompsonRankShareWeight, FBReportShareValue,
                       FBReportShareMaxCount, FBReportInstallValue, ShareValue, ShareValueMaxCount,
                       ShowUsernameSkipVariant, CheckFBAppLink, CheckIPLink, UseSimplifiedShareUI,
                       LocalShareCountReviewRequest, UseFBLoginIOS, UseFBLoginAndroid,
                       NotifyMeButtonColor, UsernameGreenButton, FirebaseDependencyUpdate,
                       DynamicErrorLogging, DynamicErrorLogging2, DoImageImportSizeTest,
                       ImageSizeFractionOfAvailableMemory, ShouldTestDiskSpace,
                       FireBaseDisableAnayltics, InternalMinBuildVerAndroid, CountryConvRateScales,
                       CountryConvRateDefault, FBReportValueConvEvent, FBReportValueConvDither))

}  // namespace QV

struct VelvaneTunables : QV::FeedTunables,
                         QV::ExportTunables,
                         QV::OnboardingTunables,
                         QV::ExperimentTunables {};
BOOST_DESCRIBE_STRUCT(VelvaneTunables,
                      (QV::FeedTunables, QV::ExportTunables, QV::OnboardingTunables,
                       QV::ExperimentTunables),
                      ())

namespace Tuner {

/// The one record. Everybody reads it when they need a value, and only the tuner writes it.
/// Main thread only.
extern VelvaneTunables Data;

/// The key of InternalMinBuildVerAndroid, unless the setting "tuning.min_build_key" names another.
inline constexpr std::string_view DefaultMinBuildKey = "oldest-build-that-may-pass";

}  // namespace Tuner

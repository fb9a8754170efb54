#pragma once

#include "cloud/session/analytics.h"
#include "cloud/session/avatars.h"
#include "cloud/session/consent.h"
#include "cloud/session/database.h"
#include "cloud/session/events.h"
#include "cloud/session/files.h"
#include "cloud/session/functions.h"
#include "cloud/session/funnel.h"
#include "cloud/session/geolocation.h"
#include "cloud/session/images.h"
#include "cloud/session/linking.h"
#include "cloud/session/login.h"
#include "cloud/session/names.h"
#include "cloud/session/profiles.h"
#include "cloud/session/propagation.h"
#include "cloud/session/push.h"
#include "cloud/session/session.h"
#include "cloud/session/support_login.h"
#include "cloud/session/tuning_calls.h"
#include "cloud/session/users.h"
#include "cloud/session/value_reports.h"
#include "cloud/social/cloning.h"
#include "cloud/social/complaints.h"
#include "cloud/social/counters.h"
#include "cloud/social/following_feed.h"
#include "cloud/social/follows.h"
#include "cloud/social/friends.h"
#include "cloud/social/image_search.h"
#include "cloud/social/likes.h"
#include "cloud/social/my_scenes.h"
#include "cloud/social/notices.h"
#include "cloud/social/ordering.h"
#include "cloud/social/publishing.h"
#include "cloud/social/scene_deletion.h"
#include "cloud/social/scene_downloads.h"
#include "cloud/social/scene_files.h"
#include "cloud/social/scene_queries.h"
#include "cloud/social/server_lists.h"

/// The app's one client of the backend: the sum of its facets, whose headers tell what it does.
/// cloud_facet.h has the rules that they share.
class VelvaneAws final : public CloudSession,
                         public CloudDatabase,
                         public CloudFunctions,
                         public CloudFiles,
                         public CloudLogin,
                         public CloudUsers,
                         public CloudProfiles,
                         public CloudNames,
                         public CloudPropagation,
                         public CloudImages,
                         public CloudAvatars,
                         public CloudLinking,
                         public CloudSupportLogin,
                         public CloudGeolocation,
                         public CloudConsent,
                         public CloudFunnel,
                         public CloudAnalytics,
                         public CloudEvents,
                         public CloudValueReports,
                         public CloudPush,
                         public CloudTuningCalls,
                         public CloudSceneFiles,
                         public CloudPublishing,
                         public CloudSceneDownloads,
                         public CloudCloning,
                         public CloudSceneDeletion,
                         public CloudCounters,
                         public CloudSceneQueries,
                         public CloudMyScenes,
                         public CloudServerLists,
                         public CloudOrdering,
                         public CloudImageSearch,
                         public CloudLikes,
                         public CloudFollows,
                         public CloudFollowingFeed,
                         public CloudFriends,
                         public CloudNotices,
                         public CloudComplaints {
 public:
  using CloudUsers::Account;

  /// `fb` must outlive the client.
  explicit VelvaneAws(SocialLogin& fb);

  static bool IsAwsSimulatorEnabled() { return false; }

  /// The application root calls these: once a frame, and when the app gains or loses focus.
  void Update();
  void OnApplicationFocus(bool focus);
};

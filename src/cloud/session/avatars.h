#pragma once

#include "cloud/session/aws_utils.h"
#include "cloud/session/cloud_facet.h"
#include "cloud/session/social_login.h"
#include "platform/base/types.h"

/// The small square pictures of users, and their cache on the device.
class CloudAvatars : public virtual CloudFacet {
 public:
  /// Gives the picture's file. Nothing when the user has none, the id or the avatar string is
  /// malformed, or the download fails.
  void DownloadCachedAvatar(const std::string& userId, std::string_view avatarString,
                            std::function<void(const std::optional<Path>&)> done);
  static void PruneAvatarCache();

  /// Makes a square JPEG the user's avatar, in their records and, `maxUpdatesPerCall` at a time, in
  /// their follow rows. A failure is logged and leaves the records as they are.
  void SetAvatarImage(const Path& path, int maxUpdatesPerCall);

  /// Stores the social network's picture if it has changed, and leaves in `avatarString` what the
  /// user's records should now say.
  void UpdateFacebookAvatar(const std::shared_ptr<SocialLogin::FBUserData>& fbUserData,
                            Action fnDone);

  /// Throws std::invalid_argument for a malformed id or format.
  static Path GetLocalAvatarPath(std::string_view userId, std::string_view format);

 private:
  /// Uploads the user's cached picture, and gives its avatar string unless that fails.
  void UploadAvatar(const std::string& userId, const QV::AwsUtils::Avatar& avatar,
                    std::function<void(const std::optional<std::string>& avatarString)> done);
  void PublishAvatar(const std::string& avatarString, int maxUpdatesPerCall);
};

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/social_network.h"

/// What the cloud client needs of the app's gateway to the social network, which lies above it.
class SocialLogin {
 public:
  struct FBImageData {
    std::string url;
    int width = 0;
    int height = 0;
    bool isSilhouette = false;  ///< The network's stand-in for a missing picture.
  };

  struct FBUserData {
    std::string id;                ///< On the social network.
    std::string tokenForBusiness;  ///< A secret: it signs in to the account that it is linked to.
    std::string email;
    std::string firstName;
    std::optional<FBImageData> thumbImg;  ///< A JPEG.
    std::string avatarString;             ///< The cloud client's, once the picture is stored.

    bool HasAvatar() const { return thumbImg && !thumbImg->isSilhouette && !thumbImg->url.empty(); }
  };

  virtual ~SocialLogin() = default;

  /// Null until the user has logged in to the network.
  virtual std::shared_ptr<FBUserData> GetPlayerUserData() const = 0;
  /// Whether the user has logged in on this device, in this run or an earlier one.
  virtual bool IsLinkedToFacebook() const = 0;
  /// Calls back once the network has started.
  virtual void CheckAppLink(std::function<void(const host::SocialNetwork::AppLink&)> done) = 0;

  // App events
  virtual void LogAccountCreate(const std::string& loginMethod) = 0;
  virtual void LogShare(const std::string& shareMethod, const std::string& shareFormat) = 0;
  virtual void LogLike(const std::string& userId, const std::string& sceneId) = 0;
  virtual void LogSearch(const std::string& searchString) = 0;
  virtual void LogTutCompleted(const std::string& name) = 0;
  virtual void LogAppEvent(const std::string& fbEventType, float value,
                           const std::string& parameterType) = 0;

  /// Gives nothing when the user is not logged in or the network fails.
  virtual void GetFriendIds(
      int maxFriends, std::function<void(const std::optional<std::vector<std::string>>&)> done) = 0;
};

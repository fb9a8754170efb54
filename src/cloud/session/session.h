#pragma once

#include <random>

#include "cloud/session/auth_credentials.h"
#include "cloud/session/cloud_facet.h"
#include "cloud/session/social_login.h"
#include "platform/cloud/database.h"
#include "platform/cloud/functions.h"
#include "platform/cloud/storage.h"

/// Who this device is, who it is signed in as, and the service clients that speak for them.
class CloudSession : public virtual CloudFacet {
 public:
  /// Empty until a login has found it.
  const std::string& GetUserId() const { return _identityId; }

  /// Names the device in analytics and logs. It is no secret.
  const std::string& GetDeviceId();
  /// The secret that the device signs in with; made at first use. Never log it.
  static std::string GetDeviceUserId();
  /// Makes this a new device, with no preferences and no account.
  void ResetDeviceUserId();

  // The credentials of the latest login

  /// Null before the first.
  const std::shared_ptr<QV::VelvaneAuthCredentials>& Credentials() const { return _credentials; }
  /// Empty without credentials.
  std::string GetDuidFromCredentials() const;
  bool IsLinkedToFacebook() const;

  bool IsRefreshCredentialsNeeded() const;
  void ForceRefreshCredentials() { _forceRefreshCredentials = true; }

  // The clients. Without a login they send nothing, and every call fails.

  const cloud::DatabaseClient& Database() const;
  const cloud::StorageClient& Storage() const;
  const cloud::FunctionsClient& Functions() const;
  bool HasDatabase() const { return _ddbClient.has_value(); }
  bool HasStorage() const { return _s3Client.has_value(); }
  /// For a further client of the backend, with the library's time-out and retries.
  static cloud::ClientConfig BackendConfig();

  // The steps of a login

  /// Makes new credentials for the stored device user id, and new clients for them.
  void OpenSession(std::string fbtb, std::string loginCommand);
  /// Gives an empty id after a failure.
  void GetCredentialsIdentityId(std::function<void(const std::string& id)> done);
  void SetUserId(std::string id) { _identityId = std::move(id); }
  /// The login's answer may have given the device another id.
  void UpdateDeviceUserIdFromCredentials();

  // Storage for a device that cannot log in, so that it can still send its logs

  void LoginTempCredentialsForS3(std::function<void(bool loggedIn)> fnLoggedIn);
  /// Leaves a login that has begun meanwhile alone.
  void DoneWithTempCredentialsForS3();

  SocialLogin& Social() const { return _fb; }

  /// From 0 to `count` - 1.
  int RandomBelow(int count);
  /// From 0 to just below 1.
  double RandomShare();

 protected:
  explicit CloudSession(SocialLogin& fb);

 private:
  void MakeCredentials(std::string deviceUserId, std::string fbtb, std::string loginCommand);
  void ClearCredentials();
  void CloseSession();

  SocialLogin& _fb;
  std::mt19937 _rand;
  std::string _did;
  std::string _identityId;

  std::shared_ptr<QV::VelvaneAuthCredentials> _credentials;
  bool _credentialsAreTemporary = false;
  bool _forceRefreshCredentials = false;
  std::optional<cloud::DatabaseClient> _ddbClient;
  std::optional<cloud::StorageClient> _s3Client;
  std::optional<cloud::FunctionsClient> _lambdaClient;
};

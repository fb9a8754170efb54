#pragma once

#include "cloud/session/cloud_facet.h"
#include "cloud/session/geoloc_data.h"
#include "cloud/session/social_login.h"
#include "cloud/session/user_records.h"

/// Creates the user's profile, and keeps what it says about the device and its place up to date.
class CloudProfiles : public virtual CloudFacet {
 public:
  using OptionalGeoData = std::optional<QV::Geoloc::GeoData>;

  enum class CreateZobUserResults { Success, NameInvalid, NameTaken, Error };
  using CreateZobUserCallback = std::function<void(CreateZobUserResults)>;

  /// Signs up a user whose login answered UserNotFound. `fbdata` may be null. Losing the name to
  /// somebody at the last moment is an Error.
  void CreateZemblorUser(std::string_view name, const OptionalGeoData& geodata,
                         std::shared_ptr<SocialLogin::FBUserData> fbdata,
                         CreateZobUserCallback done);

  // These write only when something has changed, and ignore a failure.
  void UpdateDeviceDataAsync();
  void UpdateGeoloc(const OptionalGeoData& geodata);

 private:
  struct SignUp;

  void ReserveNameAndNumber(const std::shared_ptr<SignUp>& signUp);
  void FinalizeCreateZobUser(const std::shared_ptr<SignUp>& signUp);
  QV::ZemblorUser NewProfile(const SignUp& signUp);
  void UpdateNewZemblorUser(const QV::ZemblorUser& profile, std::function<void(bool)> done);
  void WelcomeNewUser(const SignUp& signUp);

  /// Writes what `change` does to the profile.
  void ChangeProfile(const std::function<void(QV::ZemblorUser&)>& change);
  void CopyDeviceInfoToZemblorUser(QV::ZemblorUser& profile);
  void CopyGeolocToZemblorUser(const OptionalGeoData& geodata, QV::ZemblorUser& profile);
};

#include "cloud/session/aws_settings.h"

#include <algorithm>
#include <tuple>

#include "cloud/session/aws_constants.h"
#include "platform/host/profile.h"
#include "platform/net/url.h"

namespace QV::AwsConstants {
namespace {

std::string Setting(std::string_view key, std::string_view fallback = {}) {
  return host::CurrentSettings().Text(key, fallback);
}

/// The setting, or else `path` on the backend.
std::string Address(std::string_view key, std::string_view path) {
  return Setting(key, net::JoinUrl(BackendURL(), path));
}

}  // namespace

// clang-format off
std::string BackendURL()    { return Setting("backend.url"); }
std::string ZKLoginURL()    { return Address("backend.login_url", "login"); }
std::string ZKGeolocURL()   { return Address("backend.geolocation_url", "geolocation"); }
std::string IpGeolocURL()   { return Address("backend.geo_url", "geo"); }
std::string S3UrlEndpoint() { return Setting("backend.objects_url", BackendURL()); }

std::string ZemblorUserImagesCFDomain()      { return Address("cdn.photos", ZemblorUserImagesS3Bucket); }
std::string ZemblorUserImageThumbsCFDomain() { return Address("cdn.photo_thumbs", ZemblorUserImageThumbsS3Bucket); }
std::string VelvaneScenesCFDomain()          { return Address("cdn.scenes", VelvaneScenesS3Bucket); }
std::string VelvaneSceneThumbsCFDomain()     { return Address("cdn.scene_thumbs", VelvaneSceneThumbsS3Bucket); }
std::string VelvaneAnimThumbsCFDomain()      { return Address("cdn.animated_thumbs", VelvaneAnimThumbsS3Bucket); }
std::string VelvaneLoginCFDomain()           { return Address("cdn.login", VelvaneLoginBucket); }
std::string QuorvelAvatarsCFDomain()         { return Address("cdn.avatars", QuorvelAvatarsS3Bucket); }

std::string CognitoLoginAPISecretKey()    { return Setting("backend.api_key"); }
std::string CognitoLoginSaltSecretKey()   { return Setting("backend.login_salt"); }
std::string FunnelSaltSecretKey()         { return Setting("backend.event_salt"); }
std::string CognitoTempLoginIdSecretKey() { return Setting("backend.temporary_login_id"); }
std::string VelvaneAuthProviderName()     { return Setting("backend.provider_name", "login.quorvel.invalid"); }

std::string VelvaneMobileAnalyticsAppId() { return Setting("analytics.app_id", std::string(32, '0')); }
std::string SnsApplicationArn()           { return Setting("push.application", "arn:aws:sns:us-east-1:000000000000:app/quorvel"); }
std::string SnsTopicQuorvelAnnounce()     { return Setting("push.announce_topic", "arn:aws:sns:us-east-1:000000000000:announce"); }

std::string DeviceIdSalt()              { return Setting("identity.device_id_salt", "names-a-device:"); }
std::string DeviceUserIdPrefix()        { return Setting("identity.device_user_id_prefix", "signs-a-device-in:"); }
std::string KeychainPreferenceKey()     { return Setting("identity.preference_key", "keychain-preferences"); }
std::string KeychainFileKey()           { return Setting("identity.file_key", "keychain-mirror-file"); }
std::string SupportKeyPrefixSecretKey() { return Setting("identity.support_salt", "names-one-to-support"); }
std::string LinkDataSecretKey()         { return Setting("identity.link_key", "attributed-link"); }
// clang-format on

bool IsStorageAddress(std::string_view url) {
  const std::optional<net::Url> address = net::ParseUrl(url);
  if (!address) return false;
  const auto isHome = [&](const std::string& base) {
    const std::optional<net::Url> home = net::ParseUrl(base);
    return home && std::tie(home->scheme, home->host, home->port) ==
                       std::tie(address->scheme, address->host, address->port);
  };
  const std::string homes[] = {
      S3UrlEndpoint(),         ZemblorUserImagesCFDomain(),  ZemblorUserImageThumbsCFDomain(),
      VelvaneScenesCFDomain(), VelvaneSceneThumbsCFDomain(), VelvaneAnimThumbsCFDomain(),
      VelvaneLoginCFDomain(),  QuorvelAvatarsCFDomain()};
  return std::ranges::any_of(homes, isHome);
}

}  // namespace QV::AwsConstants

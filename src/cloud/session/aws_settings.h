// The addresses, keys and salts of a deployment, read from the current profile's settings at each
// call. Every address follows from backend.url unless it is set itself. docs/session.md lists them.
#pragma once

#include <string>

namespace QV::AwsConstants {

/// Serves the database, storage, functions, push, analytics and the identity pool.
std::string BackendURL();
/// Takes logins, funnel events and consents.
std::string ZKLoginURL();
std::string ZKGeolocURL();
/// The document of the geolocation web service.
std::string IpGeolocURL();
/// Where stored objects have their public addresses.
std::string S3UrlEndpoint();

// Content delivery: the base address, with its scheme, of each bucket's objects
std::string ZemblorUserImagesCFDomain();
std::string ZemblorUserImageThumbsCFDomain();
std::string VelvaneScenesCFDomain();
std::string VelvaneSceneThumbsCFDomain();
std::string VelvaneAnimThumbsCFDomain();
std::string VelvaneLoginCFDomain();
std::string QuorvelAvatarsCFDomain();

/// Whether the address lies on the backend's object storage or on one of these hosts: the only
/// places from which the app fetches pictures that other users have put there. Any other would
/// learn who looks at them, and when, or reach into the viewer's own network.
bool IsStorageAddress(std::string_view url);

// What a backend makes at its first start and gives to its clients
std::string CognitoLoginAPISecretKey();
std::string CognitoLoginSaltSecretKey();
std::string FunnelSaltSecretKey();
/// The device user id under which logs are uploaded before any login.
std::string CognitoTempLoginIdSecretKey();

/// The name under which the identity pool accepts the login's tokens.
std::string VelvaneAuthProviderName();

// The app's names at the analytics and push services. Our own backend takes any.
std::string VelvaneMobileAnalyticsAppId();
std::string SnsApplicationArn();
std::string SnsTopicQuorvelAnnounce();

// Changing one of these makes strangers of the devices that have run before
std::string DeviceIdSalt();
std::string DeviceUserIdPrefix();
std::string KeychainPreferenceKey();
std::string KeychainFileKey();
std::string SupportKeyPrefixSecretKey();
std::string LinkDataSecretKey();

}  // namespace QV::AwsConstants

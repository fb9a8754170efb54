// The rows that describe users. Times are milliseconds since 1970 UTC, and the date beside one is
// its day in UTC, as in "3-7-2019".
#pragma once

#include "cloud/records/record_mapping.h"
#include "cloud/session/aws_constants.h"

namespace QV {

/// A user's account in this app, with its counters.
struct VelvaneUser {
  static constexpr TableKeys Table{AwsConstants::VelvaneUsersTable, "Id"};

  std::string Id;
  std::int64_t CreatedUTC = 0;
  std::string CreatedDate;
  std::int64_t LastLoginUTC = 0;
  std::string LastLoginDate;
  std::int64_t LastCrashUTC = 0;
  std::string LastCrashDate;
  int Crashes = 0;
  std::string FirstVersion;  ///< The build at the first login.
  std::string Version;       ///< The build at the latest.
  int Sessions = 0;
  int Shares = 0;
  int Scenes = 0;
  int Following = 0;
  int Followers = 0;
  int Likes = 0;  ///< Received.
  int Liked = 0;  ///< Given.
  std::int64_t TotalDownloads = 0;
  std::int64_t TotalViews = 0;
  std::string Name;         ///< A copy of the profile's.
  std::string AvatarThumb;  ///< An avatar string.
  int ComplaintsReceived = 0;
  int ComplaintsFiled = 0;
  int Bans = 0;
  std::string Banned;  ///< The reason.
  StringSet SnsEndpoints;
  StringSet Devices;  ///< Their device ids.
  int DeviceCount = 0;
  std::string RankCat;

  bool IsBanned() const { return !Banned.empty(); }
};
BOOST_DESCRIBE_STRUCT(VelvaneUser, (),
                      (Id, CreatedUTC, CreatedDate, LastLoginUTC, LastLoginDate, LastCrashUTC,
                       LastCrashDate, Crashes, FirstVersion, Version, Sessions, Shares, Scenes,
                       Following, Followers, Likes, Liked, TotalDownloads, TotalViews, Name,
                       AvatarThumb, ComplaintsReceived, ComplaintsFiled, Bans, Banned, SnsEndpoints,
                       Devices, DeviceCount, RankCat))

/// A user's profile, which all of the maker's apps share.
struct ZemblorUser {
  static constexpr TableKeys Table{AwsConstants::ZemblorUsersTable, "Id"};

  std::string Id;
  std::string Name;
  int NameChanges = 0;  ///< How many are left.
  int Number = 0;
  std::int64_t CreatedUTC = 0;
  std::string CreatedDate;
  std::string AvatarThumb;
  std::string Banned;        ///< The reason.
  std::string ComplaintBan;  ///< With one, the user's complaints are ignored.
  std::string FirstApp;
  std::string Language;
  std::string Platform;
  std::string Device;
  std::string OS;
  int StorageSize = 0;
  std::string Network;
  std::string TimeZone;  ///< Hours from UTC.
  std::string InstalledApps;
  std::string AdId;
  std::string AndroidAPI;
  std::string AndroidModel;
  std::string AndroidBrand;
  std::string AndroidManufacturer;
  std::string AndroidCPU;
  std::string AndroidHardware;
  std::string glIP;
  std::string glCity;
  std::string glRegion;
  std::string glCountry;
  std::string glLatitude;
  std::string glLongitude;
  std::string glPostal;
  std::string glPhCountryMatch;
  std::string fbEmail;

  bool IsBanned() const { return !Banned.empty(); }
};
BOOST_DESCRIBE_STRUCT(ZemblorUser, (),
                      (Id, Name, NameChanges, Number, CreatedUTC, CreatedDate, AvatarThumb, Banned,
                       ComplaintBan, FirstApp, Language, Platform, Device, OS, StorageSize, Network,
                       TimeZone, InstalledApps, AdId, AndroidAPI, AndroidModel, AndroidBrand,
                       AndroidManufacturer, AndroidCPU, AndroidHardware, glIP, glCity, glRegion,
                       glCountry, glLatitude, glLongitude, glPostal, glPhCountryMatch, fbEmail))

/// The reservation of a user name.
struct ZemblorUserName {
  static constexpr TableKeys Table{AwsConstants::ZemblorUserNamesTable, "NameLC"};

  std::string NameLC;  ///< In lower case.
  std::string Id;      ///< Its owner.
};
BOOST_DESCRIBE_STRUCT(ZemblorUserName, (), (NameLC, Id))

/// Numbers new profiles. There is only shard 0.
struct ZemblorUserCounter {
  static constexpr TableKeys Table{AwsConstants::ZemblorUserCounterTable, "Shard"};

  int Shard = 0;
  int Count = 0;  ///< The next number.
};
BOOST_DESCRIBE_STRUCT(ZemblorUserCounter, (), (Shard, Count))

/// One use of an uploaded photo.
struct ZemblorImage {
  static constexpr TableKeys Table{AwsConstants::ZemblorImagesTable, "Checksum", "Reference"};

  std::string Checksum;
  std::string Reference;  ///< A scene id, or ZemblorImageBanRefernce.
  std::string UserID;
  std::string RefType;
  std::string Banned;
};
BOOST_DESCRIBE_STRUCT(ZemblorImage, (), (Checksum, Reference, UserID, RefType, Banned))

struct ZemblorFriends {
  static constexpr TableKeys Table{AwsConstants::ZemblorFriendsTable, "Id"};

  std::string Id;
  StringSet Friends;  ///< Their user ids.
};
BOOST_DESCRIBE_STRUCT(ZemblorFriends, (), (Id, Friends))

/// Whose a social network's user is.
struct VelvaneFbId {
  static constexpr TableKeys Table{AwsConstants::VelvaneFbIdTable, "FbId"};

  std::string FbId;
  std::string UserId;
};
BOOST_DESCRIBE_STRUCT(VelvaneFbId, (), (FbId, UserId))

}  // namespace QV

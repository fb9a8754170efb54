// The rows that only the backend reads and writes. They complete the picture of the database.
#pragma once

#include "cloud/records/record_mapping.h"
#include "cloud/session/aws_constants.h"

namespace QV {

/// Which user a device or a social account signs in as.
struct ZemblorLogin {
  static constexpr TableKeys Table{AwsConstants::ZemblorLoginTable, "DuId"};

  std::string DuId;
  std::string CuId;
  std::string FbTb;
  StringSet Orphans;  ///< Devices that left their own account for this one.
};
BOOST_DESCRIBE_STRUCT(ZemblorLogin, (), (DuId, CuId, FbTb, Orphans))

struct ZemblorTwId {
  static constexpr TableKeys Table{AwsConstants::ZemblorTwIdTable, "TwId"};

  std::int64_t TwId = 0;
  std::string UserId;
};
BOOST_DESCRIBE_STRUCT(ZemblorTwId, (), (TwId, UserId))

/// An attribution link.
struct ZemblorLink {
  static constexpr TableKeys Table{AwsConstants::ZemblorLinksTable, "LinkId"};

  std::string LinkId;
  std::int64_t CreateTime = 0;
  std::string CreateDate;
  std::string Campaign;
  std::string Site;
  std::string Placement;
};
BOOST_DESCRIBE_STRUCT(ZemblorLink, (), (LinkId, CreateTime, CreateDate, Campaign, Site, Placement))

/// The last click on one from an address.
struct ZemblorLinkClick {
  static constexpr TableKeys Table{AwsConstants::ZemblorLinkClicksTable, "IP"};

  std::string IP;
  std::string EventData;
  std::int64_t TTL = 0;
};
BOOST_DESCRIBE_STRUCT(ZemblorLinkClick, (), (IP, EventData, TTL))

struct ZemblorFaceSearchCache {
  static constexpr TableKeys Table{AwsConstants::ZemblorFaceSearchCacheTable, "Search"};

  std::string Search;
  std::int64_t Time = 0;
  std::int64_t TTL = 0;
  int UncompSize = 0;
  std::string Result;
};
BOOST_DESCRIBE_STRUCT(ZemblorFaceSearchCache, (), (Search, Time, TTL, UncompSize, Result))

struct VelvaneShortLink {
  static constexpr TableKeys Table{AwsConstants::VelvaneShortLinksTable, "ShortLink"};

  std::string ShortLink;
  std::string Target;
};
BOOST_DESCRIBE_STRUCT(VelvaneShortLink, (), (ShortLink, Target))

/// The funnel events of one device.
struct VelvaneFunnel {
  static constexpr TableKeys Table{AwsConstants::VelvaneFunnelTable, "Did"};

  std::string Did;
  std::string AppVer;
  std::string Model;
  std::string Os;
  std::string Language;
  StringSet Events;
};
BOOST_DESCRIBE_STRUCT(VelvaneFunnel, (), (Did, AppVer, Model, Os, Language, Events))

}  // namespace QV

// Events that travel as JSON, and the row in which consents are kept.
#pragma once

#include "cloud/records/record_mapping.h"
#include "cloud/session/aws_constants.h"

namespace QV {

/// One decision of the user.
struct ConsentEvent {
  std::int64_t Time = 0;
  std::string Type;
  std::string IP;
  std::string Version;
  bool Granted = false;
  std::string WhatTold;
  std::string ActionTaken;
  std::string Sig;  ///< See AwsUtils::GenConsentSig.
};
BOOST_DESCRIBE_STRUCT(ConsentEvent, (),
                      (Time, Type, IP, Version, Granted, WhatTold, ActionTaken, Sig))

struct VelvaneConsentEvents {
  static constexpr TableKeys Table{AwsConstants::VelvaneConsentTable, "UserId"};

  std::string UserId;
  StringSet Events;  ///< Each the JSON of a ConsentEvent.
};
BOOST_DESCRIBE_STRUCT(VelvaneConsentEvents, (), (UserId, Events))

/// A step on a new user's way into the app.
struct FunnelEvent {
  std::int64_t Time = 0;  ///< On the server's clock.
  std::string Type;
  std::optional<std::string> IP;
  std::optional<std::string> Country;
  std::optional<std::string> Data;
};
BOOST_DESCRIBE_STRUCT(FunnelEvent, (), (Time, Type, IP, Country, Data))

/// A click on an attribution link.
struct ZemblorLinkEvent {
  std::int64_t ClickTime = 0;
  std::string LinkId;
  std::string Campaign;
  std::string Site;
  std::string Placement;
  std::string Referer;
  std::string Browser;
  std::string Platform;
};
BOOST_DESCRIBE_STRUCT(ZemblorLinkEvent, (),
                      (ClickTime, LinkId, Campaign, Site, Placement, Referer, Browser, Platform))

}  // namespace QV

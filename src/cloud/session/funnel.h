#pragma once

#include <optional>
#include <set>

#include "cloud/session/cloud_facet.h"

/// The steps of a new user's way into the app. They need no login.
class CloudFunnel : public virtual CloudFacet {
 public:
  /// With `justSendOnce`, a type is tried once a run until it has been delivered once.
  void FunnelEvent(const std::string& type, std::optional<std::string> data, bool justSendOnce);

 private:
  std::set<std::string> _feSentThisSession;
};

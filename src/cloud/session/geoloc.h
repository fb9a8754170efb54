// The geolocation web service, which knows more than the country. Main thread only.
#pragma once

#include <functional>
#include <optional>

#include "cloud/session/geoloc_data.h"

namespace QV::Geoloc {

/// Gives nothing after a failure, and at once while the tunable UseIpInfoGeoloc is off.
void RequestAsync(std::function<void(const std::optional<GeoData>&)> fnGotGeoloc);

/// A SIM card knows better than an address: its country replaces one that differs. Tells whether
/// they agreed: "TRUE", "FALSE", or "NA" without a card.
std::string ReconcileWithSim(std::string& country);

}  // namespace QV::Geoloc

#pragma once

#include <string>

namespace QV::Geoloc {

/// Where the geolocation web service places the device. What it does not know is empty.
struct GeoData {
  std::string IP;
  std::string City;
  std::string Region;
  std::string Country;
  std::string Latitude;
  std::string Longitude;
  std::string Postal;
  std::string PhCountryMatch;  ///< Whether the SIM's country agrees: "TRUE", "FALSE" or "NA".
};

}  // namespace QV::Geoloc

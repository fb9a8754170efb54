#pragma once

#include <map>
#include <optional>

#include "cloud/session/cloud_facet.h"
#include "core/describe.h"

/// The backend's answer to a geolocation request. It lives outside CloudGeolocation because clang
/// takes a nested struct with member initialisers for one without a default constructor while the
/// class around it is still incomplete, and then cannot fill an optional of it.
struct CloudGeolocResponse {
  std::string IP;
  std::string Country;    ///< Empty when the backend cannot tell.
  std::int64_t Time = 0;  ///< The server's clock.
  std::string LinkEvent;  ///< The JSON of a QV::ZemblorLinkEvent, or empty.

  BOOST_DESCRIBE_CLASS(CloudGeolocResponse, (), (IP, Country, Time, LinkEvent), (), ())
};

/// What the backend knows of a device before any login: its address and country, the time, and the
/// link that led to the install.
class CloudGeolocation : public virtual CloudFacet {
 public:
  using GeolocResponse = CloudGeolocResponse;
  /// Nothing while no request has succeeded.
  using Location = std::optional<GeolocResponse>;
  using LocationCallback = std::function<void(const Location&)>;

  /// The start-up step: geolocation and the tuner's start-up side by side, and then the test for
  /// the privacy law.
  void InitTunerAndGeoloc(Action fnDone);
  /// Waits until the first attempt has ended, however it did.
  void WaitForGeoloc(LocationCallback fnGotGeoloc);

  /// One attempt. A failure keeps what was known.
  void AWSGeoloc(Action fnDone);

  const Location& GetGeoloc() const { return _geoloc; }
  /// See QV::Geoloc::ReconcileWithSim. Empty without a geolocation.
  const std::string& GetGeolocPhCountryMatch() const { return _geolocPhCountryMatch; }
  /// The server's clock minus the device's, in milliseconds.
  std::int64_t GetGeolocTimeOffset() const { return _geolocTimeOffset; }

  // The link data is the stored link event; "null" once the backend has looked and found none, and
  // empty before that.

  static void SetLinkData(std::string_view linkData);
  static std::string GetLinkDataSync();
  void GetLinkDataAsync(std::function<void(const std::string&)> fnGotLinkData);
  /// Those of "LinkCampaign", "LinkSite" and "LinkPlacement" that the link event has.
  static std::map<std::string, std::string> GetLinkAttributionVals();

 private:
  struct GetGeolocStateData;
  using State = std::shared_ptr<GetGeolocStateData>;

  void RequestGeoloc(const State& state, std::optional<std::string> appLinkId, Action fnDone);
  void FinalizeGeoloc(const GetGeolocStateData& state);

  Location _geoloc;
  std::string _geolocPhCountryMatch;
  std::int64_t _geolocTimeOffset = 0;
  bool _geolocInitialized = false;
};

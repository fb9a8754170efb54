#include "cloud/session/geolocation.h"

#include "cloud/session/aws_settings.h"
#include "cloud/session/endpoint.h"
#include "cloud/session/geoloc.h"
#include "cloud/session/velvane_aws.h"
#include "core/scrambler.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "tuning/tuner/tuner.h"

namespace {

using Location = CloudGeolocation::Location;

constexpr std::chrono::seconds RequestTimeout(6);
/// A reply from beyond the year 3000 is as wrong as one without a time.
constexpr std::int64_t LatestTime = 1000 * QV::LongTime::PerYear;

constexpr std::string_view AppLinkSourcePrefix = "quorvel://s/";
constexpr char LinkDataKey[] = "LinkData";
constexpr char NoLinkFound[] = "null";

struct GeolocRequest {
  bool CheckLinkIP = false;
  std::optional<std::string> DeepLinkId;
};
BOOST_DESCRIBE_STRUCT(GeolocRequest, (), (CheckLinkIP, DeepLinkId))

std::optional<std::string> LinkIdOf(const host::SocialNetwork::AppLink& link) {
  for (std::string_view url : {link.url.c_str(), link.targetUrl.c_str()}) {
    if (!url.starts_with(AppLinkSourcePrefix)) continue;
    url.remove_prefix(AppLinkSourcePrefix.size());
    while (url.starts_with('/')) url.remove_prefix(1);
    while (url.ends_with('/')) url.remove_suffix(1);
    return ToLowerAscii(url);
  }
  return std::nullopt;
}

Location ReadAnswer(const QV::EndpointAnswer& answer) {
  Location reply = QV::Storage::TryJsonToObject<Location::value_type>(answer.text);
  if (answer.timedOut) {
    Log::Warning("Geoloc WWW timed out.");
  } else if (!answer.error.empty()) {
    Log::Warning("Geoloc WWW Error: {}", answer.error);
  } else if (const auto message = CloudFunctions::LambdaErrorResponse::MessageIn(answer.text)) {
    Log::Info("Geoloc error response: {}", *message);
  } else if (!reply || reply->Time <= 0 || reply->Time > LatestTime) {
    Log::Info("Geoloc invalid response: {}", answer.text);
  } else {
    Log::Info("Geoloc response: {}", answer.text);
    return reply;
  }
  return std::nullopt;
}

}  // namespace

struct CloudGeolocation::GetGeolocStateData {
  Location GeolocData;
  std::int64_t TimeOffset = 0;
  std::optional<std::string> AppLinkId;
};

void CloudGeolocation::InitTunerAndGeoloc(Action fnDone) {
  _geolocInitialized = false;
  const Action finishHalf = AfterAll(2, [this, fnDone] {
    Log::Info("Starting GeolocTestGDPRCountry");
    Facet<CloudConsent>().GeolocTestGDPRCountry();
    Log::Info("Finished GeolocTestGDPRCountry");
    fnDone();
  });
  AWSGeoloc([finishHalf] {
    Log::Info("AWSGL Complete.");
    finishHalf();
  });
  Tuner::InitStartup(Facet<VelvaneAws>(), [finishHalf] {
    Log::Info("Tuner InitStartup Complete.");
    finishHalf();
  });
}

void CloudGeolocation::WaitForGeoloc(LocationCallback fnGotGeoloc) {
  Until([this] { return _geolocInitialized; }, [this, fnGotGeoloc] { fnGotGeoloc(_geoloc); });
}

void CloudGeolocation::AWSGeoloc(Action fnDone) {
  const State state = std::make_shared<GetGeolocStateData>();
  const Action finish = [this, state, fnDone] {
    FinalizeGeoloc(*state);
    _geolocInitialized = true;
    fnDone();
  };
  // The first request does not wait for the app link, as there seldom is one.
  const Action finishHalf = AfterAll(2, [this, state, finish] {
    state->AppLinkId ? RequestGeoloc(state, state->AppLinkId, finish) : finish();
  });

  RequestGeoloc(state, std::nullopt, finishHalf);
  if (!Tuner::Data.CheckFBAppLink) return finishHalf();
  Facet<CloudSession>().Social().CheckAppLink(
      WhileAlive([state, finishHalf](const host::SocialNetwork::AppLink& link) {
        state->AppLinkId = LinkIdOf(link);
        finishHalf();
      }));
}

void CloudGeolocation::RequestGeoloc(const State& state, std::optional<std::string> appLinkId,
                                     Action fnDone) {
  const std::string linkData = GetLinkDataSync();
  const GeolocRequest request{linkData.empty() && Tuner::Data.CheckIPLink, appLinkId};
  Log::Info("Starting geoloc. link data:{} app link:{} check link:{}", linkData,
            appLinkId.value_or(""), request.CheckLinkIP ? "True" : "False");

  const auto keep = [=, sendTime = QV::LongTime::GetNow()](const QV::EndpointAnswer& answer) {
    state->GeolocData = ReadAnswer(answer);
    if (state->GeolocData) state->TimeOffset = state->GeolocData->Time - sendTime;
    fnDone();
  };
  QV::PostToEndpoint(QV::AwsConstants::ZKGeolocURL(), QV::Storage::ObjectToJson(request),
                     RequestTimeout, WhileAlive(keep));
}

void CloudGeolocation::FinalizeGeoloc(const GetGeolocStateData& state) {
  if (!state.GeolocData) return;
  _geoloc = state.GeolocData;
  _geolocTimeOffset = state.TimeOffset;
  QV::VelvaneAuthCredentials::SetServerTimeOffset(state.TimeOffset);
  _geolocPhCountryMatch = QV::Geoloc::ReconcileWithSim(_geoloc->Country);

  if (const std::string& linkEvent = _geoloc->LinkEvent; !linkEvent.empty()) {
    Log::Info("Link event: {}", linkEvent);
    Facet<CloudFunnel>().FunnelEvent("Link", linkEvent, /*justSendOnce=*/true);
    SetLinkData(linkEvent);
  } else if (Tuner::Data.CheckIPLink && GetLinkDataSync().empty()) {
    SetLinkData(NoLinkFound);
  }
}

void CloudGeolocation::SetLinkData(std::string_view linkData) {
  QV::Storage::SetEncodedPlayerPrefString(LinkDataKey, QV::AwsConstants::LinkDataSecretKey(),
                                          linkData);
}

std::string CloudGeolocation::GetLinkDataSync() {
  return QV::Storage::GetEncodedPlayerPrefString(LinkDataKey, QV::AwsConstants::LinkDataSecretKey(),
                                                 "");
}

void CloudGeolocation::GetLinkDataAsync(std::function<void(const std::string&)> fnGotLinkData) {
  WaitForGeoloc([fnGotLinkData](const Location&) { fnGotLinkData(GetLinkDataSync()); });
}

std::map<std::string, std::string> CloudGeolocation::GetLinkAttributionVals() {
  const auto link = QV::Storage::TryJsonToObject<QV::ZemblorLinkEvent>(GetLinkDataSync());
  if (!link) return {};
  std::map<std::string, std::string> values{{"LinkCampaign", link->Campaign},
                                            {"LinkSite", link->Site},
                                            {"LinkPlacement", link->Placement}};
  std::erase_if(values, [](const auto& entry) { return entry.second.empty(); });
  return values;
}

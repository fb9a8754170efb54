#include "cloud/session/geoloc.h"

#include "cloud/session/aws_settings.h"
#include "core/json_text.h"
#include "core/native_share.h"
#include "core/www_downloader.h"
#include "platform/base/text.h"
#include "tuning/record/tunables.h"

namespace QV::Geoloc {
namespace {

struct GeoRead {
  std::string ip, city, region, country, loc, postal;
};
BOOST_DESCRIBE_STRUCT(GeoRead, (), (ip, city, region, country, loc, postal))

std::optional<GeoData> ParseReply(std::string_view text) {
  const std::optional<GeoRead> read = Storage::TryJsonToObject<GeoRead>(text);
  if (!read || read->ip.empty()) return std::nullopt;

  GeoData data{.IP = read->ip,
               .City = read->city,
               .Region = read->region,
               .Country = read->country,
               .Postal = read->postal};
  if (const auto coordinates = Split(read->loc, ','); coordinates.size() == 2) {
    data.Latitude = coordinates[0];
    data.Longitude = coordinates[1];
  }
  data.PhCountryMatch = ReconcileWithSim(data.Country);
  return data;
}

}  // namespace

void RequestAsync(std::function<void(const std::optional<GeoData>&)> fnGotGeoloc) {
  if (!Tuner::Data.UseIpInfoGeoloc) return fnGotGeoloc(std::nullopt);
  WWWDownloader::DownloadText(AwsConstants::IpGeolocURL(),
                              [fnGotGeoloc](const std::optional<std::string>& text) {
                                fnGotGeoloc(ParseReply(text.value_or("")));
                              });
}

std::string ReconcileWithSim(std::string& country) {
  const std::optional<std::string> sim = NativeShare::GetCarrierCountryCode();
  if (!sim) return "NA";
  return std::exchange(country, *sim) == *sim ? "TRUE" : "FALSE";
}

}  // namespace QV::Geoloc

#include "cloud/session/funnel.h"

#include "cloud/session/event_records.h"
#include "cloud/session/geolocation.h"
#include "cloud/session/session.h"
#include "core/json_text.h"
#include "core/native_share.h"
#include "platform/host/profile.h"

void CloudFunnel::FunnelEvent(const std::string& type, std::optional<std::string> data,
                              bool justSendOnce) {
  const std::string deliveredKey = "FEV_" + type;
  if (justSendOnce) {
    if (host::Prefs().GetInt(deliveredKey) != 0 || !_feSentThisSession.insert(type).second) return;
  }

  QV::FunnelEvent event{
      .Time = QV::VelvaneAuthCredentials::GetServerTime(), .Type = type, .Data = std::move(data)};
  const CloudGeolocation::Location& geoloc = Facet<CloudGeolocation>().GetGeoloc();
  if (geoloc && !geoloc->Country.empty()) event.Country = geoloc->Country;

  const auto fnSent = [=](bool sent) {
    if (sent && justSendOnce) host::Prefs().SetInt(deliveredKey, 1);
  };
  QV::VelvaneAuthCredentials::FunnelEvent(Facet<CloudSession>().GetDeviceId(),
                                          QV::Storage::ObjectToJson(event),
                                          NativeShare::GetFullBuildVersion(), WhileAlive(fnSent));
}

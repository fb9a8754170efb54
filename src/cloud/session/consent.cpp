/*
 * Queues the user's decisions, signs them and sends them one at a time, and answers whether a type
 * of consent has been granted. Recording a decision tries to send at once; if login or location is
 * still lacking, it stays queued until ProecessQueuedConsentEvents is called again. Each delivery
 * starts the next one from its callback. Decisions taken from the queue are also remembered in
 * memory, so that a fresh grant is found without a request.
 */
#include "cloud/session/consent.h"

#include <algorithm>

#include "cloud/session/aws_utils.h"
#include "cloud/session/database.h"
#include "cloud/session/geolocation.h"
#include "cloud/session/login.h"
#include "cloud/session/session.h"
#include "core/checksum.h"
#include "core/log_recorder.h"
#include "core/native_share.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/host/profile.h"
#include "tuning/record/tunables.h"

namespace {

/// Leaves the time out, so that the same decision made again is recognised.
std::string Fingerprint(std::string_view userId, const QV::ConsentEvent& event) {
  // The version, IP and signature are left out as well, so a new build or network does not cause
  // another delivery.
  return QV::Storage::ChecksumAsciiString(
      fmt::format("{}{}{}{}{}", userId, event.Type, event.Granted ? "True" : "False",
                  event.WhatTold, event.ActionTaken),
      /*caseSensitive=*/true);
}

/// One that is not granted when there is none.
QV::ConsentEvent LatestDecision(const QV::VelvaneConsentEvents& record, std::string_view type) {
  QV::ConsentEvent latest;
  for (const std::string& text : record.Events) {
    const auto event = QV::Storage::TryJsonToObject<QV::ConsentEvent>(text);
    // Texts that do not parse are skipped. Of two decisions with the same time, the first one read
    // stays.
    if (event && event->Type == type && event->Time > latest.Time) latest = *event;
  }
  return latest;
}

}  // namespace

void CloudConsent::RecordConsentEvent(std::string type, bool granted, std::string whatTold,
                                      std::string actionTaken) {
  if (!_allowConsentOps) return;
  _queuedConsentEvents.push_back({.Time = QV::LongTime::GetNow(),
                                  .Type = std::move(type),
                                  .Version = NativeShare::GetFullBuildVersion(),
                                  .Granted = granted,
                                  .WhatTold = std::move(whatTold),
                                  .ActionTaken = std::move(actionTaken)});
  ProecessQueuedConsentEvents();
}

void CloudConsent::ProecessQueuedConsentEvents() {
  const bool canSend = Facet<CloudLogin>().IsLoggedIn() && Facet<CloudGeolocation>().GetGeoloc() &&
                       !QV::LogRecorder::IsUploadLogsInProgress();
  if (!canSend || !_allowConsentOps || _queuedConsentEvents.empty()) return;

  const QV::ConsentEvent decision = std::move(_queuedConsentEvents.front());
  // Taken out before the request starts, so that another call in the meantime cannot send the same
  // decision twice.
  _queuedConsentEvents.pop_front();
  const QV::ConsentEvent event = Signed(decision);
  _newConsents[event.Type] = event;

  const std::string deliveredKey = "CEV_" + event.Type;
  const std::string fingerprint = Fingerprint(MyId(), event);
  // Only the last delivered decision of each type is stored, so granting, refusing and granting
  // again is sent three times, while granting twice in a row is sent once.
  if (host::Prefs().GetString(deliveredKey) == fingerprint) return ProecessQueuedConsentEvents();

  const auto fnSent = [=, this](bool sent) {
    // The unsigned decision goes back, not the signed event. Signing adds the time offset: with an
    // offset of 5, time 100 is sent as 105, and queueing the event again would turn it into 110.
    if (!sent) return _queuedConsentEvents.push_back(decision);
    host::Prefs().SetString(deliveredKey, fingerprint);
    ProecessQueuedConsentEvents();
  };
  QV::VelvaneAuthCredentials::ConsentEvent(MyId(), QV::Storage::ObjectToJson(event),
                                           WhileAlive(fnSent));
}

QV::ConsentEvent CloudConsent::Signed(QV::ConsentEvent decision) {
  const CloudGeolocation& geolocation = Facet<CloudGeolocation>();
  decision.Time += geolocation.GetGeolocTimeOffset();
  // Relies on the caller having checked that a location is there.
  decision.IP = geolocation.GetGeoloc()->IP;
  // Comes last, because the signature covers the time and IP set above.
  decision.Sig =
      QV::AwsUtils::GenConsentSig(decision, MyId(), Facet<CloudSession>().GetDuidFromCredentials());
  return decision;
}

void CloudConsent::CheckConsent(const std::string& type, ConsentCallback fnGotConsent) {
  using enum ConsentResults;
  using Loaded = CloudDatabase::DDBLoadAsyncResults;
  if (!_allowConsentOps) return fnGotConsent(NotAvailable, std::nullopt);
  const auto recent = _newConsents.find(type);
  // Only a grant is answered from memory; anything else is looked up in the database.
  if (recent != _newConsents.end() && recent->second.Granted) {
    return fnGotConsent(Granted, recent->second);
  }
  Facet<CloudDatabase>().DDBLoadAsync<QV::VelvaneConsentEvents>(
      MyId(), [=](Loaded result, std::shared_ptr<QV::VelvaneConsentEvents> record) {
        // A failed read is kept apart from NotFound, so that an unreachable database does not look
        // like a user who never agreed.
        if (result == Loaded::Error) return fnGotConsent(NotAvailable, std::nullopt);
        const QV::ConsentEvent latest = record ? LatestDecision(*record, type) : QV::ConsentEvent();
        latest.Granted ? fnGotConsent(Granted, latest) : fnGotConsent(NotFound, std::nullopt);
      });
}

void CloudConsent::GeolocTestGDPRCountry() {
  const CloudGeolocation::Location& geoloc = Facet<CloudGeolocation>().GetGeoloc();
  // The carrier's country stands in only when there is no location at all. Both sides are put in
  // lower case, so "FR" matches "fr" in the list.
  const std::string country =
      ToLowerAscii(geoloc ? geoloc->Country : NativeShare::GetCarrierCountryCode().value_or(""));
  Log::Info("GCCC()");

  const std::string countries = ToLowerAscii(Tuner::Data.GDPRCountries);
  const bool isListed = std::ranges::count(Split(countries, ','), country) > 0;
  if (isListed) Log::Info("GDPR Active");
  _geolocGdprActive = isListed || country.empty();
}

/*
 * Reports installs and shares as app events whose value is scaled by country.
 * ReportFacebookValueEvent waits for the location and checks a counter per label in the device's
 * preferences, then LogValue sends the event or drops it.
 */
#include "cloud/session/value_reports.h"

#include "cloud/session/velvane_aws.h"
#include "core/csv.h"
#include "platform/host/profile.h"
#include "tuning/record/tunables.h"
#include "tuning/tuner/auto_tuner.h"

using Tuner::Data;

void CloudValueReports::ReportInstallValue() {
  ReportFacebookValueEvent("Install", Data.FBReportInstallValue, 1);
}

void CloudValueReports::ReportShareValue() {
  Tuner::RecordAutoTunerResultVal(Facet<VelvaneAws>(), "share", Data.ShareValue,
                                  Data.ShareValueMaxCount);
  ReportFacebookValueEvent("Share", Data.FBReportShareValue, Data.FBReportShareMaxCount);
}

void CloudValueReports::ReportFacebookValueEvent(const std::string& label, float eventValue,
                                                 int maxCount) {
  if (eventValue == 0) return;
  Facet<CloudGeolocation>().WaitForGeoloc([=, this](const CloudGeolocation::Location& geoloc) {
    const std::string countKey = "FBEV_" + label;
    const int count = host::Prefs().GetInt(countKey);
    if (!geoloc || count >= maxCount) return;

    const float scale = QV::Storage::GetMultiKeyedFloatValue(
        Data.CountryConvRateScales, Data.CountryConvRateDefault, geoloc->Country);
    // A country with a scale of 0 leaves before the counter moves, so it uses up none of the
    // label's reports.
    if (eventValue * scale == 0) return;
    // Counted before LogValue decides, so a dropped event uses up a report too.
    host::Prefs().SetInt(countKey, count + 1);
    LogValue(label, eventValue * scale);
  });
}

void CloudValueReports::LogValue(const std::string& label, float value) {
  CloudSession& session = Facet<CloudSession>();
  // With dithering on, a value of 0.25 is dropped if the draw is 0.6 and sent if it is 0.2.
  const bool isDitheredAway = Data.FBReportValueConvDither && value < session.RandomShare();
  if (isDitheredAway || Data.FBReportValueConvEvent.empty()) return;
  session.Social().LogAppEvent(Data.FBReportValueConvEvent, value, label);
}

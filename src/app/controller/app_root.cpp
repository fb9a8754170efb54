/*
 * Records launches in the device's preferences, switches the object that covers the input, and
 * holds the latest geolocation answer. Answers arrive later through callbacks, which do nothing if
 * the root has gone; until then GetGeoData is empty.
 */
#include "app/controller/app_root.h"

#include "cloud/session/geoloc.h"
#include "cloud/session/velvane_aws.h"
#include "core/long_time.h"
#include "platform/engine/object.h"
#include "platform/host/profile.h"

namespace {

constexpr char SessionsKey[] = "DeviceSessions";
constexpr char FirstDateKey[] = "DeviceFirstDate";

}  // namespace

AppRoot::AppRoot() = default;
AppRoot::~AppRoot() = default;

// Call it once per launch, as each call adds one to the stored count.
void AppRoot::CountLaunch() {
  host::Preferences& prefs = host::Prefs();
  _deviceSessions = prefs.GetInt(SessionsKey) + 1;
  prefs.SetInt(SessionsKey, _deviceSessions);
  // Written only while empty, so later launches keep the first date.
  if (prefs.GetString(FirstDateKey).empty()) {
    prefs.SetString(FirstDateKey, QV::LongTime::GetLocalDateString());
  }
}

bool AppRoot::IsDeviceFirstDate() {
  return host::Prefs().GetString(FirstDateKey) == QV::LongTime::GetLocalDateString();
}

void AppRoot::AllowInputs(bool allow) {
  // The blocker is active exactly when input is not allowed.
  if (_inputBlocker) _inputBlocker->SetActive(!allow);
  Log::Info("VelvaneMain.AllowInputs set to {}", allow ? "True" : "False");
}

std::optional<QV::Geoloc::GeoData> AppRoot::GetGeoData() {
  return Current() ? Current()->_geodata : std::nullopt;
}

void AppRoot::GetGeolocDetailsForNewUserAsync() {
  QV::Geoloc::RequestAsync([root = engine::Ref(this)](const auto& geodata) {
    if (root) root->_geodata = geodata;
  });
}

void AppRoot::GetGeolocDetailsForExistingUserAsync() {
  QV::Geoloc::RequestAsync([root = engine::Ref(this)](const auto& geodata) {
    if (!root) return;
    root->_geodata = geodata;
    // Needs _aws to exist by the time the answer comes.
    root->_aws->UpdateGeoloc(geodata);
  });
}

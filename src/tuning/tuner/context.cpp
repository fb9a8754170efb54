/*
 * Collects facts about the device as name and text pairs and hands them to a callback once
 * geolocation has ended. Describe runs inside that callback, so preferences and device values are
 * read at that moment and not when the context was requested. Nothing is cached, so each request
 * builds a new list.
 */
#include "tuning/tuner/context.h"

#include <fmt/format.h>

#include "cloud/session/geolocation.h"
#include "core/long_time.h"
#include "core/native_share.h"
#include "core/system_language.h"
#include "platform/host/device.h"
#include "platform/host/profile.h"
#include "tuning/tuner/tuner.h"

namespace Tuner {
namespace {

QV::AutoTunerContext Describe(const CloudGeolocation::Location& geoloc) {
  QV::AutoTunerContext context{
      {"CreatedWithFB", std::to_string(host::Prefs().GetInt("CreatedWithFB"))},
      {"CreatedWithName", std::to_string(host::Prefs().GetInt("CreatedWithName"))},
      {"Language", std::string(QV::EnumName(DeviceLanguage()))},
      {"Device", host::Device::Model()},
      {"OS", host::Device::OperatingSystem()},
      {"InstalledApps", NativeShare::GetInstalledApps()},
      {"Network", NativeShare::GetNetReachability()},
      {"AndroidAPI", NativeShare::GetAndroidAPIVersion()},
      {"AndroidModel", NativeShare::GetAndroidModel()},
      {"AndroidBrand", NativeShare::GetAndroidBrand()},
      {"AndroidCPU", NativeShare::GetAndroidCPUABI()},
      {"AndroidHardware", NativeShare::GetAndroidHardware()},
      {"AndroidManufacturer", NativeShare::GetAndroidManufacturer()},
      {"Platform", NativeShare::GetPlatform()},
  };
  // A size of 0 or less is left out instead of being reported as a measurement.
  if (const int size = NativeShare::GetDeviceStorageSize(); size > 0) {
    context.emplace_back("StorageSize", std::to_string(size));
  }
  context.emplace_back("TimeZone", fmt::to_string(QV::LongTime::GetLocalUTCOffsetHours()));
  context.emplace_back("CreatedUTC", std::to_string(GetFirstTime()));
  // Without a location both entries are absent, not empty.
  if (geoloc) {
    context.emplace_back("glIP", geoloc->IP);
    context.emplace_back("glCountry", geoloc->Country);
  }
  // These entries bring their own names and are appended without a check for names already in the
  // list.
  for (const auto& entry : CloudGeolocation::GetLinkAttributionVals()) context.push_back(entry);
  return context;
}

}  // namespace

void GetAutoTunerContext(CloudGeolocation& geolocation,
                         std::function<void(const QV::AutoTunerContext&)> fnGotContext) {
  // The lambda keeps its own copy of the callback for the wait. The context is a temporary that
  // ends with the call, so a receiver that needs it later must copy it.
  geolocation.WaitForGeoloc(
      [fnGotContext](const CloudGeolocation::Location& geoloc) { fnGotContext(Describe(geoloc)); });
}

}  // namespace Tuner

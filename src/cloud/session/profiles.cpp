/*
 * Creates a user's profile at sign-up and afterwards writes only what has changed in it. A sign-up
 * passes one shared SignUp from the name check through two parallel requests, for the name and the
 * number, to a guarded first write; the profile is adopted in memory only after that write. A
 * failure once the name is reserved asks for its release before the caller hears of it. Later
 * updates go through ChangeProfile, which edits the profile in memory and sends the difference.
 */
#include "cloud/session/profiles.h"

#include "cloud/session/aws_utils.h"
#include "cloud/session/velvane_aws.h"
#include "cloud/social/server_lists.h"
#include "core/long_time.h"
#include "core/native_share.h"
#include "core/system_language.h"
#include "platform/base/log.h"
#include "platform/host/device.h"
#include "tuning/tuner/tuner.h"

namespace {

using QV::ZemblorUser;
using Updated = CloudDatabase::DDBUpdateAsyncResults;

constexpr char ProductName[] = "Quorvel";

// The first write sends only what these three lists name, so a field that NewProfile fills has to
// appear in one of them to be stored at sign-up.
constexpr std::string_view FirstAttributes[] = {"Name",       "NameChanges", "Number",
                                                "CreatedUTC", "CreatedDate", "AvatarThumb",
                                                "FirstApp",   "fbEmail"};
// Mirrors the fields that CopyDeviceInfoToZemblorUser sets; the two have to change together.
constexpr std::string_view DeviceAttributes[] = {"Language",
                                                 "Device",
                                                 "OS",
                                                 "StorageSize",
                                                 "Network",
                                                 "TimeZone",
                                                 "InstalledApps",
                                                 "AdId",
                                                 "AndroidAPI",
                                                 "AndroidModel",
                                                 "AndroidBrand",
                                                 "AndroidCPU",
                                                 "AndroidHardware",
                                                 "AndroidManufacturer",
                                                 "Platform"};
// Mirrors CopyGeolocToZemblorUser in the same way.
constexpr std::string_view PlaceAttributes[] = {"glIP",        "glCountry", "glPhCountryMatch",
                                                "glCity",      "glRegion",  "glLatitude",
                                                "glLongitude", "glPostal"};

/// Writes the attributes in which the record has changed, and removes those that it has lost.
QV::ItemUpdate Differences(const ZemblorUser& before, const ZemblorUser& after) {
  // Comparing the stored forms lets attributes take part without being named here. Sending just
  // the differences leaves alone what this device did not change: if only Network differs, the
  // update holds Network and nothing else.
  const cloud::Item was = QV::CopyObjectToAttributes(before);
  const cloud::Item is = QV::CopyObjectToAttributes(after);
  QV::ItemUpdate update = QV::UpdateOf<ZemblorUser>(after.Id);
  for (const auto& [name, value] : is) {
    if (!was.contains(name) || was.at(name) != value) update.Assign(name, value);
  }
  for (const auto& [name, value] : was) {
    if (!is.contains(name)) update.Remove(name);
  }
  return update;
}

}  // namespace

/// One sign-up, from the check of the name to the profile's first write.
struct CloudProfiles::SignUp {
  std::string name;
  OptionalGeoData geodata;
  std::shared_ptr<SocialLogin::FBUserData> fbdata;
  CreateZobUserCallback done;

  bool holdsName = false;
  std::optional<int> userNumber;
};

void CloudProfiles::CreateZemblorUser(std::string_view name, const OptionalGeoData& geodata,
                                      std::shared_ptr<SocialLogin::FBUserData> fbdata,
                                      CreateZobUserCallback done) {
  const auto signUp = std::make_shared<SignUp>(
      SignUp{CloudNames::TrimName(name), geodata, std::move(fbdata), std::move(done)});
  // This check claims nothing. It gives an early and exact reason for a refusal, while the
  // conditional write in AddUserName decides who gets the name.
  Facet<CloudNames>().IsNameAvailable(name, [this, signUp](auto availability) {
    using enum CloudNames::NameAvailableResults;
    switch (availability) {
      case YesItWas:
        return ReserveNameAndNumber(signUp);
      case NameInvalid:
        return signUp->done(CreateZobUserResults::NameInvalid);
      case No:
        return signUp->done(CreateZobUserResults::NameTaken);
      case Error:
        return signUp->done(CreateZobUserResults::Error);
    }
  });
}

void CloudProfiles::ReserveNameAndNumber(const std::shared_ptr<SignUp>& signUp) {
  CloudNames& names = Facet<CloudNames>();
  // The count matches the two requests below. Each has to call answered on failure too, or the
  // sign-up would never finish.
  const Action answered = AfterAll(2, [this, signUp] { FinalizeCreateZobUser(signUp); });
  names.GetNextUserNumber([=](CloudNames::GetNextUserNumberResults result, int number) {
    if (result == CloudNames::GetNextUserNumberResults::Success) signUp->userNumber = number;
    answered();
  });
  names.AddUserName(signUp->name, [=](CloudNames::AddUserNameResults result) {
    signUp->holdsName = result == CloudNames::AddUserNameResults::Success;
    answered();
  });
}

void CloudProfiles::FinalizeCreateZobUser(const std::shared_ptr<SignUp>& signUp) {
  // Takes any arguments, so it serves both as a plain call and as the callback of DeleteUserName,
  // whose result it ignores: the sign-up has failed either way.
  const auto fail = [signUp](auto...) { signUp->done(CreateZobUserResults::Error); };
  const auto releaseNameAndFail = [=, this] {
    Facet<CloudNames>().DeleteUserName(signUp->name, fail);
  };
  // Nothing is released here: the name may belong to another account, and DeleteUserName would
  // take it from them.
  if (!signUp->holdsName) return fail();
  if (!signUp->userNumber) return releaseNameAndFail();

  const ZemblorUser profile = NewProfile(*signUp);
  UpdateNewZemblorUser(profile, [=, this](bool written) {
    if (!written) return releaseNameAndFail();
    // The profile has to be in memory before WelcomeNewUser, whose UpdateVelvUserName takes the
    // name from CloudUsers and does nothing when it finds none.
    Facet<CloudUsers>().AdoptProfile(profile);
    WelcomeNewUser(*signUp);
    signUp->done(CreateZobUserResults::Success);
  });
}

// Needs the user number to be present, which FinalizeCreateZobUser has tested.
ZemblorUser CloudProfiles::NewProfile(const SignUp& signUp) {
  const std::int64_t now = QV::LongTime::GetNow();
  ZemblorUser profile{.Id = MyId(),
                      .Name = signUp.name,
                      .NameChanges = QV::AwsConstants::MaxNameChanges,
                      .Number = *signUp.userNumber,
                      .CreatedUTC = now,
                      .CreatedDate = QV::AwsUtils::GetDateString(now),
                      .FirstApp = ProductName};
  CopyGeolocToZemblorUser(signUp.geodata, profile);
  CopyDeviceInfoToZemblorUser(profile);
  CloudLinking::CopyFBUserToZemblorUser(signUp.fbdata.get(), profile);
  return profile;
}

void CloudProfiles::UpdateNewZemblorUser(const ZemblorUser& profile,
                                         std::function<void(bool)> done) {
  // The condition on Name makes this a first write only: a profile that already bears a name is
  // not overwritten, for example when two devices of one account sign up at once.
  QV::ItemUpdate update = QV::UpdateOf<ZemblorUser>(profile.Id);
  update.AddUpdateAttributes(profile, FirstAttributes)
      .AddUpdateAttributes(profile, DeviceAttributes)
      .AddUpdateAttributes(profile, PlaceAttributes)
      .IfMissing("Name");
  const auto answer = [=](bool written) {
    if (written) {
      Log::Info("Successfully wrote ZemblorUser: {} name: {}", profile.Id, profile.Name);
    } else {
      Log::Error("Error creating ZemblorUser");
    }
    done(written);
  };
  // After a failure the stored name is read back. If "Ann" was sent and "Ann" is stored, the
  // sign-up counts as written and keeps its reservation. No name, or another one, counts as not
  // written, and FinalizeCreateZobUser then releases "Ann".
  Facet<CloudDatabase>().DDBUpdateAsync(update, [=, this](Updated result) {
    if (result == Updated::Success) return answer(true);

    // Perhaps only the answer was lost. The name of a stored profile must not be released.
    Facet<CloudUsers>().GetZemblorUserName(
        profile.Id, [=](const std::optional<std::string>& name) { answer(name == profile.Name); });
  });
}

// Does for a new user much of what a login does for a known one. FinalizeReadUser skips
// AnnounceLogin when there is no profile yet, so IdentifyForCrashlytics is called here instead.
void CloudProfiles::WelcomeNewUser(const SignUp& signUp) {
  Facet<CloudNames>().UpdateVelvUserName();
  Facet<CloudLinking>().UpdateFacebookAndFriendDataAsync();
  Tuner::InitPostLogin(Facet<VelvaneAws>());
  Facet<CloudServerLists>().InitSearchBlacklist();
  Facet<CloudAnalytics>().IdentifyForCrashlytics();
  Facet<CloudEvents>().EventCreateUser(signUp.geodata.has_value(), signUp.fbdata != nullptr);
  Facet<CloudConsent>().ProecessQueuedConsentEvents();
}

void CloudProfiles::UpdateDeviceDataAsync() {
  ChangeProfile([this](ZemblorUser& profile) { CopyDeviceInfoToZemblorUser(profile); });
}

void CloudProfiles::UpdateGeoloc(const OptionalGeoData& geodata) {
  const CloudGeolocation::Location& geoloc = Facet<CloudGeolocation>().GetGeoloc();
  // Goes ahead only with a looked-up location that has an IP, so the fallback to geodata in
  // CopyGeolocToZemblorUser serves sign-ups alone.
  if (!geoloc || geoloc->IP.empty()) return;
  ChangeProfile([&](ZemblorUser& profile) { CopyGeolocToZemblorUser(geodata, profile); });
}

void CloudProfiles::ChangeProfile(const std::function<void(ZemblorUser&)>& change) {
  const CloudUsers::Profile& profile = Facet<CloudUsers>().GetZemblorUser();
  if (!profile) return;
  // A full copy, since the change edits the shared record in place; a second pointer to it would
  // show no difference.
  const ZemblorUser before = *profile;
  change(*profile);
  const QV::ItemUpdate update = Differences(before, *profile);
  if (!update.IsEmpty()) Facet<CloudDatabase>().DDBUpdateAsync(update, Ignore);
}

void CloudProfiles::CopyDeviceInfoToZemblorUser(ZemblorUser& profile) {
  profile.Language = QV::EnumName(DeviceLanguage());
  profile.Device = host::Device::Model();
  profile.OS = host::Device::OperatingSystem();
  profile.TimeZone = fmt::format("{}", QV::LongTime::GetLocalUTCOffsetHours());
  profile.InstalledApps = NativeShare::GetInstalledApps();
  profile.AdId = Facet<CloudAnalytics>().GetAdId();
  profile.StorageSize = NativeShare::GetDeviceStorageSize();
  profile.Network = NativeShare::GetNetReachability();
  profile.AndroidAPI = NativeShare::GetAndroidAPIVersion();
  profile.AndroidModel = NativeShare::GetAndroidModel();
  profile.AndroidBrand = NativeShare::GetAndroidBrand();
  profile.AndroidCPU = NativeShare::GetAndroidCPUABI();
  profile.AndroidHardware = NativeShare::GetAndroidHardware();
  profile.AndroidManufacturer = NativeShare::GetAndroidManufacturer();
  profile.Platform = NativeShare::GetPlatform();
}

void CloudProfiles::CopyGeolocToZemblorUser(const OptionalGeoData& geodata, ZemblorUser& profile) {
  const CloudGeolocation& geolocation = Facet<CloudGeolocation>();
  // The looked-up location wins over the caller's: with DE looked up and FR in geodata, glCountry
  // becomes DE. Without either, these three fields keep what they hold.
  if (const CloudGeolocation::Location& geoloc = geolocation.GetGeoloc()) {
    profile.glIP = geoloc->IP;
    profile.glCountry = geoloc->Country;
    profile.glPhCountryMatch = geolocation.GetGeolocPhCountryMatch();
  } else if (geodata) {
    profile.glIP = geodata->IP;
    profile.glCountry = geodata->Country;
    profile.glPhCountryMatch = geodata->PhCountryMatch;
  }

  // The finer fields come from geodata alone, and none of them is copied while GDPR is active. The
  // IP and country above are set regardless.
  if (!geodata || Facet<CloudConsent>().IsGdprActive()) return;
  profile.glLatitude = geodata->Latitude;
  profile.glLongitude = geodata->Longitude;
  profile.glCity = geodata->City;
  profile.glRegion = geodata->Region;
  profile.glPostal = geodata->Postal;
}

#include "tuning/tuner/tuner.h"

#include "cloud/session/aws_settings.h"
#include "cloud/session/aws_utils.h"
#include "cloud/session/velvane_aws.h"
#include "core/checksum.h"
#include "core/native_share.h"
#include "core/scrambler.h"
#include "core/www_downloader.h"
#include "platform/base/package.h"
#include "platform/base/text.h"
#include "platform/engine/world.h"
#include "platform/host/profile.h"
#include "tuning/tuner/auto_tuner.h"
#include "tuning/tuner/local_file.h"
#include "tuning/tuner/selection.h"

namespace Tuner {
namespace {

namespace Constants = QV::AwsConstants;

/// Minutes for which a login makes do with the device's copy.
constexpr int TunablesTTL = 10;

constexpr char LoggedInKey[] = "LoggedIn";
constexpr char FileVersionKey[] = "TDVer";  ///< The build that stored the file.
constexpr char SavedChecksumKey[] = "MVCSum";
constexpr char FirstTimeKey[] = "D1FTime";

struct Startup {
  std::optional<std::string> downloadError;
};
Startup& CurrentStartup() { return engine::World::Current().Service<Startup>(); }

void SaveUserValuesIfChanged(VelvaneAws& aws, const cloud::Item& awsAttributes) {
  const std::string checksum = QV::Storage::ChecksumObject(Data);
  if (checksum == host::Prefs().GetString(SavedChecksumKey)) return;
  aws.SaveVelvaneUserTuneables(awsAttributes, [checksum](VelvaneAws::SaveVelvTuneResults result) {
    if (result != VelvaneAws::SaveVelvTuneResults::Success) return;
    host::Prefs().SetString(SavedChecksumKey, checksum);
  });
}

void ApplyData(VelvaneAws& aws, const QV::TunablesData& td, bool loggedIn) {
  Subject subject{VelvaneAws::GetDeviceUserId(), VelvaneAws::GetLinkAttributionVals()};
  if (loggedIn) {
    subject.zobU = aws.GetZemblorUser().get();
    subject.velvU = aws.GetVelvaneUser().get();
  }
  cloud::Item awsAttributes = SetTunableItems(subject, td.Tunables);
  if (subject.zobU) {
    SetAutoTunerItems(awsAttributes, td.Tunables);
    SaveUserValuesIfChanged(aws, awsAttributes);
  }
  aws.FunnelEvent("Install",
                  fmt::format("FBL{:d},SW{:d}", Data.FacebookLoginToUse, Data.ShowWelcome),
                  /*justSendOnce=*/true);
}

/// Stores and applies what was downloaded, or else notes why not.
bool AdoptDownload(VelvaneAws& aws, const std::optional<net::Transfer>& transfer) {
  std::optional<std::string>& downloadError = CurrentStartup().downloadError;
  downloadError = transfer ? transfer->Error() : std::nullopt;
  if (!transfer || downloadError) return false;

  const Task<net::Response> response = transfer->GetTask();
  const std::optional<QV::TunablesData> td = ParseTunables(response.Get().body);
  if (!td) {
    downloadError = "<invalid>";
    return false;
  }
  Log::Info("TD Downloaded");
  if (SaveLocalFile(response.Get().body)) {
    host::Prefs().SetString(FileVersionKey, NativeShare::GetFullBuildVersion());
  }
  ApplyData(aws, *td, /*loggedIn=*/false);
  return true;
}

/// Tries the addresses in order until one gives a tunables file.
void DownloadFromAny(engine::Ref<VelvaneAws> aws, std::vector<std::string> urls,
                     std::function<void()> fnDone) {
  QV::WWWDownloader::Download(urls.front(), [=](const std::optional<net::Transfer>& transfer) {
    if (!aws) return;
    if (AdoptDownload(*aws, transfer) || urls.size() == 1) return fnDone();
    DownloadFromAny(aws, {urls.begin() + 1, urls.end()}, fnDone);
  });
}

}  // namespace

void InitStartup(VelvaneAws& aws, std::function<void()> fnDone) {
  if (host::Prefs().GetString(FileVersionKey) != NativeShare::GetFullBuildVersion()) {
    DeleteLocalFile();
  } else if (host::Prefs().GetInt(LoggedInKey) != 0) {
    if (const std::optional<QV::TunablesData> td = LoadLocalFile()) {
      ApplyData(aws, *td, /*loggedIn=*/false);
      return fnDone();
    }
  }
  using namespace QV::AwsUtils;
  DownloadFromAny(aws,
                  {GetCloudFrontWWWUrl(Constants::VelvaneLoginCFDomain(), QV::TunablesFileName),
                   GetS3WWWUrl(Constants::VelvaneLoginBucket, QV::TunablesFileName)},
                  std::move(fnDone));
}

void InitLoggingIn(VelvaneAws& aws, TunablesCallback fnDone) {
  aws.GetTunables(TunablesTTL, [&aws, fnDone](const std::optional<QV::TunablesData>& td) {
    SetAutoTunerReady(false);
    if (!td) return fnDone(std::nullopt);
    FetchMissingRankings(aws, td->Tunables, [td, fnDone] { fnDone(td); });
  });
}

void InitPostLogin(VelvaneAws& aws, const std::optional<QV::TunablesData>& td) {
  if (const std::optional<QV::TunablesData> file = td ? td : LoadLocalFile()) {
    ApplyData(aws, *file, /*loggedIn=*/true);
  }
  // Also without a file, since the first gallery waits for it.
  if (aws.GetZemblorUser()) SetAutoTunerReady(true);
}

const std::optional<std::string>& GetDownloadError() { return CurrentStartup().downloadError; }

std::int64_t GetFirstTime() {
  if (const auto stored = ParseNumber<std::int64_t>(host::Prefs().GetString(FirstTimeKey))) {
    return *stored;
  }
  const std::int64_t now = QV::LongTime::GetNow();
  host::Prefs().SetString(FirstTimeKey, std::to_string(now));
  return now;
}

bool CheckBuildVersion() {
  const std::string key = host::CurrentSettings().Text("tuning.min_build_key", DefaultMinBuildKey);
  const std::string minimum = QV::Scrambler::Descramble(Data.InternalMinBuildVerAndroid, key);
  try {
    if (QV::AwsUtils::CompareVersionStrings(AppVersion(), minimum, /*prep=*/true) < 0) {
      Log::Error("Build {} is too old, min {} required", AppVersion(), minimum);
      return false;
    }
    Log::Info("Passed version check");
  } catch (const std::invalid_argument&) {
    // No update would mend a mistake in the file, so it must not lock everybody out.
    Log::Error("The minimum build in the tunables is no version");
  }
  return true;
}

}  // namespace Tuner

#include "cloud/session/session.h"

#include "cloud/session/aws_constants.h"
#include "cloud/session/aws_settings.h"
#include "cloud/session/keychain.h"
#include "core/checksum.h"
#include "core/log_recorder.h"
#include "core/long_time.h"
#include "platform/base/log.h"
#include "platform/engine/time.h"
#include "platform/host/device.h"
#include "platform/host/profile.h"
#include "tuning/record/tunables.h"

namespace {

using namespace std::chrono_literals;
namespace AwsConstants = QV::AwsConstants;

constexpr std::int64_t SeedOffset = 957'276;
constexpr float SecondsWithoutRefresh = 600;  ///< At the start of a run.

cloud::ClientConfig Patience(std::chrono::seconds timeout, int retries) {
  cloud::ClientConfig config = CloudSession::BackendConfig();
  config.timeout = timeout;
  config.maxErrorRetry = retries;
  return config;
}

/// A client without keys fails every call before it is sent.
template <class Client>
const Client& OrSignedOut(const std::optional<Client>& client) {
  struct NoCredentials : cloud::Credentials {
    Task<cloud::AccessKeys> GetKeys() override {
      return Task<cloud::AccessKeys>::Faulted(
          std::make_exception_ptr(cloud::IdentityError("Not logged in")));
    }
  };
  static const Client signedOut(std::make_shared<NoCredentials>(), {.url = "http://localhost"});
  return client ? *client : signedOut;
}

std::string DigestOfThisDevice(const std::string& salt) {
  return QV::Storage::ChecksumAsciiString(salt + host::Device::UniqueId(), true);
}

void CognitoIdentityChanged(const std::string& oldId, const std::string& newId) {
  Log::Info("Cognito identity changed from {} to {}", oldId, newId);
}

}  // namespace

CloudSession::CloudSession(SocialLogin& fb)
    : _fb(fb), _rand(static_cast<std::uint32_t>(QV::LongTime::GetNow() + SeedOffset)) {}

void CloudSession::OpenSession(std::string fbtb, std::string loginCommand) {
  MakeCredentials(GetDeviceUserId(), std::move(fbtb), std::move(loginCommand));
  _forceRefreshCredentials = false;
  _credentialsAreTemporary = false;
  _ddbClient.emplace(_credentials, Patience(10s, 10));
  _s3Client.emplace(_credentials, Patience(30s, 4));
  _lambdaClient.emplace(_credentials, Patience(10s, 10));
}

void CloudSession::MakeCredentials(std::string deviceUserId, std::string fbtb,
                                   std::string loginCommand) {
  _credentials = std::make_shared<QV::VelvaneAuthCredentials>(
      std::move(deviceUserId), std::move(fbtb), std::move(loginCommand));
  _credentials->OnIdentityChanged(CognitoIdentityChanged);
}

void CloudSession::GetCredentialsIdentityId(std::function<void(const std::string&)> done) {
  Await(_credentials->GetIdentityIdAsync(),
        [done](const std::string* id, const std::exception_ptr& error) {
          if (!id) Log::Error("Exception getting identity: {}", OutputFlattenedExceptions(error));
          done(id ? *id : "");
        });
}

void CloudSession::LoginTempCredentialsForS3(std::function<void(bool)> fnLoggedIn) {
  ClearCredentials();
  MakeCredentials(AwsConstants::CognitoTempLoginIdSecretKey(), "", "");
  _credentialsAreTemporary = true;
  _s3Client.emplace(_credentials, BackendConfig());

  Await(_credentials->GetIdentityIdAsync(),
        [this, fnLoggedIn](const std::string* id, const std::exception_ptr& error) {
          if (!id) {
            Log::Info("Exception getting temp identity: {}", OutputFlattenedExceptions(error));
            DoneWithTempCredentialsForS3();
            return fnLoggedIn(false);
          }
          Log::Info("Got temp identity: {}", *id);
          if (_credentialsAreTemporary) _identityId = *id;
          fnLoggedIn(true);
        });
}

void CloudSession::DoneWithTempCredentialsForS3() {
  if (std::exchange(_credentialsAreTemporary, false)) CloseSession();
}

void CloudSession::CloseSession() {
  ClearCredentials();
  _credentials.reset();
  _ddbClient.reset();
  _s3Client.reset();
  _lambdaClient.reset();
  _identityId.clear();
}

const std::string& CloudSession::GetDeviceId() {
  if (_did.empty()) _did = host::Prefs().GetString("did");
  if (_did.empty()) {
    _did = DigestOfThisDevice(AwsConstants::DeviceIdSalt());
    host::Prefs().SetString("did", _did);
  }
  return _did;
}

std::string CloudSession::GetDeviceUserId() {
  VelvaneKeyhchain::DKCData data = VelvaneKeyhchain::Load();
  if (data.Duid.empty()) data.Duid = DigestOfThisDevice(AwsConstants::DeviceUserIdPrefix());
  VelvaneKeyhchain::Save(data);
  return data.Duid;
}

void CloudSession::ResetDeviceUserId() {
  CloseSession();
  host::Prefs().DeleteAll();
  // Without it, the next start would wipe the data again.
  host::Prefs().SetString("Branch", AwsConstants::BranchName);
  VelvaneKeyhchain::Save({.Duid = QV::Storage::GenerateGuid()});
}

void CloudSession::UpdateDeviceUserIdFromCredentials() {
  if (_credentials) VelvaneKeyhchain::Save({.Duid = _credentials->GetDeviceUserId()});
}

std::string CloudSession::GetDuidFromCredentials() const {
  return _credentials ? _credentials->GetDeviceUserId() : "";
}

bool CloudSession::IsLinkedToFacebook() const {
  return _credentials && !_credentials->GetFacebookTb().empty();
}

void CloudSession::ClearCredentials() {
  if (_credentials) _credentials->Clear();
}

bool CloudSession::IsRefreshCredentialsNeeded() const {
  if (_forceRefreshCredentials || !_credentials) return true;
  if (QV::LogRecorder::IsUploadLogsInProgress()) return false;
  if (engine::Time::Unscaled() < SecondsWithoutRefresh) return false;
  return QV::LongTime::MinutesSince(QV::VelvaneAuthCredentials::GetLastLoginTime()) >=
         Tuner::Data.RefreshLoginMins;
}

const cloud::DatabaseClient& CloudSession::Database() const { return OrSignedOut(_ddbClient); }
const cloud::StorageClient& CloudSession::Storage() const { return OrSignedOut(_s3Client); }
const cloud::FunctionsClient& CloudSession::Functions() const { return OrSignedOut(_lambdaClient); }

cloud::ClientConfig CloudSession::BackendConfig() {
  return {.url = AwsConstants::BackendURL(), .region = AwsConstants::Region};
}

int CloudSession::RandomBelow(int count) {
  return std::uniform_int_distribution(0, std::max(count, 1) - 1)(_rand);
}

double CloudSession::RandomShare() { return std::uniform_real_distribution()(_rand); }

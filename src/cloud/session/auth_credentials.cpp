#include "cloud/session/auth_credentials.h"

#include "cloud/records/loose_number.h"
#include "cloud/session/aws_constants.h"
#include "cloud/session/aws_settings.h"
#include "cloud/session/endpoint.h"
#include "cloud/session/functions.h"
#include "core/checksum.h"
#include "core/lambda_delay.h"
#include "core/long_time.h"
#include "core/system_language.h"
#include "platform/base/log.h"
#include "platform/host/device.h"

namespace QV {

/// A funnel or consent event on its way.
struct VelvaneAuthCredentials::Event {
  const char* label;  ///< For the log.
  std::string sender;
  std::string ev;
  std::function<std::string(const std::string& time, const std::string& pw)> makeRequest;
  SentCallback fnSent;
};

struct VelvaneAuthCredentials::LoginResponse {
  std::string DuId, FbTb, CuId, Tok;
  std::int64_t TimeUTC = 0;

  bool IsComplete() const { return !DuId.empty() && !CuId.empty() && !Tok.empty(); }

  BOOST_DESCRIBE_CLASS(LoginResponse, (), (DuId, FbTb, CuId, Tok, TimeUTC), (), ())
};

namespace {

using LambdaErrorResponse = CloudFunctions::LambdaErrorResponse;

constexpr std::chrono::seconds RequestTimeout{8};
constexpr int ProtocolVersion = 1;
constexpr std::int64_t LargestClockError = 1000 * LongTime::PerYear;

struct LoginRequest {
  std::string DuId, FbTb, Time, Special, Pw;
  int Ver = ProtocolVersion;
};
BOOST_DESCRIBE_STRUCT(LoginRequest, (), (DuId, FbTb, Time, Special, Pw, Ver))

struct FunnelEventRequest {
  std::string Did, Ev, Time, Pw, AppVer;
  std::string Model = host::Device::Model();
  std::string Os = host::Device::OperatingSystem();
  std::string Language{EnumName(DeviceLanguage())};
  int Ver = ProtocolVersion;
};
BOOST_DESCRIBE_STRUCT(FunnelEventRequest, (), (Did, Ev, Time, Pw, AppVer, Model, Os, Language, Ver))

struct ConsentEventRequest {
  std::string ConsentId, Ev, Time, Pw;
  int Ver = ProtocolVersion;
};
BOOST_DESCRIBE_STRUCT(ConsentEventRequest, (), (ConsentId, Ev, Time, Pw, Ver))

std::string Digest(const std::string& text) { return Storage::ChecksumAsciiString(text, true); }

bool IsPlausibleOffset(std::int64_t offset) {
  return offset > -LargestClockError && offset < LargestClockError;
}

/// The N of "(toff:N)", or 0.
std::int64_t OffsetIn(std::string_view message) {
  constexpr std::string_view Opening = "(toff:";
  const std::size_t start = message.find(Opening);
  if (start == message.npos) return 0;
  message.remove_prefix(start + Opening.size());
  const std::size_t end = message.find(')');
  if (end == message.npos) return 0;
  return ParseLooseNumber<std::int64_t>(message.substr(0, end)).value_or(0);
}

/// As much of an unexpected answer as is safe to log: broken JSON may still hold a token.
std::string_view Harmless(std::string_view answer) {
  constexpr std::size_t Longest = 200;
  return answer.substr(0, std::min(answer.find_first_of("{\""), Longest));
}

}  // namespace

VelvaneAuthCredentials::VelvaneAuthCredentials(std::string deviceUserId, std::string facebookTb,
                                               std::string special)
    : IdentityCredentials({.url = AwsConstants::BackendURL(), .region = AwsConstants::Region}),
      _deviceUserId(std::move(deviceUserId)),
      _facebookTb(std::move(facebookTb)),
      _special(std::move(special)) {}

Task<std::optional<cloud::IdentityState>> VelvaneAuthCredentials::RefreshIdentityAsync() {
  const Promise<std::optional<cloud::IdentityState>> identity;
  ContactProvider([identity](const auto& state) { identity.Succeed(state); });
  return identity.GetTask();
}

void VelvaneAuthCredentials::ContactProvider(IdentityCallback callback) {
  LambdaDelay::CallFromMainThread([self = Shared(), callback] { self->SendLogin(callback); });
}

void VelvaneAuthCredentials::SendLogin(const IdentityCallback& callback) {
  const std::int64_t sendTime = LongTime::GetNow();
  const std::int64_t offset = _serverTimeOffset;
  const std::string time = std::to_string(sendTime + offset);
  const LoginRequest request{.DuId = _deviceUserId,
                             .FbTb = _facebookTb,
                             .Time = time,
                             .Special = _special,
                             .Pw = Digest(AwsConstants::CognitoLoginSaltSecretKey() + time +
                                          _deviceUserId + _facebookTb + _special)};

  const auto onAnswer = [=, self = Shared()](const EndpointAnswer& answer) {
    if (const auto refusal = LambdaErrorResponse::MessageIn(answer.text)) {
      Log::Error("{}", *refusal);
      return RetryTimeOffset(*refusal, offset) ? self->SendLogin(callback) : callback(std::nullopt);
    }
    const auto response = Storage::TryJsonToObject<LoginResponse>(answer.text);
    if (response && response->IsComplete()) return callback(self->Accept(*response, sendTime));

    if (answer.timedOut) {
      Log::Error("CPTimeout");
    } else if (answer.text.empty()) {
      Log::Info("The login got no answer: {}", answer.error);
    } else {
      Log::Error("CPInvalidResp: {}", Harmless(answer.text));
    }
    callback(std::nullopt);
  };
  PostToEndpoint(AwsConstants::ZKLoginURL(), Storage::ObjectToJson(request), RequestTimeout,
                 onAnswer);
}

cloud::IdentityState VelvaneAuthCredentials::Accept(const LoginResponse& response,
                                                    std::int64_t sendTime) {
  _triedOffset = false;
  _deviceUserId = response.DuId;
  _facebookTb = response.FbTb;
  _lastLoginTime = LongTime::GetNow();
  if (response.TimeUTC > 0 && IsPlausibleOffset(response.TimeUTC - sendTime)) {
    cloud::SetClockCorrection(std::chrono::milliseconds(response.TimeUTC - sendTime));
  }
  return {.identityId = response.CuId,
          .providerName = AwsConstants::VelvaneAuthProviderName(),
          .token = response.Tok};
}

void VelvaneAuthCredentials::FunnelEvent(std::string did, std::string ev, std::string appVer,
                                         SentCallback fnSent) {
  LambdaDelay::CallFromMainThread([=] {
    Log::Info("FE: {} ev:{} ver:{}", did, ev, appVer);
    const auto makeRequest = [=](const std::string& time, const std::string& pw) {
      return Storage::ObjectToJson(FunnelEventRequest{did, ev, time, pw, appVer});
    };
    SendEvent({"FE", did, ev, makeRequest, fnSent});
  });
}

void VelvaneAuthCredentials::ConsentEvent(std::string userId, std::string ev, SentCallback fnSent) {
  LambdaDelay::CallFromMainThread([=] {
    Log::Info("CE: {}", ev);
    const auto makeRequest = [=](const std::string& time, const std::string& pw) {
      return Storage::ObjectToJson(ConsentEventRequest{userId, ev, time, pw});
    };
    SendEvent({"CE", userId, ev, makeRequest, fnSent});
  });
}

void VelvaneAuthCredentials::SendEvent(const Event& event) {
  const std::int64_t offset = _serverTimeOffset;
  const std::string time = std::to_string(GetServerTime());
  const std::string pw =
      Digest(AwsConstants::FunnelSaltSecretKey() + time + event.sender + event.ev);

  const auto onAnswer = [event, offset](const EndpointAnswer& answer) {
    const bool saysNothing = answer.text.empty() || answer.text == "null";
    if (!saysNothing) Log::Info("{}Resp: {}", event.label, answer.text);
    if (const auto refusal = LambdaErrorResponse::MessageIn(answer.text)) {
      Log::Error("{}", *refusal);
      return RetryTimeOffset(*refusal, offset) ? SendEvent(event) : event.fnSent(false);
    }
    if (!answer.error.empty()) Log::Info("{} WWW Error: {}", event.label, answer.error);

    const bool sent = answer.error.empty() &&
                      (saysNothing || Storage::TryJsonToObject<LambdaErrorResponse>(answer.text));
    if (sent) _triedOffset = false;
    event.fnSent(sent);
  };
  PostToEndpoint(AwsConstants::ZKLoginURL(), event.makeRequest(time, pw), RequestTimeout, onAnswer);
}

std::int64_t VelvaneAuthCredentials::GetServerTime() {
  return LongTime::GetNow() + _serverTimeOffset;
}

void VelvaneAuthCredentials::SetServerTimeOffset(std::int64_t offset) {
  if (IsPlausibleOffset(offset)) _serverTimeOffset = offset;
}

bool VelvaneAuthCredentials::RetryTimeOffset(std::string_view errorMessage,
                                             std::int64_t offsetUsed) {
  const std::int64_t error = OffsetIn(errorMessage);
  if (error == 0 || !IsPlausibleOffset(error)) return false;
  // Another request has corrected the clock since this one was sent.
  if (offsetUsed != _serverTimeOffset) return true;
  if (std::exchange(_triedOffset, true)) return false;

  SetServerTimeOffset(offsetUsed + error);
  Log::Info("Server time offset: {}", _serverTimeOffset);
  return true;
}

std::shared_ptr<VelvaneAuthCredentials> VelvaneAuthCredentials::Shared() {
  return std::static_pointer_cast<VelvaneAuthCredentials>(shared_from_this());
}

}  // namespace QV

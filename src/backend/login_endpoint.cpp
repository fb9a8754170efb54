/*
 * Serves three kinds of request through one entry: logins, funnel events and consents. Each path
 * reads its fields and checks the request's digest and time before it touches `Logins` or the
 * database. A login is answered with the account's ids and an identity token, while the other two
 * only add to a stored row and answer null.
 */
#include "backend/login_endpoint.h"

#include <algorithm>

#include <fmt/format.h>

#include "backend/store/refusal.h"
#include "platform/base/crypto.h"
#include "platform/base/log.h"
#include "platform/base/text.h"

namespace backend {
namespace {

constexpr std::chrono::milliseconds MaxClockError = std::chrono::minutes(5);
constexpr std::size_t MaxFieldLength = 16 << 10;

std::string Field(const Json& request, std::string_view name) {
  std::string text = TextMember(request, name);
  if (text.size() > MaxFieldLength) throw TooLarge();
  return text;
}

std::string RequiredField(const Json& request, std::string_view name) {
  std::string text = Field(request, name);
  if (text.empty()) throw Invalid(fmt::format("{} is missing", name));
  return text;
}

bool IsDigestOf(std::string_view digest, std::string_view text) {
  // The digest is compared as hexadecimal text, through SecretsEqual instead of `==`.
  return SecretsEqual(digest, ToHex(Md5(AsBytes(text))));
}

/// `Pw` must be the digest of the salt, `Time` and `contents`, and `Time` must be about now.
void CheckDigestAndTime(const Json& request, const std::string& salt, const std::string& contents,
                        Time now) {
  const std::string timeText = Field(request, "Time");
  // The parts are joined without separators, so `contents` must have the order in which the client
  // joined them. `Time` is covered too, so an old request cannot be given a new time.
  if (!IsDigestOf(Field(request, "Pw"), salt + timeText + contents)) {
    throw Denied("The request's digest is wrong");
  }
  const std::optional<std::int64_t> time = ParseNumber<std::int64_t>(timeText);
  // Refusing negative times also keeps the subtraction below from overflowing.
  if (!time || *time < 0) throw Invalid("Time is malformed");
  // A device 400 seconds ahead gives -400000, beyond the 300000 ms allowed, and is told
  // "toff:-400000". An offset of exactly 300000 passes.
  if (const std::int64_t offset = Milliseconds(now) - *time;
      std::abs(offset) > MaxClockError.count()) {
    throw Denied(fmt::format("The device's clock is wrong (toff:{})", offset));
  }
}

/// What a consent's `Sig` covers after the user's id and the device user id.
std::string SignedConsentText(const Json& event) {
  using cloud::wire::FromJson;
  // These two are indexed below and must exist, while a missing text counts as empty: Type "T",
  // Time 5 and Granted true alone give "T,5,,,True,,".
  if (!event.contains("Time") || !event.contains("Granted")) throw Invalid("Ev is malformed");
  return fmt::format("{},{},{},{},{},{},{}", TextMember(event, "Type"),
                     FromJson<std::int64_t>(event["Time"]), TextMember(event, "IP"),
                     TextMember(event, "Version"),
                     FromJson<bool>(event["Granted"]) ? "True" : "False",
                     TextMember(event, "WhatTold"), TextMember(event, "ActionTaken"));
}

}  // namespace

Json LoginEndpoint::Handle(const Json& request, Time now) {
  // `Did` is looked for first, so it decides when a request has both members.
  if (request.contains("Did")) {
    RecordFunnelEvent(request, now);
  } else if (request.contains("ConsentId")) {
    RecordConsent(request, now);
  } else {
    return LogIn(request, now);
  }
  return nullptr;
}

Json LoginEndpoint::LogIn(const Json& request, Time now) {
  const std::string deviceUserId = RequiredField(request, "DuId");
  const std::string socialToken = Field(request, "FbTb");
  const std::string command = Field(request, "Special");
  CheckDigestAndTime(request, _config.client.loginSalt, deviceUserId + socialToken + command, now);

  const auto answer = [&](Caller::Role role, const Logins::Binding& binding) -> Json {
    return {{"DuId", binding.deviceUserId},
            {"FbTb", binding.socialToken},
            {"CuId", binding.userId},
            {"Tok", _authenticator.IdentityToken({role, binding.userId}, now)},
            {"TimeUTC", Milliseconds(now)}};
  };
  // Such a login never reaches `_logins`, and a command sent with it is ignored.
  if (deviceUserId == _config.client.temporaryLoginId) {
    // A new id each time keeps the names of different devices' logs apart.
    return answer(Caller::Role::Temporary, {Logins::NewUserId(), deviceUserId});
  }
  return answer(Caller::Role::User, command.empty() ? _logins.LogIn(deviceUserId, socialToken)
                                                    : LogInForSupport(deviceUserId, command));
}

Logins::Binding LoginEndpoint::LogInForSupport(const std::string& deviceUserId,
                                               std::string_view command) {
  // With the secret "abc", the command "LOGIN:ABC:u7" matches "login:abc:" and leaves "u7" as the
  // account to enter. Only the command is lowered, so the configured secret must be in lower case.
  const std::string password = fmt::format("login:{}:", _config.supportSecret);
  // An empty secret turns support logins off; otherwise "login::" would match.
  const bool isAllowed = !_config.supportSecret.empty() &&
                         SecretsEqual(ToLowerAscii(command.substr(0, password.size())), password);
  const std::optional<Logins::Binding> binding =
      isAllowed ? _logins.LogInAs(deviceUserId, std::string(command.substr(password.size())))
                : std::nullopt;
  // A wrong password and an account that LogInAs does not give get the same answer.
  if (!binding) throw Denied("The support login was refused");
  Log::Warning("Support logged in as {}", binding->userId);
  return *binding;
}

void LoginEndpoint::RecordFunnelEvent(const Json& request, Time now) {
  const std::string deviceId = RequiredField(request, "Did");
  const std::string event = RequiredField(request, "Ev");
  CheckDigestAndTime(request, _config.client.eventSalt, deviceId + event, now);

  std::vector changes = {Change::AddMember("Events", event)};
  for (const char* fact : {"AppVer", "Model", "Os", "Language"}) {
    const std::string text = Field(request, fact);
    // Empty facts are skipped, so an event sent without them leaves the stored ones as they were.
    if (!text.empty()) changes.push_back(Change::Set(fact, Text(text)));
  }
  _database.Update(tables::Funnel, {{"Did", Text(deviceId)}}, std::move(changes));
}

void LoginEndpoint::RecordConsent(const Json& request, Time now) {
  const std::string userId = RequiredField(request, "ConsentId");
  const std::string eventText = RequiredField(request, "Ev");
  CheckDigestAndTime(request, _config.client.eventSalt, userId + eventText, now);

  // Every client knows the salt. Only the event's own signature shows whose consent this is.
  const Json event = cloud::wire::Parse(eventText);
  const std::string signedText = SignedConsentText(event);
  const auto isSigner = [&](const std::string& deviceUserId) {
    return IsDigestOf(TextMember(event, "Sig"), userId + deviceUserId + signedText);
  };
  // The request does not say which device signed, so each of the user's devices is tried. A user
  // without devices is refused, as `none_of` is true for an empty range.
  if (std::ranges::none_of(_logins.DevicesOf(userId), isSigner)) {
    throw Denied("The consent was not signed by one of the user's devices");
  }
  // Stores the text as it was received, not the parsed event, so the signed values stay as the
  // client wrote them.
  _database.Update(tables::Consents, {{"UserId", Text(userId)}},
                   {Change::AddMember("Events", eventText)});
}

}  // namespace backend

#include "cloud/session/support_login.h"

#include <algorithm>

#include "cloud/session/aws_utils.h"
#include "cloud/session/consent.h"
#include "cloud/session/names.h"
#include "core/unicode.h"
#include "platform/base/log.h"
#include "platform/base/text.h"

namespace {

constexpr std::string_view Keyword = "login:";
constexpr std::size_t SecretLength = 16;
constexpr std::size_t UserStart = Keyword.size() + SecretLength + 1;

}  // namespace

void CloudSupportLogin::SwitchToLoginCommand(std::string_view command,
                                             CloudLogin::LogInCallback fnLoggedIn) {
  const auto refuse = [fnLoggedIn](std::string_view reason) {
    Log::Warning("{}", reason);
    fnLoggedIn(CloudLogin::LogInResults::Error);
  };
  if (!IsLoginCommand(command)) return refuse("Invalid login command string");
  Facet<CloudConsent>().ForbidConsentOps();

  const std::string password = ToLowerAscii(command.substr(0, UserStart));
  const std::string user = QV::Unicode::ToLower(Trim(command.substr(UserStart)));
  if (std::ranges::count(password, ':') != 2 || std::ranges::count(user, ':') > 1) {
    return refuse("Invalid login command string");
  }

  const auto logInAs = [=, this](const std::string& userId) {
    Facet<CloudLogin>().LogIn("", password + userId, fnLoggedIn);
  };
  if (const std::optional<std::string> userId = ParseUserId(user)) return logInAs(*userId);

  const std::string name = user.substr(0, user.find(':'));
  Facet<CloudNames>().LookupUserNameCuid(name, [=](const std::optional<std::string>& userId) {
    if (!userId) return refuse("Invalid user name: " + name);
    Log::Info("Looked up user name: {} as {}", name, *userId);
    logInAs(*userId);
  });
}

bool CloudSupportLogin::IsLoginCommand(std::string_view text) {
  return text.size() > UserStart && text[UserStart - 1] == ':' &&
         ToLowerAscii(text).starts_with(Keyword);
}

std::optional<std::string> CloudSupportLogin::ParseUserId(std::string_view text) {
  const std::string id = ToLowerAscii(Trim(text));
  return QV::AwsUtils::IsUserId(id) ? std::optional(id) : std::nullopt;
}

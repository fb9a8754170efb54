/*
 * Registers three functions that turn a caller's JSON request into calls on the shared `Logins`.
 * The two that take a device user id first make sure that it belongs to the caller. The handlers
 * hold `logins` by reference, so it must outlive `functions`.
 */
#include "backend/linking_functions.h"

#include <fmt/format.h>

#include "backend/store/refusal.h"

namespace backend {
namespace {

std::string SocialToken(const Json& request) {
  std::string token = TextMember(request, "FbTb");
  if (token.empty()) throw Invalid("FbTb is missing");
  return token;
}

std::string OwnDevice(Logins& logins, const std::string& userId, const Json& request,
                      std::string_view member) {
  std::string deviceUserId = TextMember(request, member);
  // The id comes from the request and proves nothing by itself, so its stored owner must be the
  // caller.
  if (logins.UserOfDevice(deviceUserId) != userId) {
    throw Denied(fmt::format("{} is not one of the caller's devices", member));
  }
  return deviceUserId;
}

}  // namespace

void AddLinkingFunctions(Functions& functions, Logins& logins) {
  functions.Add("zkl-getfbcuid-live", [&](const std::string& userId, const Json& request) {
    return Json{{"CuId", logins.ShowSocialToken(SocialToken(request), userId)}};
  });
  functions.Add("zkl-transferfbtb-live", [&](const std::string& userId, const Json& request) {
    // Runs for its check alone: a throw here leaves the social token where it was.
    OwnDevice(logins, userId, request, "NewDuId");
    logins.MoveSocialToken(SocialToken(request), userId);
    return Json{{"Success", true}};
  });
  functions.Add("zkl-addorphan-live", [&](const std::string& userId, const Json& request) {
    const std::string orphan = OwnDevice(logins, userId, request, "OrphanDuId");
    logins.ShowSocialToken(SocialToken(request), userId);
    return Json{{"Success", logins.AddOrphan(SocialToken(request), orphan)}};
  });
}

}  // namespace backend

#include "platform/host/scripted_social_network.h"

#include <nlohmann/json.hpp>

namespace host {
namespace {

using Account = ScriptedSocialNetwork::Account;
using nlohmann::json;

json ProfileOf(const Account& account) {
  const json picture = {{"url", account.pictureUrl},
                        {"width", account.pictureSize},
                        {"height", account.pictureSize},
                        {"is_silhouette", account.pictureUrl.empty()}};
  return {{"id", account.id},
          {"token_for_business", account.token},
          {"email", account.email},
          {"first_name", account.firstName},
          {"picture", {{"data", picture}}}};
}

json ListOf(const std::vector<std::string>& ids) {
  json users = json::array();
  for (const std::string& id : ids) users.push_back({{"id", id}});
  return {{"data", users}};
}

}  // namespace

void ScriptedSocialNetwork::Init(std::function<void()> done, std::function<void(bool)> onHideApp) {
  _onHideApp = onHideApp;
  SocialNetwork::Init(std::move(done), std::move(onHideApp));
}

void ScriptedSocialNetwork::LogIn(const std::vector<std::string>& readPermissions, Callback done) {
  ShowDialog();
  if (!failure.empty()) return done({.error = failure});
  if (account) _token = {account->id, readPermissions};
  done({.cancelled = !account});
}

void ScriptedSocialNetwork::GraphGet(const std::string& query, Callback done) {
  if (!failure.empty()) return done({.error = failure});
  if (!_token || !account) return done({.error = "Nobody is logged in"});

  const std::string path = query.substr(0, query.find('?'));
  if (path == "/me") return done({.json = ProfileOf(*account).dump()});
  if (path == "/me/friends") return done({.json = ListOf(account->friendIds).dump()});
  if (path == "/me/invitable_friends") return done({.json = ListOf({}).dump()});
  done({.error = "Unknown path " + path});
}

void ScriptedSocialNetwork::ShareLink(const SharedLink& link, Callback done) {
  ShowDialog();
  if (failure.empty()) sharedLinks.push_back(link);
  done({.error = failure});
}

void ScriptedSocialNetwork::LogAppEvent(const std::string& name, float value,
                                        const EventParameters& parameters) {
  events.push_back({name, value, parameters});
}

void ScriptedSocialNetwork::ShowDialog() {
  if (!_onHideApp) return;
  _onHideApp(false);
  _onHideApp(true);
}

}  // namespace host

/*
 * Runs each callback before the method returns: Init succeeds, while the other operations report
 * Unavailable as an error, not as a cancellation.
 */
#include "platform/host/social_network.h"

namespace host {

void SocialNetwork::Init(std::function<void()> done, std::function<void(bool)> /*onHideApp*/) {
  // Set first, since `done` may ask IsInitialized().
  _initialized = true;
  done();
}

void SocialNetwork::LogIn(const std::vector<std::string>& /*readPermissions*/, Callback done) {
  done({.error = Unavailable});
}

void SocialNetwork::GraphGet(const std::string& /*query*/, Callback done) {
  done({.error = Unavailable});
}

void SocialNetwork::ShareLink(const SharedLink& /*link*/, Callback done) {
  done({.error = Unavailable});
}

}  // namespace host

#pragma once

#include "platform/cloud/client.h"

namespace backend {

/// A store elsewhere, and the backend's own keys for it.
struct OutsideService {
  std::string url;
  std::string region;
  cloud::AccessKeys keys;

  template <class Client>
  Client Connect() const {
    return Client(std::make_shared<cloud::FixedCredentials>(keys), {.url = url, .region = region});
  }
};

}  // namespace backend

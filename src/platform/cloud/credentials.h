#pragma once

#include "platform/base/task.h"
#include "platform/cloud/signature.h"

namespace cloud {

/// Where clients get the keys that they sign with. Any thread.
class Credentials {
 public:
  virtual ~Credentials() = default;

  virtual Task<AccessKeys> GetKeys() = 0;

  /// Tells that a service would not accept these keys.
  virtual void KeysRefused(const AccessKeys&) {}
};

/// Keys that never change, as an operator or a server has.
class FixedCredentials : public Credentials {
 public:
  explicit FixedCredentials(AccessKeys keys) : _keys(std::move(keys)) {}

  Task<AccessKeys> GetKeys() override { return Task<AccessKeys>::Succeeded(_keys); }

 private:
  AccessKeys _keys;
};

}  // namespace cloud

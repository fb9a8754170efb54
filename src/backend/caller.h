#pragma once

#include <string>

namespace backend {

/// Who made a request, as its signature proves.
struct Caller {
  enum class Role {
    Anonymous,  ///< The request was not signed.
    Temporary,  ///< An app that has not logged in, and wants to upload a log.
    User,
    Operator,
  };

  Role role = Role::Anonymous;
  std::string id;  ///< Of a user or a temporary identity, such as "us-east-1:" and a UUID.
};

}  // namespace backend

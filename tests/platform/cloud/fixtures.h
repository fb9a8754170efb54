#pragma once

#include <gmock/gmock.h>

#include "platform/cloud/client.h"
#include "tests/support/loopback_server.h"

namespace cloud {

inline std::shared_ptr<Credentials> TestKeys() {
  return std::make_shared<FixedCredentials>(AccessKeys{"id", "se/cr+et", "session=="});
}

/// A refusal as the database writes it.
inline test::Reply Refused(const std::string& code, const std::string& message = "No.") {
  return test::Reply::Status(
      400, R"({"__type":"com.example.v1#)" + code + R"(","message":")" + message + "\"}");
}

/// The error that the task ends with. Anything else fails the test.
template <class Error, class T>
Error ErrorOf(const Task<T>& task) {
  try {
    task.Get();
  } catch (const Error& error) {
    return error;
  }
  throw std::logic_error("The task succeeded");
}

}  // namespace cloud

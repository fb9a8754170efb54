// What the clients of all services have in common.
//
// Any thread may call a client. A call returns at once, and its task ends on the network's thread,
// within the time-out, even if the client is gone by then. errors.h tells the failures apart.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/cloud/credentials.h"
#include "platform/cloud/errors.h"

namespace cloud {

struct ClientConfig {
  /// The service's base address: https, or http on loopback. One backend serves all services.
  std::string url;
  std::string region = "us-east-1";
  /// For a whole call: the wait for keys, every attempt and the pauses between them.
  std::chrono::milliseconds timeout = std::chrono::seconds(30);
  /// A read is tried again after a passing failure; a write only if it was never sent.
  int maxErrorRetry = 4;
};

/// Added to this machine's clock wherever a request is signed or keys expire. For the process.
void SetClockCorrection(std::chrono::milliseconds correction);
std::chrono::milliseconds ClockCorrection();
std::chrono::sys_seconds CorrectedNow();

/// Whether doing a request twice is the same as doing it once.
enum class Effect { Read, Write };

/// Signs, sends and retries the requests of one service.
class ServiceClient {
 public:
  /// `service` is its name in signatures. Without credentials, requests go unsigned.
  ServiceClient(std::string service, std::shared_ptr<Credentials> credentials, ClientConfig config);

  /// `request.url` is relative to the base address. Succeeds only with a status of 2xx.
  Task<net::Response> Send(net::Request request, Effect effect) const;

  /// Posts JSON to the operation named by `target`, as the database and the identity pool expect.
  Task<net::Response> SendTarget(std::string target, std::string_view contentType,
                                 std::string_view json, Effect effect) const;

 private:
  class Call;

  std::string _service;
  std::shared_ptr<Credentials> _credentials;
  ClientConfig _config;
};

}  // namespace cloud

#pragma once

#include <map>
#include <string>

#include "platform/cloud/client.h"
#include "platform/net/url.h"

namespace cloud {

struct CreatePlatformEndpointRequest {
  std::string platformApplicationArn;
  std::string token;
  std::string customUserData;
};

struct SubscribeRequest {
  std::string topicArn;
  std::string endpoint;
  std::string protocol = "application";
};

/// Such as "Token" and "Enabled".
using EndpointAttributes = std::map<std::string, std::string, std::less<>>;

/// The fan-out of push messages to devices, in the SNS protocol.
class PushClient {
 public:
  PushClient(std::shared_ptr<Credentials> credentials, ClientConfig config);

  /// Gives the endpoint's ARN, which is empty if the answer had none.
  Task<std::string> CreatePlatformEndpoint(const CreatePlatformEndpointRequest& request) const;

  Task<EndpointAttributes> GetEndpointAttributes(const std::string& endpointArn) const;
  Task<> SetEndpointAttributes(const std::string& endpointArn,
                               const EndpointAttributes& attributes) const;

  /// Gives the subscription's ARN, likewise.
  Task<std::string> Subscribe(const SubscribeRequest& request) const;

 private:
  /// Gives the contents of the answer's root element.
  Task<std::string> Call(const std::string& action, net::Parameters parameters,
                         Effect effect) const;

  ServiceClient _client;
};

}  // namespace cloud

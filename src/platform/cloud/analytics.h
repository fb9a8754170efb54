#pragma once

#include <map>
#include <optional>
#include <string>

#include <boost/describe/class.hpp>

#include "platform/cloud/client.h"

namespace cloud {

struct EndpointUser {
  std::string userId;
};
BOOST_DESCRIBE_STRUCT(EndpointUser, (), (userId))

/// The device that events come from.
struct AnalyticsEndpoint {
  std::string address;
  std::string channelType = "CUSTOM";
  EndpointUser user;
};
BOOST_DESCRIBE_STRUCT(AnalyticsEndpoint, (), (address, channelType, user))

/// Timestamps are UTC, as in "2019-03-04T05:06:07.089Z".
struct AnalyticsSession {
  std::string id;
  std::string startTimestamp;
  std::string stopTimestamp;
  int duration = 0;  ///< Milliseconds.
};
BOOST_DESCRIBE_STRUCT(AnalyticsSession, (), (id, startTimestamp, stopTimestamp, duration))

struct AnalyticsEvent {
  std::string eventType;
  std::string timestamp;
  std::map<std::string, std::string> attributes;
  std::map<std::string, double> metrics;  ///< One that is not finite is left out.
  std::optional<AnalyticsSession> session;
};
BOOST_DESCRIBE_STRUCT(AnalyticsEvent, (), (eventType, timestamp, attributes, metrics, session))

struct EventsBatch {
  AnalyticsEndpoint endpoint;
  std::map<std::string, AnalyticsEvent> events;  ///< By an id of the caller's choice.
};
BOOST_DESCRIBE_STRUCT(EventsBatch, (), (endpoint, events))

struct EventsRequest {
  std::map<std::string, EventsBatch> batchItem;  ///< By endpoint id.
};
BOOST_DESCRIBE_STRUCT(EventsRequest, (), (batchItem))

struct UpdateEndpointResponse {
  std::string message;
};
BOOST_DESCRIBE_STRUCT(UpdateEndpointResponse, (), (message))

/// Product analytics, in the Pinpoint protocol.
class AnalyticsClient {
 public:
  AnalyticsClient(std::shared_ptr<Credentials> credentials, ClientConfig config);

  Task<UpdateEndpointResponse> UpdateEndpoint(std::string_view applicationId,
                                              std::string_view endpointId,
                                              const AnalyticsEndpoint& endpoint) const;

  Task<> PutEvents(std::string_view applicationId, EventsRequest request) const;

 private:
  ServiceClient _client;
};

}  // namespace cloud

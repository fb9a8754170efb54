/*
 * Turns analytics records into JSON requests, sends them through the shared ServiceClient and
 * chains the reading of the answer onto the task. Both calls count as writes, so one that may have
 * reached the service is not sent again. An upload of events has two extra steps: unusable metrics
 * are removed before the body is written, and the status of each event is checked after the answer
 * is parsed. A 2xx answer can therefore still end in a ServiceError.
 */
#include "platform/cloud/analytics.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/cloud/answers.h"
#include "platform/net/url.h"

namespace cloud {
namespace {

// The verdict on a single event, separate from the HTTP status of the whole answer.
struct EventResult {
  int statusCode = 0;
  std::string message;
};
BOOST_DESCRIBE_STRUCT(EventResult, (), (statusCode, message))

struct BatchResult {
  std::map<std::string, EventResult> eventsItemResponse;
};
BOOST_DESCRIBE_STRUCT(BatchResult, (), (eventsItemResponse))

struct EventsResponse {
  std::map<std::string, BatchResult> results;
};
BOOST_DESCRIBE_STRUCT(EventsResponse, (), (results))

template <class Record>
net::Request JsonRequest(std::string method, std::string_view applicationId, std::string_view path,
                         const Record& record) {
  // Only the application id is escaped here. `path` goes in as it is, slashes included, so a
  // caller has to escape the variable parts first, as UpdateEndpoint does.
  return {.method = std::move(method),
          .url = fmt::format("/v1/apps/{}/{}", net::PercentEncode(applicationId), path),
          .headers = {{"Content-Type", "application/json"}},
          .body = ToBytes(wire::Dump(wire::ToJson(record)))};
}

/// JSON cannot write them, and one would have the whole event refused.
void DropNonFiniteMetrics(EventsRequest& request) {
  // Only the metric goes; its event is still sent, even with no metrics left.
  for (auto& [endpointId, batch] : request.batchItem) {
    for (auto& [eventId, event] : batch.events) {
      std::erase_if(event.metrics,
                    [](const auto& metric) { return !std::isfinite(metric.second); });
    }
  }
}

/// The service accepts the request as a whole, and may still refuse events in it.
Nothing RequireAllAccepted(const EventsResponse& response) {
  // The maps are walked in the order of their keys, and the first refused event supplies the
  // error; later refusals are not reported. An answer without results passes.
  for (const auto& [endpointId, batch] : response.results) {
    for (const auto& [eventId, result] : batch.eventsItemResponse) {
      if (result.statusCode >= 400) throw ServiceError(result.statusCode, "", result.message);
    }
  }
  return {};
}

}  // namespace

AnalyticsClient::AnalyticsClient(std::shared_ptr<Credentials> credentials, ClientConfig config)
    : _client("mobiletargeting", std::move(credentials), std::move(config)) {}

Task<UpdateEndpointResponse> AnalyticsClient::UpdateEndpoint(
    std::string_view applicationId, std::string_view endpointId,
    const AnalyticsEndpoint& endpoint) const {
  const std::string path = "endpoints/" + net::PercentEncode(endpointId);
  return _client.Send(JsonRequest("PUT", applicationId, path, endpoint), Effect::Write)
      .Then(ReadAnswer<UpdateEndpointResponse>);
}

Task<> AnalyticsClient::PutEvents(std::string_view applicationId, EventsRequest request) const {
  // Has to come before JsonRequest, which writes the body at once. The request is this call's own
  // copy, so the caller's metrics stay as they were.
  DropNonFiniteMetrics(request);
  return _client.Send(JsonRequest("POST", applicationId, "events", request), Effect::Write)
      .Then(ReadAnswer<EventsResponse>)
      .Then(RequireAllAccepted);
}

}  // namespace cloud

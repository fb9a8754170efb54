/*
 * Turns a user's posted events into increments of one counter row for each day and event type; a
 * PUT to an endpoint is acknowledged without being stored. The role is checked first and the body
 * parsed next, so both operations need a user and a JSON body.
 */
#include "backend/analytics.h"

#include "backend/store/refusal.h"
#include "platform/base/text.h"
#include "platform/cloud/analytics.h"

namespace backend {
namespace {

constexpr int Accepted = 202;
constexpr std::size_t MaxEventsInRequest = 100;

void Count(Database& database, const cloud::EventsRequest& request, Time now) {
  std::vector<std::string_view> types;
  for (const auto& [endpointId, batch] : request.batchItem) {
    for (const auto& [eventId, event] : batch.events) types.push_back(event.eventType);
  }
  // Checked before the first update, so an oversized request counts nothing. Exactly 100 events
  // still pass.
  if (types.size() > MaxEventsInRequest) throw TooLarge();

  const std::string time = cloud::FormatSigningTime(std::chrono::floor<std::chrono::seconds>(now));
  // The day is that of the request's arrival, whatever the events say: 20240309T101500Z gives
  // 20240309.
  const AttributeValue day = Text(Split(time, 'T').front());
  for (const std::string_view type : types) {
    database.Update(tables::EventCounts, {{"Day", day}, {"EventType", Text(type)}},
                    {Change::Increment("Count")});
  }
}

}  // namespace

HttpResponse HandleAnalytics(Database& database, const Caller& caller, const HttpRequest& request) {
  if (caller.role != Caller::Role::User) throw Denied("Only a user may send analytics");
  const Json body = request.JsonBody();
  const std::string_view path = request.RawPath();
  if (request.method == "POST" && path.ends_with("/events")) {
    Count(database, cloud::wire::FromJson<cloud::EventsRequest>(body), request.arrival);
    return JsonResponse({{"Results", Json::object()}}, Accepted);
  }
  if (request.method == "PUT" && path.find("/endpoints/") != path.npos) {
    return JsonResponse({{"Message", "Accepted"}}, Accepted);
  }
  throw Invalid("This operation is not supported");
}

}  // namespace backend

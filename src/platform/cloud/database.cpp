/*
 * Maps database operations onto JSON posts. The typed ones go through Ask, which writes the record
 * as JSON, sends it through Post and parses the answer into the response type. GetItem and Query
 * are reads, so they may be retried, and they first have plain names in their projection replaced
 * by placeholders, since DynamoDB rejects its reserved words there. The writes send their request
 * as given. Call uses Post directly and leaves the JSON to its caller.
 */
#include "platform/cloud/database.h"

#include <fmt/ranges.h>

#include "platform/base/text.h"
#include "platform/cloud/answers.h"

namespace cloud {
namespace {

Task<net::Response> Post(const ServiceClient& client, std::string_view operation,
                         std::string_view json, Effect effect) {
  return client.SendTarget(fmt::format("DynamoDB_20120810.{}", operation),
                           "application/x-amz-json-1.0", json, effect);
}

template <class Response, class Request>
Task<Response> Ask(const ServiceClient& client, std::string_view operation, const Request& request,
                   Effect effect) {
  // The dumped text is a temporary passed as a view. That works because SendTarget copies it into
  // the request's body before it returns.
  return Post(client, operation, wire::Dump(wire::ToJson(request)), effect)
      .Then(ReadAnswer<Response>);
}

// Adds `name` under a free placeholder and returns that placeholder.
std::string AddPlaceholder(AttributeNames& names, std::string_view name) {
  for (int number = 0;; ++number) {
    // try_emplace leaves an existing entry alone, so placeholders of the caller survive: if
    // "#Projected0" is taken, the name goes under "#Projected1".
    const auto [entry, isNew] = names.try_emplace(fmt::format("#Projected{}", number), name);
    if (isNew) return entry->first;
  }
}

// "Id, info.level, #n" becomes "#Projected0, info.level, #n", with "#Projected0" standing for "Id"
// in the request's names.
template <class Request>
Request WithProjectionPlaceholders(Request request) {
  std::vector<std::string> projected;
  for (std::string_view path : Split(request.projectionExpression, ',')) {
    path = Trim(path);
    // A '#' marks a placeholder the caller has already defined, and '.' or '[' a path into a
    // value; these stay as written. So does an empty piece, which keeps an empty expression empty.
    const bool isBareName = !path.empty() && path.find_first_of("#.[") == std::string_view::npos;
    projected.push_back(isBareName ? AddPlaceholder(request.expressionAttributeNames, path)
                                   : std::string(path));
  }
  // Assigned only after the loop, because the pieces are views into the old expression.
  request.projectionExpression = fmt::to_string(fmt::join(projected, ", "));
  return request;
}

}  // namespace

DatabaseClient::DatabaseClient(std::shared_ptr<Credentials> credentials, ClientConfig config)
    : _client("dynamodb", std::move(credentials), std::move(config)) {}

Task<GetItemResponse> DatabaseClient::GetItem(GetItemRequest request) const {
  return Ask<GetItemResponse>(_client, "GetItem", WithProjectionPlaceholders(std::move(request)),
                              Effect::Read);
}

Task<QueryResponse> DatabaseClient::Query(QueryRequest request) const {
  return Ask<QueryResponse>(_client, "Query", WithProjectionPlaceholders(std::move(request)),
                            Effect::Read);
}

// This and the two writes below get no placeholders; names in their expressions have to be ready
// for the service.
Task<WriteItemResponse> DatabaseClient::PutItem(const PutItemRequest& request) const {
  return Ask<WriteItemResponse>(_client, "PutItem", request, Effect::Write);
}

Task<WriteItemResponse> DatabaseClient::UpdateItem(const UpdateItemRequest& request) const {
  return Ask<WriteItemResponse>(_client, "UpdateItem", request, Effect::Write);
}

Task<WriteItemResponse> DatabaseClient::DeleteItem(const DeleteItemRequest& request) const {
  return Ask<WriteItemResponse>(_client, "DeleteItem", request, Effect::Write);
}

// The operation can be any, so the caller has to say whether it is a read; Effect::Read allows it
// to be repeated after it was sent.
Task<std::string> DatabaseClient::Call(std::string_view operation, std::string_view json,
                                       Effect effect) const {
  return Post(_client, operation, json, effect).Then([](const net::Response& response) {
    // Copied into a string of its own, so the result does not depend on the response.
    return std::string(response.Text());
  });
}

}  // namespace cloud

/*
 * Sends each operation as a form-encoded POST and picks the wanted text out of the XML answer. The
 * public methods build the parameters and leave the exchange to Call, which insists on the
 * expected root element and passes on its contents. TextOf then reads a single element, and
 * ReadAttributes a list of entries.
 */
#include "platform/cloud/push.h"

#include <fmt/format.h>

#include "platform/cloud/answers.h"
#include "platform/cloud/xml.h"

namespace cloud {
namespace {

// The lambda keeps only a view of the name and runs when the answer arrives, so the name must
// outlive the task, as a string literal does.
auto TextOf(std::string_view element) {
  return
      [element](const std::string& answer) { return xml::FindText(answer, element).value_or(""); };
}

EndpointAttributes ReadAttributes(const std::string& answer) {
  EndpointAttributes attributes;
  for (const std::string_view entry : xml::FindAll(answer, "entry")) {
    // An entry without a key is skipped, one without a value gives an empty text, and the last of
    // several equal keys wins.
    if (const auto key = xml::FindText(entry, "key")) {
      attributes[*key] = xml::FindText(entry, "value").value_or("");
    }
  }
  return attributes;
}

}  // namespace

PushClient::PushClient(std::shared_ptr<Credentials> credentials, ClientConfig config)
    : _client("sns", std::move(credentials), std::move(config)) {}

Task<std::string> PushClient::CreatePlatformEndpoint(
    const CreatePlatformEndpointRequest& request) const {
  const net::Parameters parameters = {{"PlatformApplicationArn", request.platformApplicationArn},
                                      {"Token", request.token},
                                      {"CustomUserData", request.customUserData}};
  return Call("CreatePlatformEndpoint", parameters, Effect::Write).Then(TextOf("EndpointArn"));
}

Task<EndpointAttributes> PushClient::GetEndpointAttributes(const std::string& endpointArn) const {
  return Call("GetEndpointAttributes", {{"EndpointArn", endpointArn}}, Effect::Read)
      .Then(ReadAttributes);
}

Task<> PushClient::SetEndpointAttributes(const std::string& endpointArn,
                                         const EndpointAttributes& attributes) const {
  net::Parameters parameters = {{"EndpointArn", endpointArn}};
  // Numbers start at 1 and rise once per pair, as a key and its value are matched by number:
  // "Enabled" and "Token" become Attributes.entry.1 and Attributes.entry.2, each with ".key" and
  // ".value".
  for (int number = 1; const auto& [key, value] : attributes) {
    const std::string entry = fmt::format("Attributes.entry.{}", number++);
    parameters.emplace_back(entry + ".key", key);
    parameters.emplace_back(entry + ".value", value);
  }
  // The contents are dropped, but an answer without the right root still faults the task.
  return Call("SetEndpointAttributes", parameters, Effect::Write).Then([](const std::string&) {
    return Nothing{};
  });
}

Task<std::string> PushClient::Subscribe(const SubscribeRequest& request) const {
  const net::Parameters parameters = {{"TopicArn", request.topicArn},
                                      {"Protocol", request.protocol},
                                      {"Endpoint", request.endpoint}};
  return Call("Subscribe", parameters, Effect::Write).Then(TextOf("SubscriptionArn"));
}

Task<std::string> PushClient::Call(const std::string& action, net::Parameters parameters,
                                   Effect effect) const {
  parameters.insert(parameters.begin(), {{"Action", action}, {"Version", "2010-03-31"}});
  net::Request request{
      .method = "POST",
      .url = "/",
      .headers = {{"Content-Type", "application/x-www-form-urlencoded; charset=utf-8"}},
      .body = ToBytes(net::FormatQuery(parameters))};
  return _client.Send(std::move(request), effect).Then([action](const net::Response& response) {
    // The root is named after the action: "Subscribe" must be answered by "SubscribeResponse".
    const auto roots = xml::FindAll(response.Text(), action + "Response");
    if (roots.empty()) throw MalformedAnswer(response);
    // Copied, because the response is only lent to this callback.
    return std::string(roots.front());
  });
}

}  // namespace cloud

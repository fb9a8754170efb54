/*
 * Keeps push endpoints and their waiting messages in two database tables. Handle parses a form,
 * checks the caller's role and passes the form to the method for its action, whose elements it
 * wraps in XML. Send and Publish find endpoints by user or by topic and give each to Enqueue,
 * which numbers the message with the endpoint's own counter. Receive reads that queue and removes
 * each entry before handing it out. The object itself holds no state but the database reference,
 * so threads meet only in the database.
 */
#include "backend/push.h"

#include <fmt/format.h>

#include "backend/seal.h"
#include "backend/store/refusal.h"
#include "platform/base/crypto.h"
#include "platform/base/text.h"
#include "platform/cloud/xml.h"
#include "platform/net/url.h"

namespace backend {
namespace {

namespace wire = cloud::wire;
using cloud::xml::TextElement;

constexpr std::int64_t MaxQueueLength = 50;
constexpr std::size_t IdDigits = 32;

Item EndpointKey(std::string_view userId, std::string_view arn) {
  return {{"UserId", Text(userId)}, {"EndpointArn", Text(arn)}};
}

}  // namespace

/// The fields of a request's body.
class Push::Form {
 public:
  explicit Form(std::string_view body) {
    const std::optional<net::Parameters> fields = net::ParseQuery(body);
    if (!fields) throw Invalid("The form is malformed");
    for (const auto& [name, value] : *fields) {
      // The database holds only UTF-8, which is what survives a trip through JSON.
      if (wire::Parse(wire::Dump(value)) != value) throw Invalid("The form is not UTF-8");
      // Should a name come twice, the last value stays.
      _fields[name] = value;
    }
  }

  std::string Optional(const std::string& name) const {
    const auto field = _fields.find(name);
    return field == _fields.end() ? "" : field->second;
  }

  // An empty value counts as missing, since Optional gives the same empty text for both.
  std::string Required(const std::string& name) const {
    std::string value = Optional(name);
    if (value.empty()) throw Invalid(name + " is missing");
    return value;
  }

 private:
  std::map<std::string, std::string> _fields;
};

void Push::Send(const std::string& userId, const PushMessage& message) {
  for (const Item& endpoint : _database.ReadAll({tables::PushEndpoints, "", Text(userId)})) {
    Enqueue(endpoint, message);
  }
}

Json Push::Receive(const std::string& userId, const Json& request) {
  const std::string arn = TextMember(request, "EndpointArn");
  // Called for its refusal: the queue is keyed by the endpoint alone, so nothing later in this
  // method ties the messages to the user.
  OwnEndpoint(userId, arn);
  Json messages = Json::array();
  for (const Item& entry : _database.ReadAll({tables::PushQueue, "", Text(arn)})) {
    // Two polls may read the same entry, but only the one whose delete removed it passes the
    // message on. A message is therefore gone once taken, even if the answer does not arrive.
    if (Dequeue(entry)) messages.push_back(wire::Parse(TextOf(entry, "Message")));
  }
  return {{"Messages", messages}};
}

HttpResponse Push::Handle(const Caller& caller, const HttpRequest& request) {
  const Form form(request.SmallBody());
  const std::string action = form.Required("Action");
  // Publish needs the operator and every other action a user, so an operator who sends an unknown
  // action is denied before the action is looked at.
  if (caller.role != (action == "Publish" ? Caller::Role::Operator : Caller::Role::User)) {
    throw Denied("You are not authorized to do this");
  }
  // Runs only after the action has matched a known name, so no other text from the form becomes an
  // element name. Subscribe gives SubscribeResult within SubscribeResponse.
  const auto answer = [&](const std::string& result) {
    return XmlResponse(action + "Response",
                       fmt::format("<{0}Result>{1}</{0}Result>", action, result));
  };
  if (action == "CreatePlatformEndpoint") return answer(CreateEndpoint(caller.id, form));
  if (action == "GetEndpointAttributes") return answer(GetAttributes(caller.id, form));
  if (action == "SetEndpointAttributes") return answer(SetAttributes(caller.id, form));
  if (action == "Subscribe") return answer(Subscribe(caller.id, form));
  if (action == "Publish") return answer(Publish(form));
  throw Invalid("This action is not supported");
}

std::string Push::CreateEndpoint(const std::string& userId, const Form& form) {
  // The same token gives the same endpoint again, and no two users share one.
  const std::string token = form.Required("Token");
  const std::string arn = "arn:aws:sns:us-east-1:000000000000:endpoint/quorvel/" +
                          ToHex(Sha256(AsBytes(userId + token))).substr(0, IdDigits);
  // An update rather than a put: registering the same token again enables the endpoint and leaves
  // its Topic and its Sent counter alone.
  _database.Update(tables::PushEndpoints, EndpointKey(userId, arn),
                   {Change::Set("Token", Text(token)), Change::Set("Enabled", Text("true"))});
  return TextElement("EndpointArn", arn);
}

std::string Push::GetAttributes(const std::string& userId, const Form& form) {
  const Item endpoint = OwnEndpoint(userId, form.Required("EndpointArn"));
  std::string entries;
  for (const std::string_view name : {"Token", "Enabled"}) {
    entries += fmt::format("<entry>{}{}</entry>", TextElement("key", name),
                           TextElement("value", TextOf(endpoint, name)));
  }
  return fmt::format("<Attributes>{}</Attributes>", entries);
}

std::string Push::SetAttributes(const std::string& userId, const Form& form) {
  const std::string arn = form.Required("EndpointArn");
  // Must come before the update, which would make a row for an unknown endpoint, just as
  // CreateEndpoint has it do.
  OwnEndpoint(userId, arn);
  std::vector<Change> changes;
  for (const std::string entry : {"Attributes.entry.1", "Attributes.entry.2"}) {
    const std::string name = form.Optional(entry + ".key");
    // One entry is enough, but the first must be there: an empty first key goes on to the check
    // below and is refused, while an empty second key ends the loop.
    if (name.empty() && !changes.empty()) break;
    if (name != "Token" && name != "Enabled") throw Invalid("Only Token and Enabled can be set");
    changes.push_back(Change::Set(name, Text(form.Required(entry + ".value"))));
  }
  _database.Update(tables::PushEndpoints, EndpointKey(userId, arn), std::move(changes));
  return "";
}

std::string Push::Subscribe(const std::string& userId, const Form& form) {
  const std::string arn = form.Required("Endpoint");
  const std::string topic = form.Required("TopicArn");
  OwnEndpoint(userId, arn);
  // An endpoint has one Topic attribute, so a new subscription replaces the former one.
  _database.Update(tables::PushEndpoints, EndpointKey(userId, arn),
                   {Change::Set("Topic", Text(topic))});
  // The part of the endpoint after its last slash is added to the topic: topic T and an endpoint
  // ending in /ab12 give T:ab12.
  return TextElement("SubscriptionArn", fmt::format("{}:{}", topic, Split(arn, '/').back()));
}

std::string Push::Publish(const Form& form) {
  const PushMessage message{form.Optional("Subject"), form.Required("Message")};
  // All required fields are read before the first message is queued, so a refused form queues
  // nothing.
  const Query subscribers{tables::PushEndpoints, "Topic-index", Text(form.Required("TopicArn"))};
  for (const Item& endpoint : _database.ReadAll(subscribers)) Enqueue(endpoint, message);
  return TextElement("MessageId", RandomHex(IdDigits));
}

Item Push::OwnEndpoint(const std::string& userId, const std::string& arn) {
  Item endpoint = _database.Get(tables::PushEndpoints, EndpointKey(userId, arn));
  if (endpoint.empty()) throw Refusal(404, "NotFound", "Endpoint does not exist");
  return endpoint;
}

void Push::Enqueue(const Item& endpoint, const PushMessage& message) {
  // SetAttributes stores the client's text as it came, so True counts as well as true, and
  // anything else turns the endpoint off.
  if (ToLowerAscii(TextOf(endpoint, "Enabled")) != "true") return;
  const std::string arn = TextOf(endpoint, "EndpointArn");
  // The database does the counting and returns the new value, so messages queued at the same time
  // get different numbers and do not overwrite each other.
  const Written counted =
      _database.Update(tables::PushEndpoints, EndpointKey(TextOf(endpoint, "UserId"), arn),
                       {Change::Increment("Sent")});
  const std::int64_t sequence = IntegerOf(counted.after, "Sent");
  const auto entry = [&](std::int64_t number) -> Item {
    return {{"EndpointArn", Text(arn)}, {"Sequence", AttributeValue::Number(number)}};
  };
  _database.Update(tables::PushQueue, entry(sequence),
                   {Change::Set("Message", Text(wire::Dump(wire::ToJson(message))))});
  // Number 51 removes number 1, and 52 removes 2. One removal for each message is enough because
  // the numbers have no gaps; if a poll has already taken the entry, the delete finds nothing.
  if (sequence > MaxQueueLength) Dequeue(entry(sequence - MaxQueueLength));
}

bool Push::Dequeue(const Item& entry) {
  // KeyOf takes just the key attributes, so both a whole row from Receive and the bare key from
  // Enqueue will do.
  const Table& queue = TableNamed(tables::PushQueue);
  return !_database.Delete(queue.name, KeyOf(entry, queue, queue.key)).before.empty();
}

}  // namespace backend

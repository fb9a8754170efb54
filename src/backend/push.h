// Push messages. A device registers an endpoint in the SNS protocol; messages wait in the
// endpoint's queue until the app polls for them.
#pragma once

#include <map>

#include "backend/functions.h"
#include "backend/store/database.h"

namespace backend {

struct PushMessage {
  std::string title;
  std::string body;
  std::map<std::string, std::string> data;  ///< For the app, such as "NotifyCat".
};
BOOST_DESCRIBE_STRUCT(PushMessage, (), (title, body, data))

/// Any thread.
class Push {
 public:
  explicit Push(Database& database) : _database(database) {}

  /// Queues the message for each of the user's enabled endpoints. A full queue drops its oldest.
  void Send(const std::string& userId, const PushMessage& message);

  /// The function "receive-pushes": {"EndpointArn"} gives {"Messages"}, oldest first, each once.
  Json Receive(const std::string& userId, const Json& request);

  /// A user's calls about their own endpoints, and the operator's Publish to a topic.
  HttpResponse Handle(const Caller& caller, const HttpRequest& request);

 private:
  class Form;

  // Each gives the elements of its result.
  std::string CreateEndpoint(const std::string& userId, const Form& form);
  std::string GetAttributes(const std::string& userId, const Form& form);
  std::string SetAttributes(const std::string& userId, const Form& form);
  std::string Subscribe(const std::string& userId, const Form& form);
  std::string Publish(const Form& form);

  /// Throws a Refusal when the user has no such endpoint.
  Item OwnEndpoint(const std::string& userId, const std::string& arn);
  void Enqueue(const Item& endpoint, const PushMessage& message);
  /// Whether this call was the one that removed it.
  bool Dequeue(const Item& entry);

  Database& _database;
};

}  // namespace backend

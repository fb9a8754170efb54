// Push messages. They wait in the backend's queue, are fetched every few seconds (the setting
// push.poll_seconds), and appear as desktop notifications. Main thread only.
#pragma once

#include <map>
#include <string>

#include "platform/engine/routine.h"
#include "platform/engine/signal.h"

namespace cloud {
class FunctionsClient;
}

namespace mobile {

struct Message {
  std::string Title;
  std::string Body;
  std::map<std::string, std::string> Data;  ///< For the app, such as "PresentQuor".
};

class Messaging {
 public:
  /// Calls back in a later frame with this install's name for push messages.
  void RequestToken(std::function<void(const std::string& token)> fnGotToken);

  /// From now on fetches the messages of this endpoint, and no longer those of another.
  void Watch(const cloud::FunctionsClient& functions, std::string endpointArn);
  void StopWatching();

  /// A message reaches the app when the user clicks its notification.
  engine::Signal<const Message&> onMessage;

 private:
  engine::RoutineHandle _polling;
};

}  // namespace mobile

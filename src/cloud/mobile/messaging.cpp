/*
 * Fetches waiting messages from the backend in a routine and turns them into desktop
 * notifications. Watch starts the routine, which sends a request, leaves its answer to a callback
 * of its own, and waits before it sends the next. A message reaches onMessage only through a click
 * on its notification.
 */
#include "cloud/mobile/messaging.h"

#include <algorithm>

#include "cloud/mobile/services.h"
#include "core/checksum.h"
#include "core/lambda_delay.h"
#include "platform/cloud/functions.h"
#include "platform/engine/time.h"
#include "platform/host/desktop.h"
#include "platform/host/profile.h"

namespace mobile {

BOOST_DESCRIBE_STRUCT(Message, (), (Title, Body, Data))

namespace {

constexpr char TokenKey[] = "PushToken";
constexpr char ReceiveFunction[] = "receive-pushes";
constexpr double DefaultPollSeconds = 15;
/// After a long absence, only the newest messages are worth the user's attention.
constexpr std::size_t MaxShownAtOnce = 5;

struct ReceiveRequest {
  std::string EndpointArn;
};
BOOST_DESCRIBE_STRUCT(ReceiveRequest, (), (EndpointArn))

struct ReceiveResponse {
  std::vector<Message> Messages;
};
BOOST_DESCRIBE_STRUCT(ReceiveResponse, (), (Messages))

/// None after a failure: being offline is ordinary, and the next poll tries again.
std::vector<Message> MessagesOf(const Task<cloud::InvokeResponse>& answer) {
  try {
    // An answer that failed, or a payload that does not parse, throws here and ends in the handler
    // below.
    return QV::Storage::JsonToObject<ReceiveResponse>(answer.Get().payload).value().Messages;
  } catch (const std::exception&) {
    return {};
  }
}

void Show(const std::vector<Message>& messages) {
  const std::size_t shown = std::min(messages.size(), MaxShownAtOnce);
  // With 8 messages the last 5 are shown and the first 3 dropped for good. The minimum above
  // matters, since last() must not ask for more than there are.
  for (const Message& message : std::span(messages).last(shown)) {
    // Holds a copy of the message, because the click may come long after the list is gone.
    const auto deliver = [message] { Services::Current().messaging.onMessage(message); };
    host::CurrentDesktop().Notify({message.Title, message.Body, deliver});
  }
}

// Takes its arguments by value: they must live in the coroutine, which goes on after Watch has
// returned.
engine::Routine Poll(cloud::FunctionsClient functions, std::string request) {
  // Read once, so a changed setting takes effect at the next Watch.
  const double pause = host::CurrentSettings().Number("push.poll_seconds", DefaultPollSeconds);
  for (;;) {
    const Task<cloud::InvokeResponse> answer = functions.Invoke(ReceiveFunction, request);
    // The backend hands a message over only once, so it is shown even if the polling has stopped.
    QV::LambdaDelay::UntilIsDone(answer, [answer] { Show(MessagesOf(answer)); });
    double waited = 0;
    // Waits for both the pause and the answer, so one routine never has two requests under way:
    // with a pause of 15 seconds and an answer after 20, the next request goes out after 20. At
    // least one frame passes even if the pause is 0.
    do {
      co_await engine::NextFrame();
      waited += engine::Time::UnscaledDelta();
    } while (waited < pause || !answer.IsDone());
  }
}

}  // namespace

void Messaging::Watch(const cloud::FunctionsClient& functions, std::string endpointArn) {
  StopWatching();
  const std::string request = QV::Storage::ObjectToJson(ReceiveRequest{std::move(endpointArn)});
  _polling = engine::StartRoutine(Poll(functions, request));
}

void Messaging::StopWatching() { _polling.Stop(); }

// The token is made up at the first call and kept in the preferences, so later calls give the same
// one.
void Messaging::RequestToken(std::function<void(const std::string& token)> fnGotToken) {
  if (host::Prefs().GetString(TokenKey).empty()) {
    host::Prefs().SetString(TokenKey, QV::Storage::GenerateGuid());
  }
  QV::LambdaDelay::Frames(1, std::bind_front(fnGotToken, host::Prefs().GetString(TokenKey)));
}

}  // namespace mobile

/*
 * Runs DatabaseClient against a loopback server with scripted replies, and counts the requests
 * that arrived to tell a repeat from a refusal. A read is repeated after a failure that may pass,
 * while a write is tried again only when its request cannot have left. Calls return tasks, and
 * Get() waits for the result or throws the failure. ScriptedKeys lets a test act at the moment an
 * attempt asks for its keys, before the request is sent.
 */
#include "platform/cloud/database.h"
#include "tests/platform/cloud/fixtures.h"

namespace cloud {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;
using test::Reply;
using testing::SizeIs;

// After each of these a later attempt may do better. The read test plays all three before a
// success; the write test takes them one at a time.
const std::vector<Reply> PassingFailures = {Reply::Drop(), Reply::Status(503),
                                            Refused("ThrottlingException")};

/// Asks `get` for the keys of each attempt.
class ScriptedKeys : public Credentials {
 public:
  explicit ScriptedKeys(std::function<Task<AccessKeys>()> get) : _get(std::move(get)) {}
  Task<AccessKeys> GetKeys() override { return _get(); }

 private:
  std::function<Task<AccessKeys>()> _get;
};

TEST(Retry, AReadOutlastsPassingFailuresAndItsClient) {
  std::vector replies = PassingFailures;
  replies.push_back(Reply::Ok(R"({"Item":{"a":{"N":"1"}}})"));
  const LoopbackServer server(replies);
  // The client is a temporary that dies at the end of this statement, before Get() is called, so
  // the task must keep alive whatever its later attempts use.
  const auto read = DatabaseClient(TestKeys(), {server.Url()}).GetItem({});
  EXPECT_EQ(read.Get().item.at("a").Integer(), 1);
}

TEST(Retry, AReadStopsAtItsLimitOrAtALastingRefusal) {
  const LoopbackServer server({Refused("ValidationException"), Reply::Status(500)});
  const DatabaseClient database(TestKeys(), {.url = server.Url(), .maxErrorRetry = 2});
  EXPECT_EQ(ErrorOf<ServiceError>(database.Query({})).code, "ValidationException");
  EXPECT_EQ(ErrorOf<ServiceError>(database.Query({})).status, 500);
  // The lasting refusal takes one request. The 500 takes the first attempt and two retries, so 1 +
  // 3 = 4 arrive.
  EXPECT_THAT(server.Requests(), SizeIs(1 + 3));
}

TEST(Retry, AWriteThatMayHaveArrivedIsNeverRepeated) {
  for (const Reply& failure : PassingFailures) {
    const LoopbackServer server({failure, Reply::Ok("{}")});
    EXPECT_ANY_THROW(DatabaseClient(TestKeys(), {server.Url()}).UpdateItem({}).Get());
    // The second scripted reply would let a repeat succeed, so the single request shows that none
    // was made.
    EXPECT_THAT(server.Requests(), SizeIs(1));
  }
}

TEST(Retry, AWriteThatNeverLeftIsSentWhenTheServerReturns) {
  LoopbackServer server;
  // Keys are asked for on each attempt, so this counter counts attempts. The first two find nobody
  // serving; the third starts the server before it returns the keys, and its request is the first
  // that can arrive.
  const auto keys = std::make_shared<ScriptedKeys>([&server, attempt = 0]() mutable {
    if (++attempt == 3) server.Serve([](const test::Received&) { return Reply::Ok("{}"); });
    return TestKeys()->GetKeys();
  });
  EXPECT_NO_THROW(DatabaseClient(keys, {server.Url()}).UpdateItem({}).Get());
  EXPECT_THAT(server.Requests(), SizeIs(1));
}

TEST(Retry, TheTimeOutBoundsTheWholeCall) {
  const LoopbackServer hung({Reply::Hang()});
  const LoopbackServer stopped;
  // One server leaves the request unanswered, the other does not serve at all. With a million
  // retries allowed, the 100 ms must cover all attempts together.
  for (const std::string& url : {hung.Url(), stopped.Url()}) {
    const DatabaseClient database(TestKeys(),
                                  {.url = url, .timeout = 100ms, .maxErrorRetry = 1'000'000});
    EXPECT_THROW(database.GetItem({}).Get(), net::NetworkError);
  }
}

TEST(Retry, AWriteThatGaveUpOnItsKeysIsNotSentWhenTheyCome) {
  const LoopbackServer server({Reply::Ok("{}")});
  const Promise<AccessKeys> late;
  const auto keys = std::make_shared<ScriptedKeys>([late] { return late.GetTask(); });
  const DatabaseClient hasty(keys, {.url = server.Url(), .timeout = 20ms});
  EXPECT_TRUE(ErrorOf<net::NetworkError>(hasty.UpdateItem({})).timedOut);

  late.Succeed({"id", "secret"});
  // This read uses the same late keys and gives a write that was still waiting for them the chance
  // to go out. The one request counted is the read's own.
  DatabaseClient(keys, {server.Url()}).GetItem({}).Get();
  EXPECT_THAT(server.Requests(), SizeIs(1));
}

TEST(Client, KeysAreNotSentInTheClear) {
  const DatabaseClient database(TestKeys(), {"http://backend.invalid"});
  // Names under .invalid never resolve, so a failed lookup would throw too; the word https in the
  // message tells the refusal apart.
  EXPECT_THAT(ErrorOf<net::NetworkError>(database.GetItem({})).what(), testing::HasSubstr("https"));
}

TEST(Client, TheClockCorrectionMendsAnExpiredSignature) {
  // The server's clock runs 24 h ahead and allows less than 15 min of difference. An uncorrected
  // request looks a day old; with a correction of 24 h its age is close to zero.
  const LoopbackServer dayAhead([](const test::Received& request) {
    const auto age = std::chrono::system_clock::now() + 24h -
                     ParseSigningTime(request.Header("X-Amz-Date")).value();
    return abs(age) < 15min ? Reply::Ok("{}") : Refused("InvalidSignatureException");
  });
  const DatabaseClient database(TestKeys(), {dayAhead.Url()});
  EXPECT_THROW(database.GetItem({}).Get(), SignatureError);
  SetClockCorrection(24h);
  EXPECT_NO_THROW(database.GetItem({}).Get());
  // The correction is not tied to this client, so it is put back for the tests that follow.
  SetClockCorrection(0h);
}

}  // namespace
}  // namespace cloud

// What the clients send, and how they read what comes back.
#include <cmath>

#include <fmt/format.h>

#include "platform/base/files.h"
#include "platform/base/text.h"
#include "platform/cloud/analytics.h"
#include "platform/cloud/database.h"
#include "platform/cloud/functions.h"
#include "platform/cloud/push.h"
#include "platform/cloud/storage.h"
#include "platform/cloud/wire_json.h"
#include "tests/platform/cloud/fixtures.h"
#include "tests/support/temp_folder.h"

namespace cloud {
namespace {

using test::Reply;
using testing::HasSubstr;
using Value = AttributeValue;

// One value of each type, with edge cases: an integer whose neighbours a double cannot tell apart,
// the bytes 0 and 255, an empty text in a set, and a default value and an empty map inside a list.
const Item EveryType = {{"n", Value::Number(std::numeric_limits<std::int64_t>::min())},
                        {"b", Value::Binary({0, 255})},
                        {"flag", Value::Flag(false)},
                        {"ss", Value::TextSet({"a", ""})},
                        {"ns", Value::NumberSet({"1"})},
                        {"bs", Value::BinarySet({{1}})},
                        {"l", Value::List({Value(), Value::Map({})})}};

class Protocol : public testing::Test {
 protected:
  void Answer(const Reply& reply) {
    // Captures the reply by value, as the argument may be a temporary that is gone when a request
    // arrives. Every request gets this same reply until the next Answer.
    server.Serve([reply](const test::Received&) { return reply; });
  }

  /// Makes the calls that compare_requests.py lists, and gives how each ended.
  std::vector<TaskStatus> CallEverything() {
    std::vector<TaskStatus> outcomes;
    // Waits without calling Get, so a failed call is recorded and does not end the run. Finishing
    // each call before the next starts also keeps the requests in a fixed order.
    const auto await = [&](const auto& task) {
      task.Wait();
      outcomes.push_back(task.Status());
    };
    const Item key = {{"Id", Value::Text("é")}};
    await(database.GetItem({"Users", key, "Name,#Projected0 , Count", {{"#Projected0", "Taken"}}}));
    await(database.PutItem({"Users", EveryType, "attribute_not_exists(#I)", {{"#I", "Id"}}}));
    await(database.UpdateItem({.tableName = "Users",
                               .key = key,
                               .updateExpression = "SET n = n + :one",
                               .expressionAttributeValues = {{":one", Value::Number(1)}},
                               .returnValues = "UPDATED_OLD"}));
    await(database.DeleteItem({"Users", key}));
    await(database.Query({.tableName = "Users",
                          .indexName = "ByRank",
                          .keyConditionExpression = "k = :k",
                          .projectionExpression = "Name",
                          .select = "SPECIFIC_ATTRIBUTES",
                          .exclusiveStartKey = key,
                          .limit = 50,
                          .scanIndexForward = false,
                          .returnConsumedCapacity = "TOTAL"}));

    // Blanks, a plus sign, a non-ASCII letter, a double slash and a tilde are places where
    // escaping rules differ. The path sent and the path signed must agree on each of them.
    const std::string object = "us-east-1:a/b c+é//~.jpg";
    await(storage.PutObject({"photos", object, ToBytes("pixels"), CannedAcl::PublicRead}));
    await(storage.GetObject({"photos", object, "\"tag\""}));
    await(storage.DeleteObject("photos", object));
    await(storage.DeleteObjects("photos", {"a<&>"}));
    await(storage.CreateBucket("photos"));

    await(functions.Invoke("tuner:live", R"({"a":null})"));

    await(push.CreatePlatformEndpoint({"arn:app", "t+/=&", "me"}));
    await(push.GetEndpointAttributes("arn:e"));
    await(push.SetEndpointAttributes("arn:e", {{"Enabled", "true"}, {"Token", "t"}}));
    await(push.Subscribe({"arn:t", "arn:e"}));

    const AnalyticsEndpoint endpoint{.address = "did", .user = {"me"}};
    // JSON has no notation for NAN, so the second metric tests how the client copes with a value
    // it cannot write.
    const AnalyticsEvent event{
        "Like", "now", {{"a", "b"}}, {{"m", 0.5}, {"lost", NAN}}, AnalyticsSession{"s", "then"}};
    await(analytics.UpdateEndpoint("app", "e 1", endpoint));
    await(analytics.PutEvents("app", {{{"0", {endpoint, {{"0", event}}}}}}));
    return outcomes;
  }

  test::LoopbackServer server;
  ClientConfig config{.url = server.Url("/"), .region = "eu-west-1"};
  DatabaseClient database{TestKeys(), config};
  StorageClient storage{TestKeys(), config};
  FunctionsClient functions{TestKeys(), config};
  PushClient push{TestKeys(), config};
  AnalyticsClient analytics{TestKeys(), config};
};

TEST_F(Protocol, RequestsAndSignaturesAreThoseOfAnotherLibrary) {
  // The calls need not succeed with this empty reply. Only the requests that reached the server
  // matter, so the outcomes are ignored.
  Answer(Reply::Ok(""));
  CallEverything();

  wire::Json recorded;
  for (const test::Received& request : server.Requests()) {
    recorded.push_back(
        {{"method", request.method}, {"target", request.target}, {"body", request.body}});
    for (const auto& [name, value] : request.headers) {
      // Lower case makes the record independent of how a client spells header names.
      recorded.back()["headers"][ToLowerAscii(name)] = value;
    }
  }
  const test::TempFolder folder;
  const Path file = folder / "requests.json";
  ReplaceFile(file, AsBytes(recorded.dump()));
  // An exit status of 0 means that the script accepted the requests. The folder has to exist until
  // it has finished, and the quotes keep a path with blanks in one piece.
  EXPECT_EQ(std::system(fmt::format("{} '{}'", COMPARE_REQUESTS, file.string()).c_str()), 0);
}

TEST_F(Protocol, RubbishIsNeverTakenForSuccess) {
  // A web page with status 200, JSON that breaks off, nesting deep enough to exhaust a recursive
  // parser, a bare redirect, and an error body that is not valid UTF-8. Each call must end as
  // faulted, even those whose result holds no data.
  for (const Reply& rubbish : {Reply::Ok("<html>Sign in to this hotspot</html>"), Reply::Ok("[1"),
                               Reply::Ok(std::string(100'000, '[')), Reply::Status(302),
                               Reply::Status(400, "{\"__type\":[\xff")}) {
    Answer(rubbish);
    EXPECT_THAT(CallEverything(), testing::Each(TaskStatus::Faulted))
        << rubbish.bytes.substr(0, 80);
  }
}

TEST_F(Protocol, ItemsComeBackExactlyAndTheLastPageHasAnEmptyKey) {
  // Written by the client's own code and read back below, so the comparison covers both
  // directions.
  const std::string item = wire::Dump(wire::ToJson(EveryType));
  // "Newer" is a field that the response type does not know. Replies may carry such fields, while
  // the strict reading of requests further down refuses them.
  Answer(Reply::Ok(fmt::format(
      R"({{"Items":[{}],"Count":1,"Newer":1,"LastEvaluatedKey":{{"Id":{{"S":"a"}}}}}})", item)));
  const QueryResponse page = database.Query({}).Get();
  EXPECT_EQ(page.items, std::vector{EveryType});
  EXPECT_EQ(page.lastEvaluatedKey, Item({{"Id", Value::Text("a")}}));

  // A missing key becomes an empty one, which tells a caller that pages through results to stop.
  Answer(Reply::Ok(R"({"Items":[],"Count":0})"));
  EXPECT_TRUE(database.Query({}).Get().lastEvaluatedKey.empty());
}

TEST_F(Protocol, MalformedValuesAreRefused) {
  // A value is an object with exactly one known type tag. Numbers travel as text, so {"N":1} is
  // refused, and NULL may only be true.
  for (const char* value :
       {"1", "{}", R"({"S":1})", R"({"N":1})", R"({"S":"a","N":"1"})", R"({"B":"*"})",
        R"({"SS":[null]})", R"({"NULL":false})", R"({"X":""})"}) {
    EXPECT_THROW(wire::FromJson<Value>(wire::Parse(value)), wire::FormatError) << value;
  }
  // The brackets balance, so the depth is what gets refused and not the syntax.
  EXPECT_THROW(wire::Parse(std::string(100'000, '[') + std::string(100'000, ']')),
               wire::FormatError);
  // 4294967297 is 2^32 + 1 and would become 1 if it were cut to 32 bits.
  for (const char* request : {R"({"Limit":4294967297})", R"({"FilterExpression":"a"})"}) {
    EXPECT_THROW(wire::FromJson<QueryRequest>(wire::Parse(request), wire::Unknown::Refuse),
                 wire::FormatError);
  }
}

TEST_F(Protocol, RefusalsAreToldApart) {
  Answer(Refused("ConditionalCheckFailedException"));
  EXPECT_THROW(database.PutItem({}).Get(), ConditionalCheckFailedError);

  // The escaped line break reaches the client as a real one. The error text ends before it, so the
  // session token on the next line does not get into messages or logs.
  Answer(Refused("InvalidSignatureException", "Signature expired\\nx-amz-security-token:session"));
  EXPECT_THAT(ErrorOf<SignatureError>(database.GetItem({})).what(),
              testing::AllOf(HasSubstr("signature"), testing::EndsWith("Signature expired")));

  // Storage reports errors in XML, and a clock that is off counts as a signature problem there as
  // well.
  Answer(Reply::Status(403, "<Error><Code>RequestTimeTooSkewed</Code></Error>"));
  EXPECT_THROW(storage.GetObject({"b", "k"}).Get(), SignatureError);

  Answer(Reply::Status(304));
  EXPECT_THROW(storage.GetObject({"b", "k", "\"tag\""}).Get(), NotModifiedError);

  // The header names the error type, and the part from the colon on is cut off. The body spells
  // its key "Message" here, whereas the database replies above use "message".
  Answer(Reply::Status(404, R"({"Message":"None"})", {{"x-amzn-ErrorType", "NotFound:http://a"}}));
  EXPECT_STREQ(ErrorOf<ServiceError>(functions.Invoke("f", "")).what(), "NotFound: None");
}

TEST_F(Protocol, FailuresInsideASuccessAreNoticed) {
  // The status is 200 in all three cases, so the client has to look for the failure in the body or
  // in a header.
  Answer(Reply::Ok("<DeleteResult><Error><Code>AccessDenied</Code></Error></DeleteResult>"));
  EXPECT_EQ(ErrorOf<ServiceError>(storage.DeleteObjects("b", {"k"})).code, "AccessDenied");

  Answer(Reply::Ok(R"({"Results":{"0":{"EventsItemResponse":{"0":{"StatusCode":400}}}}})"));
  EXPECT_THROW(analytics.PutEvents("app", {}).Get(), ServiceError);

  // The service did its part and the function itself failed, so the call returns normally and the
  // caller has to check functionError.
  Answer(Reply::Ok(R"({"errorMessage":"Oh"})", {{"X-Amz-Function-Error", "Unhandled"}}));
  EXPECT_EQ(functions.Invoke("f", "{}").Get().functionError, "Unhandled");
}

TEST_F(Protocol, ObjectsAndEndpointsAreRead) {
  Answer(Reply::Ok("pixels", {{"etag", "\"tag\""}}));
  const GetObjectResponse object = storage.GetObject({"b", "k"}).Get();
  EXPECT_EQ(AsText(object.body), "pixels");
  EXPECT_EQ(object.etag, "\"tag\"");

  // Owning the bucket already counts as success, so the call can be repeated.
  Answer(Reply::Status(409, "<Error><Code>BucketAlreadyOwnedByYou</Code></Error>"));
  EXPECT_NO_THROW(storage.CreateBucket("b").Get());

  // Entities are decoded once: "&amp;lt;" becomes "&lt;" and not "<". Hexadecimal and decimal
  // references both work, a lone ampersand stays as it is, and a self-closed value is an empty
  // text.
  Answer(Reply::Ok(R"(<GetEndpointAttributesResponse xmlns="x"><Attributes>
      <entry><key>Token</key><value>a&amp;lt;&#x3C;&#62;&</value></entry>
      <entry><key>Empty</key><value /></entry></Attributes></GetEndpointAttributesResponse>)"));
  EXPECT_EQ(push.GetEndpointAttributes("arn").Get(),
            EndpointAttributes({{"Token", "a&lt;<>&"}, {"Empty", ""}}));
}

TEST_F(Protocol, AKeyCannotLeadToAnotherPlace) {
  // A request that slipped through would succeed with this reply, so both checks below would
  // notice it.
  Answer(Reply::Status(204));
  // Resolving the dots would turn "me/../you/avatar.jpg" into another user's "you/avatar.jpg", and
  // an empty key would address the bucket itself.
  for (const char* key : {"", "..", "me/../you/avatar.jpg", "./k"}) {
    EXPECT_THROW(storage.DeleteObject("b", key).Get(), std::invalid_argument) << key;
  }
  EXPECT_THAT(server.Requests(), testing::IsEmpty());
}

}  // namespace
}  // namespace cloud

/*
 * Runs backends inside the test process and checks what they accept, refuse and store at their
 * edges: signatures, bodies, write hooks, event counts, web pages and start settings. Requests
 * take one of two ways in. Some are handed straight to the service or the database API, which lets
 * a test choose the arrival time or the caller; the others go over HTTP to the address the backend
 * listens on. Each test builds its own backend, so none depends on what another one stored or on
 * the order they run in.
 */
#include <set>

#include <fmt/format.h>

#include "backend/listener.h"
#include "tests/backend/requests.h"
#include "tests/support/log_capture.h"

namespace test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;

/// A user's request to read their account, signed at `time` and arriving then.
backend::HttpRequest SignedRead(const BackendClient& user, backend::Time time,
                                const char* service = "dynamodb") {
  const cloud::GetItemRequest get{std::string(tables::Accounts), {{"Id", S(user.id)}}};
  net::Request request{.method = "POST",
                       .url = "http://localhost/",
                       .headers = {{"X-Amz-Target", "DynamoDB_20120810.GetItem"}},
                       .body = ToBytes(cloud::wire::ToJson(get).dump())};
  // The signing time is cut to whole seconds, since the signature's timestamp has no finer part.
  cloud::Sign(request, user.keys,
              {std::chrono::floor<std::chrono::seconds>(time), "us-east-1", service});
  // The last field is the arrival time. It equals the signing time up to the second, so moving
  // `time` ages the login without making the signature itself look early or late.
  return {"POST", "/", request.headers, std::string(AsText(request.body)), "", time};
}

TEST(Signatures, HoldOnlyForTheirOwnKeysRequestAndTime) {
  TestBackend server;
  const BackendClient ann = server.LogIn("ann's"), eve = server.LogIn("eve's");
  const backend::Time now = backend::Now();
  const auto errorOf = [&](const backend::HttpRequest& request) {
    // A successful answer has no "__type", so an empty string stands for success.
    return Json::parse(server.Service().Handle(request).body).value("__type", "");
  };
  // Reads Ann's row whichever keys are passed, so the keys are the only thing that differs between
  // these requests.
  const auto signedWith = [&](const cloud::AccessKeys& keys) {
    return SignedRead({server.Url(), keys, ann.id}, now);
  };
  // The session outlasts 50 minutes and has ended by 70. The expired case has its own code,
  // distinct from that of a wrong signature.
  EXPECT_EQ(errorOf(SignedRead(ann, now + 50min)), "");
  EXPECT_EQ(errorOf(SignedRead(ann, now + 70min)), "ExpiredTokenException");
  EXPECT_EQ(errorOf(SignedRead(ann, now, "s3")), "InvalidSignatureException");

  // The target is changed after signing, which turns a signed read into a delete. This counts on
  // the target still being the first header once Sign has run.
  backend::HttpRequest redirected = SignedRead(ann, now);
  redirected.headers.front().second = "DynamoDB_20120810.DeleteItem";
  EXPECT_EQ(errorOf(redirected), "InvalidSignatureException");

  // Ann's key id and session token with Eve's secret: the token is genuine, but the signature was
  // made with a secret that does not belong to it.
  EXPECT_EQ(errorOf(signedWith({ann.keys.accessKeyId, eve.keys.secretKey, ann.keys.sessionToken})),
            "InvalidSignatureException");
  cloud::AccessKeys altered = eve.keys;
  // Swaps one character in the middle of the token. Choosing between A and B makes sure that it
  // differs from what was there; the token must be longer than 60 characters.
  altered.sessionToken[60] = altered.sessionToken[60] == 'A' ? 'B' : 'A';
  const std::string identityToken = SendLogin(server.ClientSettings(), {"eve's"}).at("Tok");
  // Three tokens that this backend never issued as session tokens: a changed one, an identity
  // token in the place of a session token, and one from a separate backend. All are reported as an
  // unknown client, not as a bad signature.
  for (const cloud::AccessKeys& keys :
       {altered, {"", "", identityToken}, TestBackend().LogIn("x").keys}) {
    EXPECT_EQ(errorOf(signedWith(keys)), "UnrecognizedClientException");
  }

  // Eve's identity token is genuine but is sent with Ann's identity id, and must not be exchanged
  // for Ann's keys.
  const Json exchange =
      PostJson(server.ClientSettings(), "/",
               {{"IdentityId", ann.id}, {"Logins", {{"quorvel", identityToken}}}},
               {{"X-Amz-Target", "AWSCognitoIdentityService.GetCredentialsForIdentity"}});
  EXPECT_EQ(exchange.at("__type"), "NotAuthorizedException");
}

TEST(Signatures, HoldForAQuarterOfAnHourEitherSideOfTheirArrival) {
  TestBackend server;
  const BackendClient ann = server.LogIn("ann's");
  // These requests travel over HTTP, so the arrival time is the backend's own clock and only the
  // signing time is shifted.
  const auto errorOf = [&](std::chrono::minutes signedAhead) {
    const cloud::GetItemRequest get{std::string(tables::Accounts), {{"Id", S(ann.id)}}};
    net::Request request{.method = "POST",
                         .url = server.Url() + "/",
                         .headers = {{"X-Amz-Target", "DynamoDB_20120810.GetItem"}},
                         .body = ToBytes(cloud::wire::ToJson(get).dump())};
    const auto time = std::chrono::floor<std::chrono::seconds>(backend::Now() + signedAhead);
    cloud::Sign(request, ann.keys, {time, "us-east-1", "dynamodb"});
    return Json::parse(std::string(Fetch(request).Text())).value("__type", "");
  };
  EXPECT_EQ(errorOf(30min), "InvalidSignatureException");
  EXPECT_EQ(errorOf(-30min), "InvalidSignatureException");
  // One minute inside the quarter of an hour, so the time that the request takes cannot push it
  // over the limit.
  EXPECT_EQ(errorOf(14min), "");
  EXPECT_EQ(errorOf(-14min), "");
}

class Backends : public testing::TestWithParam<Store> {};
INSTANTIATE_TEST_SUITE_P(, Backends, testing::Values(Store::Outside, Store::Gateway), StoreName);

TEST_P(Backends, SideBySideOnOutsideServicesShareTheirUsers) {
  // When Usable gives back another store than the parameter, the test ends here and counts as
  // passed without having checked anything.
  if (Usable(GetParam()) != GetParam()) return;
  const OutsideServices outside(ObjectsOf(GetParam()));
  // Both backends need the same signing secret, as the second one has to accept keys that the
  // first one issued.
  std::vector<std::string> settings = {"backend.signing_secret=shared"};
  for (const auto& [key, value] : outside.Settings()) {
    settings.push_back(fmt::format("{}={}", key, value));
  }
  // Store::Own adds no outside store of its own here; the settings collected above point both
  // backends to the same services.
  const TestBackend first(Store::Own, settings), second(Store::Own, settings);

  const BackendClient ann = first.LogIn("ann's");
  Upload(ann, buckets::Avatars, ann.id + "/avatar.jpg").Get();
  EXPECT_EQ(second.LogIn("ann's").id, ann.id);
  // Uses the keys from the first backend at the second one's address, so it covers both the shared
  // login and the shared object storage.
  EXPECT_EQ(ErrorOf(Download({second.Url(), ann.keys}, buckets::Avatars, ann.id + "/avatar.jpg")),
            "");
  // The secrets stay in the backend's own folder, while the lack of a "database" entry shows that
  // the rows went to the outside service.
  EXPECT_TRUE(std::filesystem::is_regular_file(first.DataFolder() / "secrets.toml"));
  EXPECT_FALSE(std::filesystem::exists(first.DataFolder() / "database"));
}

TEST(Bodies, ThatAreOversizedPackedOrMeantOtherwiseStoreNothing) {
  TestBackend server;
  const BackendClient ann = server.LogIn("ann's");
  const std::string key = ann.id + "/avatar.jpg";
  // 3 << 20 is 3,145,728 bytes, too many for a user's avatar. The operator is held only by the
  // limit on the whole body, which is refused with a bare status and no error code, hence "413".
  EXPECT_EQ(ErrorOf(Upload(ann, buckets::Avatars, key, std::string(3 << 20, 'x'))),
            "EntityTooLarge");
  EXPECT_EQ(ErrorOf(Upload(server.Operator(), buckets::Avatars, key,
                           std::string(backend::MaxBodySize + 1, 'x'))),
            "413");

  // Builds and signs the request by hand, because the client's calls offer no such queries or
  // headers. The query is part of the URL before signing, so the refusals are not due to a broken
  // signature.
  const auto put = [&](const std::string& query, net::Headers headers) {
    net::Request request{"PUT", server.Url() + "/quorvel-avatars/" + key + query,
                         std::move(headers)};
    cloud::Sign(request, ann.keys, {cloud::CorrectedNow(), "us-east-1", "s3"});
    return Fetch(request).status;
  };
  EXPECT_EQ(put("?acl", {}), 400);
  EXPECT_EQ(put("", {{"X-Amz-Copy-Source", "velvane-logs/a.wlp"}}), 400);
  EXPECT_EQ(put("", {{"Content-Encoding", "gzip"}}), 501);
  // Has to come before the last put, which does store the object. That the same request succeeds
  // without the additions shows that they caused the refusals.
  EXPECT_FALSE(server.Objects().Get({buckets::Avatars, key}));
  EXPECT_EQ(put("", {}), 200);
}

TEST(Hooks, SeeBothSidesOfAStoredWriteAndCannotFailIt) {
  TestBackend server;
  const LogCapture log;
  backend::Logins logins(server.Database(), "secret");
  backend::DatabaseApi api({server.Database(), logins});
  std::vector<std::pair<std::int64_t, std::int64_t>> seen;
  // The hook records the counts before and after the write, and only then throws, so one call
  // proves both that it ran and that its failure was contained.
  api.OnWritten(tables::UserCounter, [&](const backend::Caller&, const backend::Written& written) {
    seen.emplace_back(backend::IntegerOf(written.before, "Count"),
                      backend::IntegerOf(written.after, "Count"));
    throw std::runtime_error("The hook failed");
  });

  const auto raise = [&](std::int64_t step) {
    const cloud::UpdateItemRequest update{.tableName = std::string(tables::UserCounter),
                                          .key = {{"Shard", N(0)}},
                                          .updateExpression = "SET Count = Count + :step",
                                          .expressionAttributeValues = {{":step", N(step)}}};
    api.Handle({backend::Caller::Role::User, "ann"}, "UpdateItem", cloud::wire::ToJson(update));
  };
  // A denied write must not reach the hook: `seen` ends up with the step from 0 to 1 alone. The
  // call after it returns normally although the hook throws, and the failure is found in the log.
  EXPECT_THROW(raise(5), backend::Denied);
  raise(1);
  EXPECT_THAT(seen, ElementsAre(std::pair(0, 1)));
  EXPECT_THAT(log.Failures(), ElementsAre(HasSubstr("The hook failed")));
}

TEST(Analytics, AreOnlyCountedByDayAndType) {
  TestBackend server;
  const BackendClient ann = server.LogIn("ann's");
  // The first eight characters of a signing time are its date, as in 20240131 from
  // 20240131T120000Z.
  const auto today = [] { return cloud::FormatSigningTime(cloud::CorrectedNow()).substr(0, 8); };
  // The day is taken before and after sending, so a run across midnight still finds its row. On an
  // ordinary run both are equal and the set holds one day.
  std::set days = {today()};
  EXPECT_EQ(ann.analytics.UpdateEndpoint("app", "endpoint", {"did"}).Get().message, "Accepted");
  const cloud::AnalyticsEvent search{"Search", "now", {{"String", "private"}}};
  ann.analytics.PutEvents("app", {{{"0", {{"did"}, {{"0", search}, {"1", search}}}}}}).Get();
  days.insert(today());

  std::vector<Item> rows;
  for (const std::string& day : days) {
    for (Item& row : server.Database().ReadAll({tables::EventCounts, "", S(day)})) {
      // The day varies from run to run, so it is removed. The comparison below is exact, so a
      // stored "private" or device id would show up as an additional attribute.
      row.erase("Day");
      rows.push_back(row);
    }
  }
  EXPECT_THAT(rows, ElementsAre(Item{{"EventType", S("Search")}, {"Count", N(2)}}));
}

TEST(Site, ServesItsPagesTheTimeAndTheConfiguredPlace) {
  const TestBackend server(Store::Own, {"place.country=NL", "place.location=52.0,4.4"});
  for (const char* page : {"/", "/help", "/faq", "/legal", "/terms", "/privacy"}) {
    EXPECT_THAT(Fetch({.url = server.Url() + page}).Text(), HasSubstr("<h1>")) << page;
  }

  // The answer's time must lie between two readings of the same clock, in milliseconds.
  const std::int64_t before = backend::Milliseconds(backend::Now());
  const Json answer = PostJson(server.ClientSettings(), "/geolocation", {{"CheckLinkIP", false}});
  EXPECT_EQ(answer.at("IP"), "127.0.0.1");
  EXPECT_EQ(answer.at("Country"), "NL");
  EXPECT_GE(answer.at("Time"), before);
  EXPECT_LE(answer.at("Time"), backend::Milliseconds(backend::Now()));

  const Json geo = Json::parse(Fetch({.url = server.Url() + "/geo"}).Text());
  EXPECT_EQ(geo.at("loc"), "52.0,4.4");
  // A place that is only partly configured leaves the rest null instead of making something up.
  EXPECT_EQ(geo.at("city"), nullptr);
}

TEST(Settings, ThatAreUnsafeOrIncompleteStopTheStart) {
  // Needed only by the last case, which tries to listen on the port that this backend holds.
  const TestBackend running;
  const auto errorOf = [](std::string_view assignment, int port = 0) -> std::string {
    const TempFolder data;
    host::Settings settings;
    settings.Assign(assignment);
    try {
      // The constructor does the checks and the start, so a bad setting shows as an exception
      // whose message is compared. Each call has a new data folder, so nothing carries over from
      // the case before.
      const backend::Server server(data.Root(), settings, port,
                                   backend::Server::Audience::AsConfigured);
      return "";
    } catch (const std::runtime_error& error) {
      return error.what();
    }
  };
  EXPECT_THAT(errorOf("backend.address=0.0.0.0"), HasSubstr("TLS"));
  EXPECT_THAT(errorOf("backend.database_url=http://db.example.org"), HasSubstr("https"));
  EXPECT_THAT(errorOf("backend.operator_key=no-secret"), HasSubstr("operator_secret"));
  EXPECT_THAT(errorOf("backend.support_secret=short"), HasSubstr("16"));
  EXPECT_THAT(errorOf("backend.workers=0"), HasSubstr("above 0"));
  EXPECT_THAT(errorOf("backend.writes_per_minute=-1"), HasSubstr("0 or more"));
  // The assignment is a mere filler here; the occupied port is what stops the start.
  EXPECT_THAT(errorOf("a.b=c", net::ParseUrl(running.Url())->port), HasSubstr("Cannot listen"));
}

}  // namespace
}  // namespace test

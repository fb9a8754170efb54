/*
 * Tests credentials that trade a login for temporary keys, seen through a database client that
 * signs with them. One local server plays both the key exchange and the database. It issues the
 * login token as session token and returns it for a read, so each read tells which login its keys
 * came from. The tests script the logins and count them, and move the corrected clock to let keys
 * age without waiting.
 */
#include <atomic>

#include <fmt/format.h>

#include "platform/cloud/database.h"
#include "platform/cloud/identity_credentials.h"
#include "platform/cloud/wire_json.h"
#include "tests/platform/cloud/fixtures.h"

namespace cloud {
namespace {

using namespace std::chrono_literals;
using test::Reply;
using testing::ElementsAre;
using Login = Task<std::optional<IdentityState>>;

class ScriptedIdentity : public IdentityCredentials {
 public:
  using IdentityCredentials::IdentityCredentials;

  std::string id = "me";
  Login answer;  ///< When absent, a login succeeds at once, with the tokens "1", "2" and so on.
  std::atomic<int> logins = 0;

 private:
  Login RefreshIdentityAsync() override {
    // Counts scripted answers as well, so the default tokens continue from the number of all
    // logins so far.
    const std::string token = std::to_string(++logins);
    return answer ? answer : Login::Succeeded(IdentityState{id, "provider", token});
  }
};

/// A backend whose keys last an hour, and are named after the token that they were given for.
class Identity : public testing::Test {
 protected:
  // The correction outlives a test, so it is taken back here for those that follow.
  ~Identity() override { SetClockCorrection(0h); }

  Reply Serve(const test::Received& request) {
    // The target header tells the two services apart. Anything but the exchange is answered as a
    // read, updates included.
    if (request.Header("X-Amz-Target") != "AWSCognitoIdentityService.GetCredentialsForIdentity") {
      const std::string token = request.Header("X-Amz-Security-Token");
      if (token == revokedToken.load()) return Refused("ExpiredTokenException");
      return Reply::Ok(fmt::format(R"({{"Item":{{"token":{{"S":"{}"}}}}}})", token));
    }
    const std::string token = wire::Parse(request.body).at("Logins").at("provider");
    if (token == "forged") return Refused("NotAuthorizedException");
    // The expiry counts from the corrected clock, so keys issued after a shift still last an hour.
    // Its fraction makes sure that a time need not be a whole number.
    return Reply::Ok(fmt::format(R"({{"Credentials":{{"AccessKeyId":"id","SecretKey":"secret",
                                     "SessionToken":"{}","Expiration":{}.5}}}})",
                                 token, (CorrectedNow() + 1h).time_since_epoch().count()));
  }

  static std::string TokenOf(const Task<GetItemResponse>& read) {
    return *read.Get().item.at("token").S();
  }
  std::string TokenInUse() { return TokenOf(database.GetItem({})); }

  // Holds just a pointer, so it may only be given text that outlives the server, such as a
  // literal.
  std::atomic<const char*> revokedToken = "";
  // Declared after the token that Serve reads and before the clients that need its address, as
  // members are made in this order and destroyed in reverse.
  test::LoopbackServer server{std::bind_front(&Identity::Serve, this)};
  std::shared_ptr<ScriptedIdentity> identity =
      std::make_shared<ScriptedIdentity>(ClientConfig{server.Url()});
  DatabaseClient database{identity, {server.Url()}};
};

TEST_F(Identity, CallsThatOverlapShareOneLoginAndOneExchange) {
  // Left open until all three calls have been made, so that they have to wait for the same login.
  const Promise<std::optional<IdentityState>> login;
  identity->answer = login.GetTask();
  const auto id = identity->GetIdentityIdAsync();
  const std::array reads = {database.GetItem({}), database.GetItem({})};
  login.Succeed(IdentityState{"me", "provider", "shared"});

  EXPECT_EQ(id.Get(), "me");
  for (const auto& read : reads) EXPECT_EQ(TokenOf(read), "shared");
  EXPECT_EQ(identity->logins, 1);
  // One exchange of keys and one request for each read.
  EXPECT_THAT(server.Requests(), testing::SizeIs(1 + reads.size()));
}

TEST_F(Identity, KeysAreRenewedShortlyBeforeTheyExpire) {
  identity->GetIdentityIdAsync().Get();
  EXPECT_EQ(TokenInUse(), "1");
  SetClockCorrection(40min);
  EXPECT_EQ(TokenInUse(), "1");
  // Two minutes before the end the keys are renewed, while twenty minutes before, in the step
  // above, they were still used.
  SetClockCorrection(58min);
  EXPECT_EQ(TokenInUse(), "2");
}

TEST_F(Identity, RefusedKeysAreReplacedAtOnceForAReadAndNextTimeForAWrite) {
  revokedToken = "1";
  // The read is refused with token 1, logs in again and repeats itself within the same call.
  EXPECT_EQ(TokenInUse(), "2");
  revokedToken = "2";
  // The update is not repeated, so the caller sees the refusal. The refused keys are dropped all
  // the same, and the next call succeeds with a third login.
  EXPECT_THROW(database.UpdateItem({}).Get(), SignatureError);
  EXPECT_NO_THROW(database.UpdateItem({}).Get());
}

TEST_F(Identity, AFailedLoginOrExchangeFailsItsCallsAndIsNotRemembered) {
  identity->answer = Login::Succeeded(std::nullopt);
  EXPECT_THROW(identity->GetIdentityIdAsync().Get(), IdentityError);
  EXPECT_THROW(TokenInUse(), IdentityError);
  identity->answer = Login::Succeeded(IdentityState{"me", "provider", "forged"});
  EXPECT_EQ(ErrorOf<ServiceError>(database.GetItem({})).code, "NotAuthorizedException");
  identity->answer = {};
  // The three failed attempts used up tokens 1 to 3. None was kept, so this is the fourth login.
  EXPECT_EQ(TokenInUse(), "4");
}

TEST_F(Identity, ALoginThatNeverAnswersTimesOut) {
  // Has to live until the check is done, because a dropped promise would cancel the login and no
  // timeout would occur.
  const Promise<std::optional<IdentityState>> never;
  const auto hasty = std::make_shared<ScriptedIdentity>(ClientConfig{.timeout = 20ms});
  hasty->answer = never.GetTask();
  EXPECT_TRUE(ErrorOf<net::NetworkError>(hasty->GetIdentityIdAsync()).timedOut);
}

TEST_F(Identity, ChangesAreAnnouncedAndClearingOutranksALateLogin) {
  std::vector<std::string> changes;
  identity->OnIdentityChanged(
      [&](const std::string& from, const std::string& to) { changes.push_back(from + ">" + to); });
  TokenInUse();
  SetClockCorrection(1h);
  // The keys have expired and a new login follows, but it brings the same identity, so nothing is
  // announced.
  TokenInUse();
  SetClockCorrection(2h);
  identity->id = "you";
  TokenInUse();

  identity->Clear();
  const Promise<std::optional<IdentityState>> late;
  identity->answer = late.GetTask();
  identity->GetIdentityIdAsync();
  // The login is still under way here. Its late success must neither fill the cache nor be
  // announced.
  identity->Clear();
  late.Succeed(IdentityState{"late", "provider", "token"});
  EXPECT_EQ(identity->GetCachedIdentityId(), "");
  EXPECT_THAT(changes, ElementsAre(">me", "me>you"));
}

}  // namespace
}  // namespace cloud

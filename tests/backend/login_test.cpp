/*
 * These tests log in to a running backend over its real login endpoint and compare the JSON it
 * returns. The fixture runs each parameterised test on a fresh backend for each kind of store,
 * while the last test starts its own so that it can stop it and read the database file. A login
 * that fails still yields JSON, with an `errorMessage` in it, so refusals are checked on the same
 * path as successes. Most tests build up state step by step, so the order of the calls within them
 * matters.
 */
#include "platform/base/files.h"
#include "tests/backend/requests.h"

namespace test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

class Logins : public testing::TestWithParam<Store> {
 protected:
  // Hands back the raw answer, so that a caller can look for `errorMessage`; `server.LogIn` gives
  // a client to go on working with instead.
  Json LogIn(const Login& login) const { return SendLogin(server.ClientSettings(), login); }

  /// Completes and posts a funnel or a consent event, whose sender is under `idName`.
  Json SendEvent(const char* idName, const std::string& id, const std::string& event) const {
    // The same string goes into the "Time" field and into the digest below, so it is taken once;
    // reading the clock twice could give a digest that does not match its event.
    const std::string time = std::to_string(backend::Milliseconds(backend::Now()));
    const std::string& salt = server.ClientSettings().at("backend.event_salt");
    return PostJson(server.ClientSettings(), "/login",
                    {{idName, id},
                     {"Ev", event},
                     {"Time", time},
                     {"Os", "Linux"},
                     {"Model", nullptr},
                     {"Pw", Md5Hex(salt + time + id + event)}});
  }

  // The secret is configured in capitals, while the support test sends it in small letters and
  // expects to be let in, so the case of its letters must not matter.
  TestBackend server{GetParam(), {"backend.support_secret=0123456789ABCDEF"}};
};
INSTANTIATE_TEST_SUITE_P(, Logins, BothStores, StoreName);

TEST_P(Logins, ADeviceKeepsItsAccountAndLearnsTheTime) {
  const Json first = LogIn({"device"});
  EXPECT_THAT(first.at("CuId").get<std::string>(), MatchesRegex("us-east-1:[0-9a-f-]{36}"));
  EXPECT_EQ(first.at("DuId"), "device");
  EXPECT_EQ(first.at("FbTb"), "");
  EXPECT_EQ(LogIn({"device"}).at("CuId"), first.at("CuId"));
  EXPECT_NE(LogIn({"another"}).at("CuId"), first.at("CuId"));

  const backend::Time slowClock = backend::Now() - 3h;
  // `at` throws if the login was accepted after all, so a backend that ignores the clock fails
  // here.
  const std::string refusal =
      LogIn({.deviceUserId = "device", .time = slowClock}).at("errorMessage");
  // The marker "(toff:" is six characters long, so the number starts right after it, and `stoll`
  // stops at the first character that is no digit. A clock three hours slow should read about
  // 10800000 here, and adding that to it makes the next login pass.
  const std::chrono::milliseconds offset(std::stoll(refusal.substr(refusal.find("(toff:") + 6)));
  EXPECT_EQ(LogIn({.deviceUserId = "device", .time = slowClock + offset}).at("CuId"),
            first.at("CuId"));

  // Each round spoils one secret in a fresh copy of the settings, so a refusal can be put down to
  // that secret alone.
  for (const char* secret : {"backend.api_key", "backend.login_salt"}) {
    host::SettingValues guessed = server.ClientSettings();
    guessed[secret] = "guess";
    EXPECT_TRUE(SendLogin(guessed, {"device"}).contains("errorMessage")) << secret;
  }
  EXPECT_TRUE(LogIn({""}).contains("errorMessage"));
}

// Follows one token through its life: held by nobody, linked to bob, moved to ann, and then used
// on bob's device to get into ann's account. Each step relies on the one before it.
TEST_P(Logins, ASocialLoginIsLinkedMovedAndSwitchedTo) {
  const BackendClient ann = server.LogIn("ann's"), bob = server.LogIn("bob's");
  const auto holder = [&] {
    return bob.Invoke("zkl-getfbcuid-live", {{"FbTb", "token"}}).at("CuId");
  };
  const auto transfer = [](const BackendClient& caller, const char* device) {
    return caller.Invoke("zkl-transferfbtb-live", {{"FbTb", "token"}, {"NewDuId", device}});
  };
  const auto orphan = [&](const char* device) {
    return bob.Invoke("zkl-addorphan-live", {{"FbTb", "token"}, {"OrphanDuId", device}});
  };
  EXPECT_EQ(holder(), "");
  // No account holds the token yet, so there is none to switch to: the call itself goes through
  // but reports no success.
  EXPECT_EQ(orphan("bob's").at("Success"), false);
  // Logging in with a token that nobody holds links it to the account of that device.
  EXPECT_EQ(LogIn({"bob's", "token"}).at("CuId"), bob.id);
  EXPECT_EQ(holder(), bob.id);

  // A caller may move the token only to a device of its own: bob cannot push it to ann's, but ann
  // can pull it to hers.
  EXPECT_TRUE(transfer(bob, "ann's").contains("errorMessage"));
  EXPECT_EQ(transfer(ann, "ann's").at("Success"), true);
  EXPECT_EQ(holder(), ann.id);
  EXPECT_EQ(LogIn({"ann's"}).at("FbTb"), "token");
  EXPECT_EQ(LogIn({"bob's"}).at("FbTb"), "");

  // The device named must be the caller's, and here the caller is bob.
  EXPECT_TRUE(orphan("ann's").contains("errorMessage"));
  EXPECT_EQ(orphan("bob's").at("Success"), true);
  // The token now outweighs the device: bob's device gets ann's account, along with a device id
  // that opens it later without the token. Bob's own device id still leads to his account, so
  // nothing of his is lost.
  const Json switched = LogIn({"bob's", "token"});
  EXPECT_EQ(switched.at("CuId"), ann.id);
  EXPECT_EQ(LogIn({switched.at("DuId")}).at("CuId"), ann.id);
  EXPECT_EQ(LogIn({"bob's"}).at("CuId"), bob.id);
}

TEST_P(Logins, SupportNeedsTheConfiguredSecretAndAnExistingUser) {
  const std::string annId = server.LogIn("ann's").id;
  const std::string command = "login:0123456789abcdef:";
  // The answer carries a device id that opens ann's account but differs from her own, so support
  // does not learn hers.
  const Json answer = LogIn({"support's", "", command + annId});
  EXPECT_EQ(LogIn({answer.at("DuId")}).at("CuId"), annId);
  EXPECT_NE(answer.at("DuId"), "ann's");

  EXPECT_TRUE(LogIn({"eve's", "", "login:0123456789abcdee:" + annId}).contains("errorMessage"));
  EXPECT_TRUE(LogIn({"eve's", "", command + "us-east-1:nobody"}).contains("errorMessage"));

  // This backend has no support secret configured. Neither the command that works elsewhere nor
  // one with nothing between its colons may get in, or an unset secret would match an empty guess.
  const TestBackend plain;
  const std::string bobId = plain.LogIn("bob's").id;
  for (const std::string& guess : {command, std::string("login::")}) {
    EXPECT_TRUE(
        SendLogin(plain.ClientSettings(), {"eve's", "", guess + bobId}).contains("errorMessage"));
  }
}

TEST_P(Logins, EventsAreRecordedAndOnlyTheUserCanGiveTheirConsent) {
  EXPECT_EQ(SendEvent("Did", "did", "install"), nullptr);
  // The whole item is compared, so this also shows that the null "Model" left no attribute behind.
  EXPECT_EQ(server.Database().Get(tables::Funnel, {{"Did", S("did")}}),
            (Item{{"Did", S("did")}, {"Os", S("Linux")}, {"Events", Set({"install"})}}));

  const BackendClient ann = server.LogIn("ann's");
  server.LogIn("eve's");
  // The signature covers the user, the device and the fields in a fixed spelling: the null address
  // becomes nothing between two commas, and `true` becomes "True".
  const auto consent = [&](const std::string& device) {
    return Json{
        {"Time", 5},           {"Type", "TermsAndPP"},
        {"IP", nullptr},       {"Version", "1"},
        {"Granted", true},     {"WhatTold", "Terms"},
        {"ActionTaken", "OK"}, {"Sig", Md5Hex(ann.id + device + "TermsAndPP,5,,1,True,Terms,OK")}}
        .dump();
  };
  // Eve's device exists but belongs to another account, so a consent signed with it does not count
  // as ann's. The check of the stored set below also shows that the refused event was not
  // recorded.
  EXPECT_TRUE(SendEvent("ConsentId", ann.id, consent("eve's")).contains("errorMessage"));
  EXPECT_EQ(SendEvent("ConsentId", ann.id, consent("ann's")), nullptr);
  EXPECT_THAT(Get(ann, tables::Consents, {{"UserId", S(ann.id)}}).Get().item.at("Events").SS(),
              ElementsAre(consent("ann's")));
}

TEST(LoginSecrets, AreNotStoredInTheClear) {
  TestBackend server;
  const std::string userId =
      SendLogin(server.ClientSettings(), {"secret-device", "secret-token"}).at("CuId");
  // Once the backend has stopped, nothing writes to the file while it is being read.
  server.Stop();
  const std::string stored = ReadTextFile(server.DataFolder() / "database/items.sqlite").value();
  // Finding the user id proves that the login did reach this file; without that, the absence of
  // the secrets would prove nothing. Both secrets start with "secret-", so one search covers them.
  EXPECT_THAT(stored, HasSubstr(userId));
  EXPECT_THAT(stored, Not(HasSubstr("secret-")));
}

}  // namespace
}  // namespace test

/*
 * Takes a device through its registration for pushes and a message from the backend to the user's
 * click. SignUp comes before Listen, and ExpectRegistered then compares the preferences of the
 * device with the endpoint's row and the account's list. Endpoints are spoilt or deleted directly
 * in the database, and the next LogIn has to put them right.
 */
#include "cloud/mobile/services.h"
#include "tests/cloud/events/events_fixture.h"

namespace {

using namespace testing;
using backend::Text;
using backend::TextOf;
namespace tables = backend::tables;

class Push : public test::EventsFixture {
 protected:
  void Listen() {
    Aws().InitFirebaseListeners([this](const mobile::Message& m) { received.push_back(m); });
    Settle();
  }

  // Reads the preferences at each call, so after a replacement it names the new endpoint.
  cloud::Item EndpointKey() {
    return {{"UserId", Text(Aws().GetUserId())},
            {"EndpointArn", Text(host::Prefs().GetString("SnsEndpoint"))}};
  }

  /// The endpoint works, is listed in the account and gets announcements.
  void ExpectRegistered() {
    Settle();
    const cloud::Item endpoint = server.Database().Get(tables::PushEndpoints, EndpointKey());
    EXPECT_EQ(TextOf(endpoint, "Token"), host::Prefs().GetString("PushToken"));
    EXPECT_EQ(TextOf(endpoint, "Enabled"), "true");
    EXPECT_NE(TextOf(endpoint, "Topic"), "");
    cloud::Item account =
        server.Database().Get(tables::Accounts, {{"Id", Text(Aws().GetUserId())}});
    // Exactly one entry: when an endpoint is replaced, the old one must also leave the list.
    EXPECT_THAT(account["SnsEndpoints"].SS(), ElementsAre(TextOf(endpoint, "EndpointArn")));
  }

  // The title must differ from that of the notification shown last, or the wait would end before
  // the new one arrives. Time has to be stepped inside the loop for the app to fetch its messages.
  void SendAndWait(const std::string& title) {
    server.Service().GetPush().Send(Aws().GetUserId(), {title, "Look", {{"NotifyCat", "NewPost"}}});
    RunUntil([&] {
      World().Step(1);
      const host::Notification* shown = Desktop().LastNotification();
      return shown && shown->title == title;
    });
  }

  std::vector<mobile::Message> received;
};

TEST_F(Push, AMessageBecomesANotificationAndAClickDeliversIt) {
  SignUp("Ada");
  Listen();
  ExpectRegistered();

  SendAndWait("A new post");
  // Showing the notification doesn't call the listener. The click does, once the desktop has been
  // pumped.
  EXPECT_THAT(received, IsEmpty());
  Desktop().ClickNotification();
  Desktop().Pump();
  EXPECT_THAT(received, ElementsAre(FieldsAre("A new post", "Look",
                                              ElementsAre(Pair("NotifyCat", "NewPost")))));
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Push, MessagesKeepComingAfterAnOutageAndAfterARefresh) {
  SignUp("Ada");
  Listen();
  // An answer of the right form with a number for the list. The minute that follows lets the app
  // run into it, and by the last check that must not have been logged as a failure.
  gateway.Answer({"receive-pushes"}, test::Reply::Ok(R"({"Messages": 7})"));
  World().Step(60);
  Settle();
  gateway.PassAll();
  SendAndWait("After the outage");

  LogIn();
  SendAndWait("After the refresh");
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Push, AStaleEndpointIsRepairedAndALostOneReplacedWithoutLoggingTokens) {
  SignUp("Ada");
  Listen();
  // Changes the row behind the app's back, while the device keeps its token and endpoint.
  server.Database().Update(tables::PushEndpoints, EndpointKey(),
                           {backend::Change::Set("Token", Text("old-token")),
                            backend::Change::Set("Enabled", Text("false"))});
  LogIn();
  ExpectRegistered();

  server.Database().Delete(tables::PushEndpoints, EndpointKey());
  LogIn();
  ExpectRegistered();

  const std::string token = host::Prefs().GetString("PushToken");
  // Looks through the whole log, not just the failures, for the current token and the replaced
  // one.
  EXPECT_THAT(log.All(), Not(Contains(AnyOf(HasSubstr(token), HasSubstr("old-token")))));
}

TEST_F(Push, AgreeingToNotificationsDoesNotUpsetARegistrationUnderWay) {
  SignUp("Ada");
  Aws().InitFirebaseListeners({});
  // Goes on as soon as the endpoint is known, without settling, so the next call meets a
  // registration that is still running.
  RunUntil([] { return host::Prefs().HasKey("SnsEndpoint"); });
  Aws().RegisterDeviceForNotifications();
  ExpectRegistered();
  EXPECT_THAT(log.Failures(), IsEmpty());
}

}  // namespace

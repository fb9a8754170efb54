/*
 * Checks what the app settles with the backend around start-up and login: consent decisions, the
 * device's location and the steps of a funnel. Relaunch resets the tunables and runs start-up
 * again, where the location is asked for, while LogIn is the second chance for what failed or had
 * to wait. Answers set on the gateway hold until PassAll, and its counts run on across launches.
 */
#include "cloud/session/geoloc.h"
#include "core/json_text.h"
#include "tests/cloud/events/events_fixture.h"

namespace {

using namespace testing;
using test::Reply;
using enum VelvaneAws::ConsentResults;

class Consent : public test::EventsFixture {
 protected:
  // The text has typographic quotes and a character beyond 16 bits, so it also tests the encoding
  // on the way to storage and backend.
  void Agree() { Aws().RecordConsentEvent("TermsAndPP", true, "Ich stimme „allem“ zu 😀", "Los"); }

  // Turns the callback into a return value and drops the consent event that comes with it.
  VelvaneAws::ConsentResults Check() {
    return std::get<0>(Ask<VelvaneAws::ConsentResults, std::optional<QV::ConsentEvent>>(
        [&](auto done) { Aws().CheckConsent("TermsAndPP", done); }));
  }

  int ConsentsSent() {
    Settle();
    return gateway.Count({"ConsentId"});
  }
};

TEST_F(Consent, WaitsForTheProfileLastsOverARestartAndIsSentOnce) {
  Relaunch();
  Agree();
  LogIn();
  EXPECT_EQ(ConsentsSent(), 0);
  CreateProfile("Ada");
  EXPECT_EQ(ConsentsSent(), 1);

  Relaunch();
  LogIn();
  EXPECT_EQ(Check(), Granted);
  // Agreeing again to what is already granted sends no second request.
  Agree();
  EXPECT_EQ(ConsentsSent(), 1);
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Consent, TheLatestDecisionHolds) {
  SignUp("Ada");
  EXPECT_EQ(Check(), NotFound);
  Agree();
  Settle();
  Aws().RecordConsentEvent("TermsAndPP", false, "The terms", "No");
  Aws().RecordConsentEvent("Notify", true, "Notifications", "Yes");
  Settle();
  // A refusal reads as NotFound, the same as no decision at all. The later consent to Notify
  // doesn't count for these terms.
  EXPECT_EQ(Check(), NotFound);

  Aws().ForbidConsentOps();
  Agree();
  EXPECT_EQ(Check(), NotAvailable);
  // The two agreements and the refusal make three. The Agree after ForbidConsentOps is not sent.
  EXPECT_EQ(ConsentsSent(), 3);
}

TEST_F(Consent, ADecisionThatFailedGoesOutAtTheNextLogin) {
  SignUp("Ada");
  // With no path given, this answer goes to every request, both the question and the record.
  gateway.Answer({}, Reply::Status(400, "<html>"));
  EXPECT_EQ(Check(), NotAvailable);
  Agree();
  Settle();

  gateway.PassAll();
  LogIn();
  Settle();
  Relaunch();
  LogIn();
  EXPECT_EQ(Check(), Granted);
}

using Geolocation = test::EventsFixture;

TEST_F(Geolocation, DecidesWhereThePrivacyLawHolds) {
  Relaunch();
  EXPECT_EQ(Aws().GetGeoloc()->Country, "GR");
  EXPECT_EQ(Aws().GetGeolocPhCountryMatch(), "NA");
  EXPECT_TRUE(Aws().IsGdprActive()) << "the served tunables list it under that code too";

  // Takes effect at the next launch. The lower-case code comes back as "US" and goes before the GR
  // of the backend.
  settings.push_back("device.country=us");
  Relaunch();
  EXPECT_EQ(Aws().GetGeoloc()->Country, "US");
  EXPECT_EQ(Aws().GetGeolocPhCountryMatch(), "FALSE");
  EXPECT_FALSE(Aws().IsGdprActive());
}

TEST_F(Geolocation, AUselessAnswerIsNoneAndTheLoginAsksAgain) {
  for (const Reply& reply :
       {Reply::Hang(), Reply::Drop(), Reply::Status(500), Reply::Ok("{]}"), Reply::Ok("{}"),
        Reply::Ok(R"({"errorMessage":"No","Time":5})"), Reply::Ok(R"({"Time":9e18})")}) {
    gateway.Answer({"/geolocation"}, reply);
    Relaunch();
    EXPECT_FALSE(Aws().GetGeoloc()) << reply.bytes;
    // With the place unknown the law is taken to hold.
    EXPECT_TRUE(Aws().IsGdprActive());
  }
  gateway.PassAll();
  LogIn();
  EXPECT_TRUE(Aws().GetGeoloc());
}

TEST_F(Geolocation, AnAppLinkIsAttributedAndRemembered) {
  Tuner::Data.CheckFBAppLink = Tuner::Data.CheckIPLink = true;
  Social().appLink = {"https://example.org", "quorvel://s//AbC12/"};
  const VelvaneAws::GeolocResponse answer{"10.0.0.1", "US", QV::LongTime::GetNow(),
                                          R"({"Campaign":"frühling","Site":""})"};
  gateway.Answer({"/geolocation"}, Reply::Ok(QV::Storage::ObjectToJson(answer)));
  StartUp();
  Settle();
  EXPECT_EQ(host::Prefs().GetInt("FEV_Link"), 1);

  gateway.PassAll();
  // Not Relaunch, which would clear Tuner::Data and with it the two switches set above.
  Restart();
  StartUp();
  // The first two come from the first run: the plain question, then one for the link, whose id
  // loses its slashes and capitals. The second run has its attribution stored and checks nothing.
  EXPECT_EQ(cloud::wire::Json(BodiesSentTo("/geolocation")), cloud::wire::Parse(R"([
    {"CheckLinkIP": true, "DeepLinkId": null},
    {"CheckLinkIP": true, "DeepLinkId": "abc12"},
    {"CheckLinkIP": false, "DeepLinkId": null}])"));
  // The empty Site leaves no entry.
  EXPECT_THAT(Aws().GetLinkAttributionVals(), ElementsAre(Pair("LinkCampaign", "frühling")));
}

TEST_F(Geolocation, TheWebServiceAddsCityAndCoordinates) {
  using Data = std::optional<QV::Geoloc::GeoData>;
  const Data data = Ask<Data>(QV::Geoloc::RequestAsync);
  ASSERT_TRUE(data);
  EXPECT_THAT(*data, FieldsAre("127.0.0.1", "Athens", "", "GR", "37.98", "23.73", "", "NA"));

  // An ip of the wrong type voids the whole answer.
  gateway.Answer({"/geo"}, Reply::Ok(R"({"ip": []})"));
  EXPECT_FALSE(Ask<Data>(QV::Geoloc::RequestAsync));
}

using Funnel = test::EventsFixture;

// Counts go on over the runs. The failed first run leaves 1, the next delivers and makes it 2, and
// the third has nothing left to send. The two calls within a run make one request. The text
// searched for has escaped quotes because the step travels as JSON inside a JSON string.
TEST_F(Funnel, AStepIsTriedOnceARunUntilItIsDelivered) {
  const auto run = [&] {
    Relaunch();
    for (int i = 0; i < 2; ++i) Aws().FunnelEvent("MainApp", std::nullopt, true);
    Settle();
    return gateway.Count({R"(MainApp\",\"IP\":null,\"Country\":\"GR\",\"Data\":null})"});
  };
  gateway.Answer({"/login"}, Reply::Status(503));
  EXPECT_EQ(run(), 1);
  gateway.PassAll();
  EXPECT_EQ(run(), 2);
  EXPECT_EQ(run(), 2);
}

}  // namespace

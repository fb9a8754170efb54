/*
 * Follows analytics events from the app to the backend's "/events" and to the mobile service,
 * whose place a recording Mirror takes. Sent waits for the traffic to settle and then rereads all
 * requests of the test, so its results add up: at(1) is the second event of that type since the
 * beginning. Preferences and Tuner::Data are set directly where a test needs a past pause, a
 * switch or a scale.
 */
#include "cloud/mobile/services.h"
#include "scene/model/head_scene.h"
#include "tests/cloud/events/events_fixture.h"

namespace {

using namespace std::chrono_literals;
using namespace testing;

class Analytics : public test::EventsFixture {
 protected:
  struct Mirror : mobile::Analytics {
    void LogEvent(const mobile::Event& event) override { events.push_back(event); }
    std::vector<mobile::Event> events;
  };

  // The initializer of mirror has already run here, although the member is declared further down.
  Analytics() { mobile::Services::Current().analytics = mirror; }

  /// The events of this type that the backend has been sent.
  std::vector<cloud::AnalyticsEvent> Sent(std::string_view type) {
    Settle();
    std::vector<cloud::AnalyticsEvent> events;
    for (const cloud::wire::Json& body : BodiesSentTo("/events")) {
      const auto request = cloud::wire::FromJson<cloud::EventsRequest>(body);
      // Reads one event per request, the one at batch "0" and event "0". If the app began to
      // bundle events, the others would go unnoticed here.
      const cloud::AnalyticsEvent& event = request.batchItem.at("0").events.at("0");
      if (event.eventType == type) events.push_back(event);
    }
    return events;
  }

  // Gives a past moment in whole seconds, in the form the app reads back from AWSSessionPause.
  static std::string Ago(std::chrono::seconds span) {
    return QV::LongTime::Format(QV::LongTime::GetDateTimeNow() - span, "%m/%d/%Y %H:%M:%S");
  }

  std::shared_ptr<Mirror> mirror = std::make_shared<Mirror>();
};

TEST_F(Analytics, EventsWaitForTheLoginAndMirrorsForTheMobileService) {
  StartUp();
  LogIn();
  Aws().EventAddLike("trending", "author", "scene");
  // Logging in isn't enough: the device has no profile yet, and the event is held until
  // CreateProfile.
  EXPECT_THAT(Sent("Like"), IsEmpty());

  CreateProfile("Ada");
  const std::vector likes = Sent("Like");
  ASSERT_EQ(likes.size(), 1);
  EXPECT_THAT(likes[0].attributes, Contains(Pair("Category", "trending")));
  EXPECT_THAT(likes[0].timestamp, MatchesRegex("[0-9-]{10}T[0-9:]{8}\\.[0-9]{3}Z"));
  EXPECT_THAT(likes[0].session->id, MatchesRegex("[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}"));
  EXPECT_EQ(likes[0].session->id, Sent("_session.start").at(0).session->id);
  // The mirror has a gate of its own. Events gather until the mobile service is initialized, even
  // those the backend already has.
  EXPECT_THAT(mirror->events, IsEmpty());

  mobile::Services::Current().initialized = true;
  Settle();
  // A superset, because other events may be mirrored as well.
  EXPECT_THAT(mirror->events,
              IsSupersetOf<mobile::Event>({
                  {"login", {{"Guest", "true"}}},
                  {"select_content", {{"content_type", "author"}, {"item_id", "scene"}}},
                  {"sign_up", {{"Method", "Guest"}}},
              }));
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Analytics, OnlyALongPauseEndsTheSession) {
  SignUp("Ada");
  const std::string first = Sent("_session.start").at(0).session->id;
  Aws().OnApplicationFocus(false);
  Aws().OnApplicationFocus(true);
  EXPECT_EQ(Sent("_session.start").size(), 1);

  // Overwrites the time of the pause, which saves the test a wait of 31 seconds.
  host::Prefs().SetString("AWSSessionPause", Ago(31s));
  Aws().OnApplicationFocus(true);
  EXPECT_NE(Sent("_session.start").at(1).session->id, first);
  EXPECT_EQ(Sent("_session.stop").at(0).session->id, first);
  // The stop event bears the time of the pause, not of the return. That was stored without a
  // fraction, hence the zeros.
  EXPECT_THAT(Sent("_session.stop").at(0).timestamp, EndsWith(".000Z"));

  // A pause time that can't be read still ends the session, and the stop event gets the earliest
  // date there is.
  host::Prefs().SetString("AWSSessionPause", "last night");
  Aws().OnApplicationFocus(true);
  EXPECT_EQ(Sent("_session.stop").at(1).timestamp, "0001-01-01T00:00:00.000Z");
}

TEST_F(Analytics, EventsKeepToTheirLimits) {
  SignUp("Ada");
  std::map<std::string, float> metrics;
  Aws().EventFps(metrics);
  for (int i = 0; i < 37; ++i) metrics[std::to_string(i)] = 60;
  Aws().EventFps(metrics);
  const auto hasMetrics = [](int n) { return Field(&cloud::AnalyticsEvent::metrics, SizeIs(n)); };
  // The call with no metrics sent nothing, and the 37 were split into 36 and 1.
  EXPECT_THAT(Sent("FPS"), UnorderedElementsAre(hasMetrics(36), hasMetrics(1)));

  // In UTF-8 this is 253 + 3 * 2 = 259 bytes. The first 255 arrive, so the cut falls between two
  // characters and not inside an é. The empty second argument adds no attribute.
  Aws().EventError(std::string(253, 'x') + "ééé", "");
  EXPECT_THAT(Sent("Error").at(0).attributes,
              ElementsAre(Pair("Msg", std::string(253, 'x') + "é")));

  // The second round repeats the first and must send nothing more.
  const std::string links[] = {"#cats", "$funny"};
  for (int i = 0; i < 2; ++i) {
    Aws().EventPose();
    Aws().EventPresentedCats(links);
  }
  EXPECT_EQ(Sent("Pose").size(), 1);
  EXPECT_THAT(Sent("PresentCats"), ElementsAre(Field(&cloud::AnalyticsEvent::attributes,
                                                     ElementsAre(Pair("Cats", "#cats;$funny")))));
}

TEST_F(Analytics, PublishingIsNotWorthWhatAShareIs) {
  SignUp("Ada");
  HeadScene& scene = *engine::Instantiate(HeadScene::Template()).Get<HeadScene>();
  scene.SetMashup("author", "source");

  Aws().EventShare("Upload", "wsc", scene);
  EXPECT_THAT(Sent("Share").at(0).attributes, Contains(Pair("MashupSceneId", "source")));
  // The event goes out for an upload too, but ate_share stays at 0. The share by email raises it
  // to 1.
  EXPECT_EQ(host::Prefs().GetInt("ate_share"), 0);

  Aws().EventShare("email", "gif", scene);
  EXPECT_EQ(host::Prefs().GetInt("ate_share"), 1);
}

TEST_F(Analytics, SwitchedOffTheySendNothingButAreStillMirrored) {
  mobile::Services::Current().initialized = true;
  Tuner::Data.UseMA = false;
  SignUp("Ada");
  Aws().OnApplicationFocus(false);
  // Forgets what signing up and losing the focus have mirrored, so that the tutorial steps stand
  // alone.
  mirror->events.clear();
  for (const int step : {1, 2}) Aws().EventTutorialStep("intro", step, 3);
  Settle();

  EXPECT_THAT(BodiesSentTo("/events"), IsEmpty());
  // Step 1 of 3 yields nothing and step 2 ends the level, so the steps count from 0.
  EXPECT_THAT(mirror->events, ElementsAre(mobile::Event{"level_end", {{"level_name", "intro"}}}));
}

TEST_F(Analytics, ValuesAreScaledByCountryAndCounted) {
  StartUp();
  Aws().ReportFacebookValueEvent("Share", 2, 3);
  EXPECT_EQ(host::Prefs().GetInt("FBEV_Share"), 0) << "this country has no scale";

  Tuner::Data.CountryConvRateScales = "US=1;GR=1.5";
  for (int i = 0; i < 5; ++i) Aws().ReportFacebookValueEvent("Share", 2, 3);
  // The fixture places the device in GR, so a value of 2 becomes 2 * 1.5 = 3. The last argument
  // limits the count: five calls give three events. The call made before there was a scale didn't
  // use up any of them.
  EXPECT_THAT(Social().network.events, AllOf(SizeIs(3), Each(FieldsAre(_, 3, _))));
}

}  // namespace

/*
 * Follows the tunables file from the backend's storage to the device, and the rankings of the
 * auto-tuner there and back as events. The Serve helpers replace objects in the login bucket, and
 * a Relaunch or LogIn then makes the device fetch them. Relaunch also clears the global Data, so
 * values found afterwards come from that start-up, whereas LogIn leaves it in place. Rows in the
 * database and counts at the gateway show what reached the backend.
 */
#include "tuning/tuner/tuner.h"

#include "core/scrambler.h"
#include "core/stored_file.h"
#include "tests/cloud/events/events_fixture.h"
#include "tuning/tuner/auto_tuner.h"
#include "tuning/tuner/local_file.h"

namespace Tuner {
namespace {

using namespace testing;
using backend::Text;
using test::Reply;
namespace tables = backend::tables;
using enum VelvaneAws::LogInResults;

class Tuning : public test::EventsFixture {
 protected:
  void Serve(const std::string& name, const auto& record) {
    server.Objects().Put({backend::buckets::Login, name},
                         QV::Storage::SaveToBytes(record, QV::Storage::Flags::Default));
  }

  /// Devices get it at their next start or login.
  void ServeItems(std::vector<QV::TunableItem> items) {
    // The stored copy is deleted at the end because a logged-in device of the same build would
    // otherwise go on using it and not download the new file.
    items.insert(items.begin(), {.Name = "QMCInterval", .Value = "1000"});
    Serve("mv.wt", QV::TunablesData{items});
    DeleteLocalFile();
  }

  void ServeMashups() {
    Serve("scenelists.wsl", QV::Json::Parse(R"({"mashuprot":[{"SceneId":"a"},{"SceneId":"b"}]})"));
  }

  // Settles first, so that writes still under way are seen. Without a row the result is empty.
  cloud::Item RowOfUser(std::string_view table) {
    Settle();
    return server.Database().Get(table, {{"UserId", Text(Aws().GetUserId())}});
  }

  // A total for the whole test, so callers subtract an earlier value.
  int Downloads() { return gateway.Count({"mv.wt"}); }
};

TEST_F(Tuning, AFreshBackendsFileAppliesAndAdmitsThisBuild) {
  Relaunch();
  EXPECT_GT(Data.ShareValue, 0);
  EXPECT_THAT(Data.GDPRCountries, AllOf(HasSubstr("GR"), HasSubstr("GB")));
  // The login gets as far as looking for the user, so the served file doesn't turn this build away
  // with UpdateRequired.
  EXPECT_EQ(LogIn(), UserNotFound);
  EXPECT_FALSE(IsAutoTunerReady());

  CreateProfile("Ada");
  // This backend has no scene lists, so there is nothing to rank.
  EXPECT_EQ(GetAutoTunerRankedVariants("D1Lead", true), std::nullopt);
  EXPECT_EQ(RowOfUser(tables::Tunables)["FollowRequestWaitDays"],
            cloud::AttributeValue::Number(fmt::to_string(Data.FollowRequestWaitDays)));
  EXPECT_EQ(host::Prefs().GetInt("FEV_Install"), 1);
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Tuning, TheStoredFileServesOnlyALoggedInDeviceWithTheSameBuild) {
  const auto downloadsAtStart = [&] {
    const int before = Downloads();
    Relaunch();
    EXPECT_GT(Data.ShareValue, 0);
    return Downloads() - before;
  };
  // The second start downloads again although the first has stored the file, because nobody is
  // logged in.
  EXPECT_EQ(downloadsAtStart(), 1);
  EXPECT_EQ(downloadsAtStart(), 1);
  host::Prefs().SetInt("LoggedIn", 1);
  EXPECT_EQ(downloadsAtStart(), 0);
  // A file stored by another version is not used, even when logged in.
  host::Prefs().SetString("TDVer", "1.0.0 (1)");
  EXPECT_EQ(downloadsAtStart(), 1);
  // The version is left alone this time. The contents can't be read, and that alone brings on a
  // download.
  ReplaceFile(GetDataPath(), AsBytes("damaged"));
  EXPECT_EQ(downloadsAtStart(), 1);
}

TEST_F(Tuning, StartUpFallsBackOnStorageAndTellsWhyBothFailed) {
  // Points the first source at a path that doesn't exist. The file then comes from storage and no
  // error remains.
  settings.push_back("cdn.login=" + server.Url() + "/nowhere");
  Relaunch();
  EXPECT_EQ(GetDownloadError(), std::nullopt);
  EXPECT_GT(Data.ShareValue, 0);

  // The gateway now answers for the file wherever it is asked for, so both sources fail.
  gateway.Answer({"mv.wt"}, Reply::Ok("rubbish"));
  Relaunch();
  EXPECT_EQ(GetDownloadError(), "<invalid>");
  gateway.Answer({"mv.wt"}, Reply::Status(500));
  Relaunch();
  EXPECT_THAT(GetDownloadError(), Optional(HasSubstr("500")));
  // Relaunch cleared Data and no file filled it again.
  EXPECT_EQ(Data.ShareValue, 0);
}

TEST_F(Tuning, WithoutAUsableFileTheLoginEndsAndTheAutoTunerIsReady) {
  bool ready = false;
  // Registered before the login, since the callback must come even when no file can be used.
  // Otherwise whoever waits for a ranking would wait forever.
  WaitForAutoTuner([&] { ready = true; });
  gateway.Answer({"mv.wt"}, Reply::Ok("rubbish"));
  SignUp("Ada");
  EXPECT_TRUE(ready);

  const int before = Downloads();
  EXPECT_EQ(LogIn(), Success);
  EXPECT_TRUE(IsAutoTunerReady());
  // One login asks for the file twice before it goes on without it.
  EXPECT_EQ(Downloads() - before, 2);
}

TEST_F(Tuning, TheBackendKeepsTheFirstValueAndIsNotSentNothing) {
  ServeItems({{.Name = "MaxFollows", .Value = "10"}});
  SignUp("Ada");
  // An item without a Dist applies on the device but isn't reported, and no row is made.
  EXPECT_THAT(RowOfUser(tables::Tunables), IsEmpty());

  for (const char* value : {"20", "30"}) {
    ServeItems({{.Name = "MaxFollows", .Dist = "select", .Value = value}});
    LogIn();
    // The row keeps the 20 of the first report when 30 is served, while the device itself goes
    // over to 30.
    EXPECT_EQ(backend::IntegerOf(RowOfUser(tables::Tunables), "MaxFollows"), 20);
  }
  EXPECT_EQ(Data.MaxFollows, 30);
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Tuning, AnOldBuildMustUpdate) {
  SignUp("Ada");
  // The minimum version is served scrambled, and 99.0.0 stands for one far above this build.
  ServeItems({{.Name = "InternalMinBuildVerAndroid",
               .Value = QV::Scrambler::Scramble("99.0.0", DefaultMinBuildKey)}});
  EXPECT_EQ(LogIn(), UpdateRequired);
}

TEST_F(Tuning, ARankingIsKeptAndItsSharesTeachTheBackend) {
  ServeMashups();
  SignUp("Ada");
  const auto ranking = GetAutoTunerRankedVariants("D1QuorMe", true);
  ASSERT_THAT(ranking, Optional(UnorderedElementsAre("a", "b")));
  EXPECT_EQ(Data.D1QuorMe, ranking->front());

  Relaunch();
  // Set after Relaunch, which would have reset it.
  Data.ShareValueMaxCount = 2;
  for (int i = 0; i < 3; ++i) Aws().ReportShareValue();
  LogIn();
  EXPECT_EQ(GetAutoTunerRankedVariants("D1QuorMe", true), ranking);

  cloud::Item row = RowOfUser(tables::TunerEvents);
  // Three shares were reported, but the maximum of 2 lets two R events through beside the one S
  // event.
  EXPECT_THAT(row["Events"].SS(),
              UnorderedElementsAre(HasSubstr(R"("EvType":"S")"), HasSubstr(R"("EvType":"R")"),
                                   HasSubstr(R"("EvType":"R")")));
  EXPECT_THAT(backend::TextOf(row, "Context"), HasSubstr(R"("glCountry":"GR")"));
  // The row expires 36 hours from now, that is 129,600 seconds. GetNow counts in milliseconds,
  // hence the division, and ten minutes either way are allowed.
  EXPECT_NEAR(backend::IntegerOf(row, "TTL"), QV::LongTime::GetNow() / 1000.0 + 36 * 3600, 600);
  const cloud::Item group =
      server.Database().Get(tables::TunerGroups, {{"Id", Text("D1QuorMe/" + ranking->front())}});
  EXPECT_EQ(backend::IntegerOf(group, "CTotalS"), 1);
  // Two R events of one user count as one.
  EXPECT_EQ(backend::IntegerOf(group, "CTotalR"), 1);
}

TEST_F(Tuning, ARankingIsAskedForUntilItComesAndAgainForANewVersion) {
  const auto serveVersion = [&](int version) {
    // The value "x;y" is the ranking to fall back on. D1Cat starts with version 99.0, so it is not
    // for this build.
    ServeItems({{.Name = "D1QuorMe", .Value = "x;y", .ATVer = version, .ATServer = true},
                {.Name = "D1Cat", .StartVer = "99.0", .ATServer = true}});
  };
  const auto questions = [&] { return gateway.Count({"zkl-tuner-live"}); };
  ServeMashups();
  serveVersion(1);
  gateway.Answer({"zkl-tuner-live"}, Reply::Ok(R"({"Results": 7})"));
  SignUp("Ada");
  // The backend's answer is unusable. With true the variants of the file are returned in their
  // order, with false there is no ranking.
  EXPECT_THAT(GetAutoTunerRankedVariants("D1QuorMe", true), Optional(ElementsAre("x", "y")));
  EXPECT_EQ(GetAutoTunerRankedVariants("D1QuorMe", false), std::nullopt);

  gateway.PassAll();
  LogIn();
  LogIn();
  // One question failed during SignUp and the first LogIn asked again with success. The second
  // LogIn had its ranking and kept quiet.
  EXPECT_EQ(questions(), 2);
  serveVersion(2);
  LogIn();
  EXPECT_EQ(questions(), 3);
}

}  // namespace
}  // namespace Tuner

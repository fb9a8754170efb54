/*
 * Follows a device from its first login to a profile, through restarts, refreshes and failures,
 * and checks what the server and the device hold after each. A first login creates an account but
 * reports UserNotFound until a profile exists, so most tests use SignUp to get past both steps.
 * The gateway stands in for a server that refuses, gives broken answers or reports a wrong clock.
 * Results are read back from the database after Settle, because a callback may come before the
 * remaining writes are done. The last tests upload logs with and without a login.
 */
#include "cloud/session/aws_settings.h"
#include "core/checksum.h"
#include "core/image_store.h"
#include "platform/media/picture_codec.h"
#include "tests/cloud/fixture/cloud_fixture.h"
#include "tests/support/pictures.h"
#include "tuning/record/tunables.h"

namespace {

using namespace testing;
using QV::VelvaneAuthCredentials;
using QV::VelvaneUser;
using QV::ZemblorUser;
using test::Reply;
using enum VelvaneAws::LogInResults;

class Login : public test::CloudFixture {
 protected:
  static Path KeychainFile() { return host::CurrentFolders().files / "kcdata.qv"; }

  // Sends an event that needs no account. Its text has a character outside ASCII, so the request
  // is also tested with a body whose bytes outnumber its characters.
  bool SendFunnelEvent() {
    return Ask<bool>(
        [](auto done) { VelvaneAuthCredentials::FunnelEvent("did", "{\"é\":1}", "1.0", done); });
  }
};

TEST_F(Login, ANewDeviceGetsAnAccountAndThenAProfile) {
  int welcomes = 0;
  Aws().WaitForLogin([&] { ++welcomes; });
  // UserNotFound is no failure here: the account row is written and counts a session, but without
  // a profile the user is not logged in. Whoever waits for the login is called after the profile
  // has been created, not now.
  ASSERT_EQ(LogIn(), UserNotFound);
  EXPECT_FALSE(Aws().IsLoggedIn());
  const std::string id = Aws().GetUserId();
  const VelvaneUser account = Stored<VelvaneUser>(id).value();
  EXPECT_EQ(account.Sessions, 1);
  EXPECT_THAT(account.Devices, ElementsAre(Aws().GetDeviceId()));
  EXPECT_EQ(account.FirstVersion, account.Version);
  EXPECT_EQ(welcomes, 0);

  // The blanks around the name are removed before it is stored, and both user records receive it.
  ASSERT_EQ(CreateProfile("  Ann "), VelvaneAws::CreateZobUserResults::Success);
  Settle();
  EXPECT_EQ(welcomes, 1);
  const ZemblorUser profile = Stored<ZemblorUser>(id).value();
  EXPECT_EQ(profile.Name, "Ann");
  EXPECT_EQ(profile.NameChanges, 5);
  EXPECT_EQ(profile.Number, 0);
  EXPECT_EQ(Stored<VelvaneUser>(id)->Name, "Ann");
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Login, TheDeviceStaysTheSameUserWithEitherCopyOfItsSecret) {
  // A secret that does not follow from the device, so that only a copy can bring it back.
  Aws().ResetDeviceUserId();
  const std::string id = SignUp("Ann");
  // The first entry is a plain restart. The others remove or damage one of the two copies, the
  // preferences or the keychain file, but not both at once.
  const std::function<void()> losses[] = {
      [] {},
      [] { host::Prefs().DeleteAll(); },
      [] { remove(KeychainFile()); },
      [] { host::Prefs().SetString("KC", "damaged"); },
      [] { ReplaceFile(KeychainFile(), AsBytes("damaged")); },
  };
  // The rounds build on each other. The keychain file can be removed in the third only because the
  // login of the second has restored the preferences, so each login must also repair the lost
  // copy.
  for (const auto& lose : losses) {
    lose();
    Restart();
    ASSERT_EQ(LogIn(), Success);
    EXPECT_EQ(Aws().GetUserId(), id);
  }
  Settle();
  // The sign-up and the five restarts make six sessions, all on a single device.
  EXPECT_EQ(Stored<VelvaneUser>(id)->Sessions, 6);
  EXPECT_EQ(Stored<VelvaneUser>(id)->DeviceCount, 1);

  // A reset ends the login and leads to a different user, but leaves other preferences such as the
  // branch alone.
  Aws().ResetDeviceUserId();
  EXPECT_FALSE(Aws().IsLoggedIn());
  EXPECT_EQ(host::Prefs().GetString("Branch"), "live");
  EXPECT_EQ(LogIn(), UserNotFound);
  EXPECT_NE(Aws().GetUserId(), id);
}

TEST_F(Login, ANewDevicesAccountPhotoAvatarAndConsentOutlastARestartWithACopyLost) {
  Aws().ResetDeviceUserId();
  ASSERT_EQ(LogIn(), UserNotFound);
  // The consent is given before a profile exists, at a point where the login has only returned
  // UserNotFound. It must still belong to this user after the restarts below.
  Aws().RecordConsentEvent("TermsAndPP", true, "The terms", "Yes");
  ASSERT_EQ(CreateProfile("Ann"), VelvaneAws::CreateZobUserResults::Success);
  const std::string id = Aws().GetUserId();

  const auto photo = std::make_shared<const Bytes>(media::EncodeJpeg(test::Lopsided(64, 48), 90));
  const std::string checksum = QV::Storage::ChecksumBytes(*photo);
  QV::ImageStore::AddImage(photo);
  EXPECT_EQ(std::get<0>(Ask<VelvaneAws::AddImageResults, std::string>(
                [&](auto done) { Aws().AddImage(checksum, "scene", "scn", done); })),
            VelvaneAws::AddImageResults::SuccessNew);
  const Path avatarFile = host::CurrentFolders().cache / "me.jpg";
  ReplaceFile(avatarFile, media::EncodeJpeg(test::Lopsided(40, 40), 90));
  Aws().SetAvatarImage(avatarFile, 100);
  Settle();
  const std::string avatar = Stored<VelvaneUser>(id).value().AvatarThumb;
  ASSERT_THAT(avatar, StartsWith("40,40,"));

  // One copy is lost in each round, and the second round again relies on the first having restored
  // the preferences.
  const std::function<void()> losses[] = {[] { host::Prefs().DeleteAll(); },
                                          [] { remove(KeychainFile()); }};
  for (const auto& lose : losses) {
    lose();
    Restart();
    ASSERT_EQ(LogIn(), Success);
    EXPECT_EQ(Aws().GetUserId(), id);
    EXPECT_EQ(Aws().GetZemblorUser()->Name, "Ann");
    // The avatar must come back exactly as it was published, with its time and checksum. A changed
    // string would mean that the restart had published it again.
    EXPECT_EQ(Aws().GetVelvaneUser()->AvatarThumb, avatar);
    EXPECT_EQ(std::get<0>(Ask<VelvaneAws::ConsentResults, std::optional<QV::ConsentEvent>>(
                  [&](auto done) { Aws().CheckConsent("TermsAndPP", done); })),
              VelvaneAws::ConsentResults::Granted);
  }
  EXPECT_EQ(server.Objects().Get({QV::AwsConstants::ZemblorUserImagesS3Bucket, checksum + ".jpg"}),
            *photo);
  EXPECT_EQ(Stored<QV::ZemblorImage>(checksum, std::string("scene")).value().UserID, id);
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Login, KeepsTheDevicesFactsUpToDate) {
  const std::string id = SignUp("Ann");
  ZemblorUser stale = Stored<ZemblorUser>(id).value();
  // Plants a value that the device would no longer report, to show that the login clears old facts
  // as well as updating changed ones.
  stale.InstalledApps = "no longer known";
  Plant(stale);
  // The setting is added before Restart, since the new model has to be known when the device
  // starts.
  settings.push_back("device.model=Another");
  Restart();
  ASSERT_EQ(LogIn(), Success);
  Settle();
  EXPECT_EQ(Stored<ZemblorUser>(id)->Device, "Another");
  EXPECT_EQ(Stored<ZemblorUser>(id)->InstalledApps, "");
}

TEST_F(Login, FailsWhenTheNewAccountCannotBeWritten) {
  UseGateway();
  // Blocks the write of the new account only. Login must report Error and not UserNotFound, or the
  // caller would go on to create a profile without an account.
  gateway.Refuse({"UpdateItem", "VelvaneUsers"});
  EXPECT_EQ(LogIn(), Error);
  gateway.PassAll();
  EXPECT_EQ(LogIn(), UserNotFound);
  // The refused attempt left nothing behind, so the second one counts as the first session.
  EXPECT_EQ(Stored<VelvaneUser>(Aws().GetUserId())->Sessions, 1);
}

TEST_F(Login, RefusesAnIncompleteAnswerAndKeepsItOutOfTheLog) {
  UseGateway();
  const std::string secret = VelvaneAws::GetDeviceUserId();
  // The answers have an empty or missing field, break off inside the token, or are empty or null.
  // Several carry a new device secret, which must not replace the stored one unless the whole
  // answer is usable.
  for (const char* answer :
       {R"({"DuId":"","CuId":"x","Tok":"s3cret"})", R"({"DuId":"s3cret","Tok":"s3cret"})",
        R"({"DuId":"s3cret","CuId":"x"})", R"({"DuId":"s3cret","CuId":"x","Tok":"s3c)", "",
        "null"}) {
    gateway.Answer({"/login"}, Reply::Ok(answer));
    EXPECT_EQ(LogIn(), Error) << answer;
    EXPECT_EQ(VelvaneAws::GetDeviceUserId(), secret);
  }
  EXPECT_THAT(log.All(), Each(Not(HasSubstr("s3cret"))));
}

TEST_F(Login, CorrectsAWrongClock) {
  constexpr std::int64_t Hours = QV::LongTime::PerHour;
  // Sets both corrections, the one for the login and the one for the cloud requests, so that they
  // start out equally wrong.
  const auto setClockWrong = [](std::int64_t error) {
    VelvaneAuthCredentials::SetServerTimeOffset(error);
    cloud::SetClockCorrection(std::chrono::milliseconds(error));
  };
  setClockWrong(-3 * Hours);
  SignUp("Ann");
  EXPECT_LT(std::abs(VelvaneAuthCredentials::GetServerTimeOffset()), QV::LongTime::PerMinute);

  // Thirty hours make the date wrong as well as the time of day. The event has to get through on
  // its own, without a login that would correct the clock first.
  setClockWrong(30 * Hours);
  EXPECT_TRUE(SendFunnelEvent());
}

TEST_F(Login, TriesOneUsableCorrectionOnly) {
  UseGateway();
  // The first four offsets are of no use: zero, no number, no closing bracket, and one too large
  // to apply. Only the last leads to a second request. That gets the same refusal, so a count of 2
  // also shows that the retry is not repeated.
  const std::pair<std::string, int> cases[] = {{"(toff:0)", 1},
                                               {"(toff:x)", 1},
                                               {"(toff:5000", 1},
                                               {"(toff:9223372036854775807)", 1},
                                               {"(toff:5000)", 2}};
  for (const auto& [message, requests] : cases) {
    gateway.Answer({"/login"}, Reply::Status(403, R"({"errorMessage":")" + message + "\"}"));
    const int before = gateway.Count({"DuId"});
    EXPECT_EQ(LogIn(), Error);
    EXPECT_EQ(gateway.Count({"DuId"}) - before, requests) << message;
  }
  // The offset stays at 5000 although two answers named it, so it is not added up.
  EXPECT_EQ(VelvaneAuthCredentials::GetServerTimeOffset(), 5000);
}

TEST_F(Login, SendsNoSecretInTheClearBeyondThisMachine) {
  host::CurrentSettings().Set("backend.login_url", "http://backend.invalid/login");
  EXPECT_EQ(LogIn(), Error);
  EXPECT_THAT(log.All(), Contains(HasSubstr("must be https")));
}

TEST_F(Login, ARefreshLeavesTheRecordsToRequestsUnderWay) {
  const std::string id = SignUp("Ann");
  const auto profile = Aws().GetZemblorUser();
  std::optional<VelvaneAws::ChangeUserNameResults> renamed;
  // The renaming is started but not finished when the refreshes begin. It must still succeed and
  // reach the stored record.
  Aws().ChangeUserName("Anna", [&](auto result) { renamed = result; });

  std::vector<LogInResults> logins;
  // Both calls are made before either can finish, and each must get its own answer.
  for (int i = 0; i < 2; ++i)
    Aws().RefreshCredentials([&](auto result) { logins.push_back(result); });
  // A refresh ends the login at once, and it counts again only after success.
  EXPECT_FALSE(Aws().IsLoggedIn());
  Settle();
  EXPECT_THAT(logins, ElementsAre(Success, Success));
  EXPECT_EQ(renamed, VelvaneAws::ChangeUserNameResults::Success);
  // The record taken before the refresh must still be the one in use, because the renaming works
  // on it.
  EXPECT_EQ(Aws().GetZemblorUser(), profile);
  EXPECT_EQ(Stored<VelvaneUser>(id)->Name, "Anna");
}

TEST_F(Login, ARefreshThatFailsIsNoLoginAndHoldsBackWhoeverWaitsForOne) {
  const std::string id = SignUp("Ann");
  UseGateway();
  ASSERT_EQ(LogIn(), Success);
  // The credentials can be renewed but the profile cannot be read, which makes the refresh as a
  // whole an Error.
  gateway.Refuse({"GetItem", "ZemblorUsers"});
  EXPECT_EQ(Ask<LogInResults>([&](auto done) { Aws().RefreshCredentials(done); }), Error);
  EXPECT_FALSE(Aws().IsLoggedIn());
  int waited = 0;
  // Registered while nobody is logged in, so the call has to be kept through the failure. It runs
  // once, after the next refresh that succeeds.
  Aws().WaitForLogin([&] { ++waited; });
  Settle();
  EXPECT_EQ(waited, 0);

  gateway.PassAll();
  EXPECT_EQ(Ask<LogInResults>([&](auto done) { Aws().RefreshCredentials(done); }), Success);
  Settle();
  EXPECT_EQ(waited, 1);
  EXPECT_EQ(Aws().GetZemblorUser()->Id, id);
}

TEST_F(Login, NeedsARefreshWhenOldOrWhenItsSignatureIsRefused) {
  UseGateway();
  EXPECT_TRUE(Aws().IsRefreshCredentialsNeeded());
  SignUp("Ann");
  // A limit of 0 minutes makes any login too old, but a refresh is still not asked for right at
  // the start.
  Tuner::Data.RefreshLoginMins = 0;
  EXPECT_FALSE(Aws().IsRefreshCredentialsNeeded()) << "The run has only just begun";
  World().Step(600);
  EXPECT_TRUE(Aws().IsRefreshCredentialsNeeded());
  // After the same Step(600), the login is too old for a limit of 0 but not for one of 30 minutes.
  Tuner::Data.RefreshLoginMins = 30;
  EXPECT_FALSE(Aws().IsRefreshCredentialsNeeded());

  // A refused signature makes a refresh necessary whatever the age of the login. The need arises
  // from an ordinary read and ends with a successful refresh.
  gateway.Answer({"GetItem"}, Reply::Status(400, R"({"__type":"InvalidSignatureException"})"));
  Aws().RefreshVelvaneUser(0);
  Settle();
  EXPECT_TRUE(Aws().IsRefreshCredentialsNeeded());
  gateway.PassAll();
  EXPECT_EQ(Ask<LogInResults>([&](auto done) { Aws().RefreshCredentials(done); }), Success);
  EXPECT_FALSE(Aws().IsRefreshCredentialsNeeded());
}

class LogUpload : public Login {
 protected:
  // Members are initialized before the constructor's body runs, so the path declared below is
  // already set here.
  LogUpload() { ReplaceFile(package, AsBytes("lines")); }

  const Path package = host::CurrentFolders().cache / "logs.wlp";
};

TEST_F(LogUpload, WorksWithoutALoginAndLeavesNone) {
  const auto key =
      Ask<std::optional<std::string>>([&](auto done) { Aws().UploadLogsToS3(package, done); });
  // The key consists of the date, the version, the platform, a time stamp and the identity. The
  // colon of the identity is replaced by an underscore.
  ASSERT_THAT(key, Optional(MatchesRegex(
                       R"([0-9/]{10}/[0-9_()]+/Android/[0-9]{8}_[0-9]{6}_us-east-1_.{36}\.wlp)")));
  EXPECT_EQ(server.Objects().Get({"velvane-logs", *key}), ToBytes("lines"));
  // The upload needs an identity for its key, but neither that nor its credentials may remain
  // afterwards.
  EXPECT_EQ(Aws().GetUserId(), "");
  EXPECT_FALSE(Aws().Credentials());
}

TEST_F(LogUpload, DoesNotEndALoginThatBeganMeanwhile) {
  const std::string id = SignUp("Ann");
  Restart();
  std::optional<std::string> key;
  // The upload starts while nobody is logged in, and the login begins before it has finished. When
  // the upload clears away its own session, it must not take the new login with it.
  Aws().UploadLogsToS3(package, [&](const auto& uploaded) { key = uploaded; });
  EXPECT_EQ(LogIn(), Success);
  Settle();
  EXPECT_TRUE(key);
  EXPECT_TRUE(Aws().IsLoggedIn());
  EXPECT_EQ(Aws().GetUserId(), id);
}

}  // namespace

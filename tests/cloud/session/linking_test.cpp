/*
 * Ties a social login to one account and moves it between accounts, with several simulated devices
 * sharing one server. The helpers turn the callback calls into return values, so a test reads as a
 * series of steps: change device, link or switch, then look at the rows and at who is signed in.
 * Restarting shows which account the device itself has remembered. The last test runs through
 * these steps again to collect secrets and searches the logs for them.
 */
#include "cloud/session/scene_records.h"
#include "core/log_recorder.h"
#include "core/stored_file.h"
#include "platform/base/text.h"
#include "tests/cloud/fixture/cloud_fixture.h"

namespace {

using namespace testing;
using QV::VelvaneUser;
using State = VelvaneAws::FacebookAccountResults;
using test::Reply;
using enum VelvaneAws::LogInResults;

constexpr char SupportSecret[] = "open-sesame-1234";

/// Ann has signed up on the first device, and is logged in to the social network there.
class Linking : public test::CloudFixture {
 protected:
  // The social login is present on the device but not yet linked to Ann's account. Each test does
  // that itself, because the unlinked state is a case of its own.
  Linking()
      : CloudFixture(test::Store::Own, {fmt::format("backend.support_secret={}", SupportSecret)}) {
    UseGateway();
    ann = SignUp("Ann");
    Social().LogInAs(socialAccount);
  }

  // Bob uses the same social login as Ann, which sets up the conflict over who holds it. The
  // current device stays the second one after the call.
  std::string BobOnSecondDevice() {
    StartOn("second");
    std::string bob = SignUp("Bob");
    Social().LogInAs(socialAccount);
    return bob;
  }

  // The name belongs to the account that holds the login when that is another one, and is empty
  // otherwise. The account record itself is dropped.
  std::pair<State, std::string> AccountState() {
    const auto [state, name, account] = Ask<State, std::string, std::shared_ptr<VelvaneUser>>(
        [&](auto done) { Aws().GetFacebookAccountState(done); });
    return {state, name};
  }
  bool LinkIfFree() {
    return Ask<bool>([&](auto done) { Aws().SetFbTbToThisAccountIfNotInUse(done); });
  }
  LogInResults Switch() {
    return Ask<LogInResults>([&](auto done) { Aws().SwitchToFbTbAccount(done); });
  }
  LogInResults Command(const std::string& secret, const std::string& user) {
    return Ask<LogInResults>(
        [&](auto done) { Aws().SwitchToLoginCommand("LOGIN:" + secret + ":" + user, done); });
  }
  // Logs in without a social token, so the result depends on what the device kept from before the
  // restart.
  std::string UserAfterRestart() {
    Restart();
    EXPECT_EQ(LogIn(), Success);
    return Aws().GetUserId();
  }

  host::ScriptedSocialNetwork::Account socialAccount{
      .id = "4711", .token = "token-for-business", .email = "ann@example.org"};
  std::string ann;
};

TEST_F(Linking, ALinkedLoginSignsInOnAnotherDevice) {
  EXPECT_THAT(AccountState(), Pair(State::NotAssociated, ""));
  ASSERT_TRUE(LinkIfFree());
  EXPECT_TRUE(Aws().IsLinkedToFacebook());
  EXPECT_THAT(AccountState(), Pair(State::AssociatedToThisAct, ""));

  StartOn("second");
  EXPECT_EQ(Stored<QV::VelvaneFbId>(socialAccount.id)->UserId, ann);
  ASSERT_EQ(LogIn(socialAccount.token), Success);
  // The token was needed once. After that the second device belongs to Ann by itself and is
  // counted as her second.
  EXPECT_EQ(UserAfterRestart(), ann);
  EXPECT_EQ(Stored<VelvaneUser>(ann)->DeviceCount, 2);
}

TEST_F(Linking, ALoginMovesOnlyWhenAskedTo) {
  ASSERT_EQ(Switch(), Success) << "Nobody holds it, so this account takes it";
  const std::string bob = BobOnSecondDevice();
  EXPECT_THAT(AccountState(), Pair(State::AssociatedToAnotherAct, "Ann"));
  EXPECT_FALSE(LinkIfFree());

  // Removes one of Ann's two user records, so her name has to come from the other.
  server.Database().Delete("VelvaneUsers", QV::ItemKey(VelvaneUser::Table, ann).Attributes());
  EXPECT_THAT(AccountState(), Pair(State::AssociatedToAnotherAct, "Ann")) << "From the profile";

  // Unlike the call above that links only a free login, this one takes it from its holder. The
  // third device, which knows nothing but the token, then ends up with Bob.
  ASSERT_TRUE(Ask<bool>([&](auto done) { Aws().SetFbTbToThisAccount(done); }));
  StartOn("third");
  ASSERT_EQ(LogIn(socialAccount.token), Success);
  EXPECT_EQ(Aws().GetUserId(), bob);
}

TEST_F(Linking, AfterASwitchTheAccountFollowsTheOneLeftBehind) {
  ASSERT_TRUE(LinkIfFree());
  const std::string bob = BobOnSecondDevice();
  // Asks for a follow on Ann's behalf while Bob is signed in. Neither row may be written and Bob's
  // count must not move, since the session cannot act for Ann yet.
  const auto makeAnnFollowBob = [&] { Ask<>([&](auto done) { Aws().AddFollow(ann, bob, done); }); };
  makeAnnFollowBob();
  EXPECT_FALSE(Stored<QV::VelvaneFollowing>(ann, bob)) << "Bob has yet to show Ann's token";
  EXPECT_FALSE(Stored<QV::VelvaneFollower>(bob, ann));
  EXPECT_EQ(Aws().GetVelvaneUser()->Followers, 0);

  // The switch presents the token, signs this device in as Ann and makes her follow Bob. Both rows
  // and both counts have to agree afterwards.
  ASSERT_EQ(Switch(), Success);
  EXPECT_EQ(Aws().GetName(), "Ann");
  EXPECT_EQ(Aws().GetVelvaneUser()->Following, 1);
  EXPECT_EQ(Stored<QV::VelvaneFollowing>(ann, bob)->FollowingName, "Bob");
  EXPECT_EQ(Stored<QV::VelvaneFollower>(bob, ann)->Pushes, 3);
  EXPECT_EQ(Stored<VelvaneUser>(bob)->Followers, 1);
  EXPECT_EQ(UserAfterRestart(), ann);
}

TEST_F(Linking, TheNetworksPictureIsPublishedOnceItIsStored) {
  const test::LoopbackServer web({Reply::Ok("picture")});
  const auto update = [&] {
    Aws().UpdateFacebookAndFriendDataAsync();
    Settle();
    return Stored<VelvaneUser>(ann)->AvatarThumb;
  };
  EXPECT_EQ(update(), "") << "A silhouette";
  EXPECT_EQ(Stored<QV::ZemblorUser>(ann)->fbEmail, socialAccount.email);

  socialAccount.pictureUrl = web.Url("/ann");
  Social().LogInAs(socialAccount);
  // The picture can be loaded from the network but not stored, so the record must not name it yet.
  gateway.Refuse({"avatar.jpg"});
  EXPECT_EQ(update(), "");

  gateway.PassAll();
  const std::string avatar = update();
  EXPECT_THAT(avatar, StartsWith("200,200," + socialAccount.pictureUrl + ",jpg,"));
  EXPECT_EQ(server.Objects().Get({"quorvel-avatars", ann + "/avatar.jpg"}), ToBytes("picture"));
  // The address has not changed, so nothing is loaded again. The two requests counted are the one
  // whose upload was refused and the one that succeeded.
  EXPECT_EQ(update(), avatar);
  EXPECT_THAT(web.Requests(), SizeIs(2));
}

TEST_F(Linking, SupportSignsInByNameOrIdWithTheSecret) {
  const std::string bob = BobOnSecondDevice();
  EXPECT_EQ(Command(SupportSecret, "Nobody"), Error);
  EXPECT_EQ(Command("too short", "Ann"), Error);
  // An unknown name and a secret of the wrong length must leave the present login standing.
  EXPECT_TRUE(Aws().IsLoggedIn());
  // This secret is as long as the real one and differs only in its last digits. The device must
  // still belong to Bob after a restart.
  EXPECT_EQ(Command("open-sesame-9999", "Ann"), Error);
  EXPECT_EQ(UserAfterRestart(), bob);

  // The name is found whatever its case and with a line break at its end. An id is likewise
  // accepted in another case.
  EXPECT_EQ(Command(SupportSecret, "ANN\n"), Success);
  EXPECT_EQ(UserAfterRestart(), ann);
  EXPECT_EQ(Command(SupportSecret, ReplaceAll(bob, "us-east", "US-EAST")), Success);
  EXPECT_EQ(Aws().GetName(), "Bob");
}

TEST_F(Linking, NoLogOrPackageHoldsASecret) {
  std::vector<std::string> secrets = {socialAccount.token, SupportSecret};
  // Every client setting counts as a secret here, except for the backend's address.
  for (const auto& [key, value] : server.ClientSettings()) {
    if (key != "backend.url") secrets.push_back(value);
  }
  // Notes the device's secret and the current keys. It has to run again after each change of
  // account, because a new login brings new ones. Settle comes before Get so that the keys have
  // arrived.
  const auto noteSession = [&] {
    const Task<cloud::AccessKeys> keys = Aws().Credentials()->GetKeys();
    Settle();
    secrets.insert(secrets.end(),
                   {VelvaneAws::GetDeviceUserId(), keys.Get().secretKey, keys.Get().sessionToken});
  };
  noteSession();
  ASSERT_TRUE(LinkIfFree());
  BobOnSecondDevice();
  noteSession();
  ASSERT_EQ(Switch(), Success);
  noteSession();
  ASSERT_EQ(Command(SupportSecret, "Bob"), Success);
  noteSession();

  // A server that echoes what it was sent.
  gateway.Intercept([](const test::Received& request) { return Reply::Status(400, request.body); });
  EXPECT_FALSE(Ask<bool>([&](auto done) { Aws().SetFbTbToThisAccount(done); }));
  EXPECT_EQ(LogIn(socialAccount.token), Error);

  const auto package =
      Ask<std::optional<Path>>([](auto done) { QV::LogRecorder::GenerateLogPackage(done); });
  const auto files = QV::Storage::LoadFile<QV::LogFilePackage>(package.value()).value().contents;
  // Proves that the package holds the log of this session. With an empty package the searches
  // below would pass without showing anything.
  ASSERT_THAT(files, Contains(HasSubstr("Got identity: " + ann)));
  for (const std::string& secret : secrets) {
    const auto holdsIt = [&](const std::string& text) { return text.find(secret) != text.npos; };
    EXPECT_TRUE(std::ranges::none_of(log.All(), holdsIt)) << secret;
    EXPECT_TRUE(std::ranges::none_of(files, holdsIt)) << secret;
  }
}

}  // namespace

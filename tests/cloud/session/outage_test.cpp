// Every operation, against a backend that is out of order and then back.
#include "cloud/session/aws_settings.h"
#include "core/checksum.h"
#include "core/image_store.h"
#include "platform/media/picture_codec.h"
#include "tests/cloud/fixture/cloud_fixture.h"
#include "tests/support/pictures.h"
#include "tuning/tuner/local_file.h"

namespace {

using namespace testing;
using namespace QV::AwsConstants;
using test::Reply;

/// Whether a first answer is the one that stands for a failure.
template <class Enum>
bool IsFailure(Enum result) {
  // Compiles only for types with an Error value. The overloads below are preferred for their own
  // types, being more specialised or no templates at all.
  return result == Enum::Error;
}
template <class T>
bool IsFailure(const std::optional<T>& result) {
  // An absent value counts as a failure, so operations that answer this way must ask for something
  // that exists once the backend works.
  return !result;
}
template <class T>
bool IsFailure(const std::shared_ptr<T>& result) {
  return !result;
}
bool IsFailure(VelvaneAws::ConsentResults result) {
  return result == VelvaneAws::ConsentResults::NotAvailable;
}
bool IsFailure(bool done) { return !done; }
bool IsFailure(const std::string& suggestion) { return suggestion.empty(); }

class Outage : public test::CloudFixture {
 protected:
  enum class Outcome { Worked, Failed };

  /// Ann is logged in, and Bob is another user.
  void Prepare() {
    // Ann signs up last, which makes her the user at the device. Bob is there to be looked up,
    // followed and downloaded from.
    StartOn("Bob's");
    bob = SignUp("Bob");
    StartOn("Ann's");
    ann = SignUp("Ann");
    Social().LogInAs({.id = "1", .token = "token"});
    // The same bytes go into the local image store and the object store. The photo is named by
    // their checksum, the avatar by its user.
    const auto bytes = std::make_shared<const Bytes>(media::EncodeJpeg(test::Lopsided(8, 8), 90));
    QV::ImageStore::AddImage(bytes);
    photo = QV::Storage::ChecksumBytes(*bytes);
    server.Objects().Put({ZemblorUserImagesS3Bucket, photo + "-rc.jpg"}, *bytes);
    server.Objects().Put({QuorvelAvatarsS3Bucket, bob + "/avatar.jpg"}, *bytes);
  }

  void ExpectOfEveryOperation(Outcome outcome) {
    // The callbacks from Note refer to entries of this map, so it may be cleared only when those
    // of the round before have run. The Settle below sees to that.
    _answers.clear();
    StartUserOperations();
    StartFileOperations();
    StartTuningOperations();
    Settle();
    for (const auto& [operation, outcomes] : _answers) {
      // Exactly one answer is required. Starting an operation creates its entry, so one that never
      // answers shows up as an empty list, and one that answers twice fails as well.
      EXPECT_THAT(outcomes, ElementsAre(outcome)) << operation;
    }
  }

  /// Logins and events fail too, what tells no outcome still ends, and all is well again after
  /// `repair`.
  void ExpectFailuresUntil(const std::function<void()>& repair) {
    VelvaneAws newcomer(Social());
    std::vector<LogInResults> logins;
    // These calls are only started here. They run alongside the operations of the first round,
    // whose Settle waits for them all before their results are checked.
    newcomer.LogIn("", "", [&](LogInResults result) { logins.push_back(result); });
    std::vector<bool> sent;
    const auto noteSent = [&](bool success) { sent.push_back(success); };
    QV::VelvaneAuthCredentials::FunnelEvent("did", "{}", "1.0", noteSent);
    QV::VelvaneAuthCredentials::ConsentEvent(ann, "{}", noteSent);
    std::vector<std::string> ended;
    Aws().UpdateUserNameOnScenes([&] { ended.push_back("scenes"); });
    Aws().UpdateUserDataOnFollowRows(10, [&] { ended.push_back("follow rows"); });
    Aws().AddFollow(ann, bob, [&] { ended.push_back("follow"); });
    newcomer.InitTunerAndGeoloc([&] { ended.push_back("start-up"); });
    Aws().AutoTunerQueryParams({"D1Lead"}, {}, [&](const auto&) { ended.push_back("tuner"); });
    // Neither of these two reports back, so their effects are checked below, in the preferences
    // and in the stored consent events.
    Aws().RecordConsentEvent("Notify", true, "May we?", "Yes");
    Aws().FunnelEvent("MainApp", std::nullopt, true);

    ExpectOfEveryOperation(Outcome::Failed);
    EXPECT_THAT(logins, ElementsAre(LogInResults::Error));
    EXPECT_THAT(sent, ElementsAre(false, false));
    EXPECT_THAT(ended,
                UnorderedElementsAre("scenes", "follow rows", "follow", "start-up", "tuner"));
    // An event that could not be sent must leave its entry unset.
    EXPECT_EQ(host::Prefs().GetInt("FEV_MainApp"), 0);

    repair();
    ExpectOfEveryOperation(Outcome::Worked);
    EXPECT_EQ(LogIn(), LogInResults::Success);
    Settle();
    // The consent event recorded during the outage has reached the store after all, and just once.
    EXPECT_THAT(Stored<QV::VelvaneConsentEvents>(ann).value().Events, SizeIs(1));
  }

  std::string ann, bob, photo;

 private:
  auto Note(const std::string& operation) {
    // The reference stays good while further operations add entries, because a std::map does not
    // move its elements. Only the first argument of an answer decides; further ones are ignored.
    return [&outcomes = _answers[operation]](const auto& result, const auto&...) {
      outcomes.push_back(IsFailure(result) ? Outcome::Failed : Outcome::Worked);
    };
  }

  void StartUserOperations() {
    // Nothing waits between these calls, so they overlap. "Worked" means any answer but the
    // failing one: creating "Bob", a name already taken, has worked if the answer is not Error.
    VelvaneAws& aws = Aws();
    aws.GetUserData(bob, Note("GetUserData"));
    aws.GetZemblorUserName(bob, Note("GetZemblorUserName"));
    aws.CreateZemblorUser("Bob", {}, nullptr, Note("CreateZemblorUser"));
    aws.IsNameAvailable("Cy", Note("IsNameAvailable"));
    aws.LookupUserNameCuid("Bob", Note("LookupUserNameCuid"));
    aws.GetInitialSuggestedName(Note("GetInitialSuggestedName"));
    aws.AddUserName("Di", Note("AddUserName"));
    aws.DeleteUserName("Ed", Note("DeleteUserName"));
    aws.GetNextUserNumber(Note("GetNextUserNumber"));
    aws.ChangeUserName("Anna", Note("ChangeUserName"));
    aws.QueryUserScenes(bob, 10, {}, Note("QueryUserScenes"));
    aws.GetFacebookAccountState(Note("GetFacebookAccountState"));
    aws.SetFbTbToThisAccount(Note("SetFbTbToThisAccount"));
    aws.SwitchToFbTbAccount(Note("SwitchToFbTbAccount"));
    aws.CheckConsent("TermsAndPP", Note("CheckConsent"));
  }

  void StartFileOperations() {
    VelvaneAws& aws = Aws();
    // The upload reads the photo that Prepare put into the local store, so it has its source file
    // even while the backend is down.
    const Path original = VelvaneAws::GetLocalImagePath(photo);
    // Each download gets a folder of its own, so that none finds the file another has fetched.
    const auto copy = [&](const std::string& name) {
      return VelvaneAws::RemoteFile{ZemblorUserImagesS3Bucket, photo + "-rc.jpg",
                                    host::CurrentFolders().cache / name / (photo + ".jpg")};
    };
    const std::string cdn = ZemblorUserImagesCFDomain();
    aws.DownloadFile(copy("a"), Note("DownloadFile"));
    aws.DownloadFileCloudFront(cdn, copy("b"), false, Note("DownloadFileCloudFront"));
    aws.DownloadCachedFile(copy("c"), {}, Note("DownloadCachedFile"));
    aws.DownloadCachedAvatar(bob, "8,8,,jpg,1", Note("DownloadCachedAvatar"));
    aws.UploadFile({VelvaneScenesS3Bucket, ann + "/new", original}, {}, Note("UploadFile"));
    aws.DeleteFile(VelvaneScenesS3Bucket, ann + "/old", Note("DeleteFile"));
    aws.UploadLogsToS3(original, Note("UploadLogsToS3"));
    aws.AddImage(photo, "new", "scn", Note("AddImage"));
    aws.DeleteImageReference(photo, "old", Note("DeleteImageReference"));
  }

  void StartTuningOperations() {
    // Without the local file there is no earlier copy on disk that could stand in for the
    // backend's answer.
    Tuner::DeleteLocalFile();
    Aws().GetTunables(0, Note("GetTunables"));
    Aws().SaveVelvaneUserTuneables({{"MaxFollows", cloud::AttributeValue::Number(20)}},
                                   Note("SaveVelvaneUserTuneables"));
  }

  std::map<std::string, std::vector<Outcome>> _answers;
};

TEST_F(Outage, BeforeALoginNothingIsSent) {
  UseGateway();
  Prepare();
  // Ann's account still exists, but after the restart no login has taken place, and the test makes
  // none.
  Restart();
  Social().LogInAs({.id = "1", .token = "token"});
  // What needs no login is refused here: content delivery, and the log's own login.
  gateway.Refuse({});
  // Requests without a signature may still go out, so only those with an Authorization header
  // count. Prepare has already sent its requests through the gateway, hence the comparison with an
  // earlier count instead of zero.
  const auto signedRequests = [&] {
    return std::ranges::count_if(gateway.Requests(), [](const test::Received& request) {
      return !request.Header("Authorization").empty();
    });
  };
  const auto before = signedRequests();
  ExpectOfEveryOperation(Outcome::Failed);
  EXPECT_EQ(signedRequests(), before);
}

TEST_F(Outage, Stopped) {
  Prepare();
  // The server itself goes down, without a gateway. The second round looks for Bob's data again,
  // so what is stored has to survive the stop.
  server.Stop();
  ExpectFailuresUntil([&] { server.Start(); });
}

TEST_F(Outage, Hung) {
  UseGateway();
  Prepare();
  // An empty list of patterns matches every request. No answer ever comes, so an operation can
  // fail only by giving up on its own.
  gateway.Answer({}, Reply::Hang());
  ExpectFailuresUntil([&] { gateway.PassAll(); });
}

TEST_F(Outage, AnsweringRubbish) {
  UseGateway();
  Prepare();
  gateway.Intercept([](const test::Received& request) {
    // Any bytes are a file, so only their status can make those rubbish.
    const bool isAvatar = request.target.ends_with("avatar.jpg");
    // The body is neither valid UTF-8 nor complete JSON, though status 200 claims success.
    return Reply::Status(isAvatar ? 418 : 200, "<html>\xff{\"Item\": [");
  });
  ExpectFailuresUntil([&] { gateway.PassAll(); });
}

}  // namespace

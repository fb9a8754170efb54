/*
 * Moves photos, avatars and cached files between a device's cache folder and a test server,
 * through a gateway that can count, refuse or replace requests. The tests compare the local file,
 * the stored object and the database row, since a transfer counts as done only when these agree.
 * Calls that take a callback are turned into return values by Ask; Settle comes before the checks
 * wherever work goes on without one. The avatar tests build on the same signed-up user and add
 * helpers to publish and fetch a picture.
 */
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

#include "cloud/session/aws_settings.h"
#include "cloud/session/scene_records.h"
#include "core/checksum.h"
#include "core/image_store.h"
#include "platform/host/profile.h"
#include "platform/media/picture_codec.h"
#include "tests/cloud/fixture/cloud_fixture.h"
#include "tests/support/pictures.h"
#include "tuning/record/tunables.h"

namespace {

using namespace std::chrono_literals;
using namespace testing;
using namespace QV::AwsConstants;
using Added = VelvaneAws::AddImageResults;
using Result = VelvaneAws::FileResults;
using test::Reply;

Bytes Jpeg(int width, int height) { return media::EncodeJpeg(test::Lopsided(width, height), 90); }

// Moves the modification time into the past. The ttlMinutes check goes by that time, so a test can
// make a copy stale without waiting.
void Age(const Path& file, std::chrono::milliseconds age) {
  last_write_time(file, std::chrono::file_clock::now() - age);
}

/// Has the file last used `age` ago.
void LastUsed(const Path& file, std::chrono::seconds age) {
  // The first entry is the access time and the second the modification time. UTIME_OMIT leaves the
  // latter as it is, so the file's last use moves while its age for freshness checks does not.
  const timespec times[] = {{.tv_sec = std::time(nullptr) - age.count()}, {.tv_nsec = UTIME_OMIT}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

class Files : public test::CloudFixture {
 protected:
  // The gateway is put in place before the sign-up, so the session is begun with it there.
  Files() {
    UseGateway();
    id = SignUp("Ann");
  }

  // Passes on only the result and drops the path, because the tests look at the local file
  // themselves.
  template <class Start>
  Result Download(Start start) {
    return std::get<0>(Ask<Result, std::string, Path>(start));
  }

  static Path Local(const std::string& name) { return host::CurrentFolders().cache / name; }

  std::string id;
};

TEST_F(Files, ACachedFileIsAskedForOnlyWhenStaleAndSentOnlyWhenChanged) {
  const VelvaneAws::RemoteFile file{VelvaneLoginBucket, "notes", Local("notes")};
  // Returns how many GETs a single download causes. The download has to succeed in every case,
  // also when it causes none or when its request is refused.
  const auto requestsToFetch = [&](bool forceS3, VelvaneAws::Freshness freshness) {
    const int before = gateway.Count({"GET", "/notes"});
    EXPECT_EQ(Download([&](auto done) {
                Aws().DownloadCachedFileCloudFront(VelvaneLoginCFDomain(), file, forceS3, freshness,
                                                   done);
              }),
              Result::Success);
    return gateway.Count({"GET", "/notes"}) - before;
  };
  server.Objects().Put({VelvaneLoginBucket, "notes"}, AsBytes("one"));
  EXPECT_EQ(requestsToFetch(true, {.ttlMinutes = 60}), 1);
  EXPECT_EQ(requestsToFetch(true, {.ttlMinutes = 60}), 0);

  // The local copy now differs from the server's "one". The request goes out because 61 minutes
  // exceed the limit of 60, yet the file still reads "kept" afterwards: the server said that
  // nothing had changed and sent no content. Had the content been sent, it would have replaced the
  // text.
  ReplaceFile(file.localPath, AsBytes("kept"));
  Age(file.localPath, 61min);
  EXPECT_EQ(requestsToFetch(true, {.ttlMinutes = 60}), 1);
  EXPECT_EQ(requestsToFetch(true, {.ttlMinutes = 60}), 0) << "The answer restarts the hour";
  EXPECT_EQ(ReadTextFile(file.localPath), "kept");
  EXPECT_THAT(log.Failures(), IsEmpty());

  server.Objects().Put({VelvaneLoginBucket, "notes"}, AsBytes("two"));
  // Without a time limit the server is asked even about a copy that was confirmed a moment ago.
  EXPECT_EQ(requestsToFetch(true, {}), 1);
  EXPECT_EQ(ReadTextFile(file.localPath), "two");

  // The file's own time is the base for the next two calls. A server time 800 ms later still
  // passes for the same version, while 1200 ms later calls for a request, so the comparison allows
  // for some rounding between the two clocks.
  const std::int64_t written = QV::LongTime::ToLongTime(
      floor<QV::TimeSpan>(std::chrono::file_clock::to_sys(last_write_time(file.localPath))));
  EXPECT_EQ(requestsToFetch(false, {.serverFileTime = written + 800}), 0);
  EXPECT_EQ(requestsToFetch(false, {.serverFileTime = written + 1200}), 1);

  gateway.Refuse({"/notes"});
  EXPECT_EQ(requestsToFetch(true, {}), 1) << "A stale copy serves when the request fails";
}

TEST_F(Files, ACutOrFalseDownloadLeavesNoFile) {
  const Bytes photo = Jpeg(40, 30);
  const std::string checksum = QV::Storage::ChecksumBytes(photo);
  const VelvaneAws::RemoteFile file{ZemblorUserImagesS3Bucket, VelvaneAws::GetS3ImagePath(checksum),
                                    VelvaneAws::GetLocalImagePath(checksum)};
  server.Objects().Put({file.s3bucket, file.s3path}, photo);
  const auto download = [&] {
    return Download([&](auto done) {
      Aws().DownloadFileCloudFront(ZemblorUserImagesCFDomain(), file, false, done);
    });
  };

  Reply cut = Reply::Ok(AsText(photo));
  // The reply loses its last ten bytes and the connection then closes, so the body ends before its
  // announced length.
  cut.bytes.resize(cut.bytes.size() - 10);
  cut.then = Reply::Then::Close;
  // Covers a body that is too short, a complete one with the wrong content and an empty one. The
  // file is named by its checksum, which is how complete but false content can be told apart. The
  // path must stay free in each case, or the next call would take the leftover for a cached copy.
  for (const Reply& reply : {cut, Reply::Ok("another photo"), Reply::Ok("")}) {
    gateway.Answer({checksum}, reply);
    EXPECT_EQ(download(), Result::Error);
    EXPECT_FALSE(exists(file.localPath));
  }

  // Only the content delivery lies.
  gateway.Intercept([](const test::Received& request) {
    // Requests without an Authorization header get the false content, and signed ones go through
    // to the server. The download can therefore succeed only by turning to the storage with a
    // signed request after the first answer has failed the checksum.
    return request.Header("Authorization").empty() ? std::optional(Reply::Ok("lie")) : std::nullopt;
  });
  EXPECT_EQ(download(), Result::Success);
  EXPECT_EQ(ReadFile(file.localPath), photo);
}

TEST_F(Files, APhotoIsUploadedOnceAndKnowsItsBan) {
  const auto photo = std::make_shared<const Bytes>(Jpeg(400, 300));
  const std::string checksum = QV::Storage::ChecksumBytes(*photo);
  QV::ImageStore::AddImage(photo);
  // Returns the result together with the text of the ban, which is empty for a photo that has
  // none.
  const auto add = [&](const std::string& image, const std::string& scene) {
    return Ask<Added, std::string>([&](auto done) { Aws().AddImage(image, scene, "scn", done); });
  };

  EXPECT_THAT(add(checksum, "a"), FieldsAre(Added::SuccessNew, ""));
  Settle();
  EXPECT_EQ(server.Objects().Get({ZemblorUserImagesS3Bucket, checksum + ".jpg"}), *photo);
  const auto thumb = server.Objects().Get({ZemblorUserImageThumbsS3Bucket, checksum + "-t.jpg"});
  // The thumbnail is 256 high and keeps the proportions: 400 * 256 / 300 is 341.3, cut to 341.
  EXPECT_EQ(media::ReadPictureInfo(thumb.value())->size, IVec2(341, 256));

  // The ban sits in a row of its own with "-" as Reference, apart from the rows that tie the photo
  // to scenes. AddImage has to report it even though the photo is already stored and nothing is
  // sent.
  Plant(QV::ZemblorImage{.Checksum = checksum, .Reference = "-", .Banned = "Stolen"});
  EXPECT_THAT(add(checksum, "b"), FieldsAre(Added::SuccessOld, "Stolen"));
  EXPECT_EQ(gateway.Count({"PUT /zemblor-userimages/"}), 1);

  // Takes away the row of scene "a" alone. The photo is shared by its checksum, so the row of
  // scene "b" has to stay.
  Ask<VelvaneAws::ImageReferenceResults>(
      [&](auto done) { Aws().DeleteImageReference(checksum, "a", done); });
  EXPECT_FALSE(Stored<QV::ZemblorImage>(checksum, std::string("a")));
  EXPECT_EQ(Stored<QV::ZemblorImage>(checksum, std::string("b"))->UserID, id);

  // The name is a path and not a checksum, so the call ends in Error.
  EXPECT_THAT(add("../../preferences", "c"), FieldsAre(Added::Error, ""));
}

TEST_F(Files, APhotoThatOnlyHasAnotherUsersRowIsUploadedAfterAll) {
  const auto photo = std::make_shared<const Bytes>(Jpeg(400, 300));
  const std::string checksum = QV::Storage::ChecksumBytes(*photo);
  QV::ImageStore::AddImage(photo);
  // The row claims that the photo is known, but no object was ever stored. AddImage must ask the
  // storage and not trust the row, or scene "a" would point to a photo that nobody can load.
  Plant(QV::ZemblorImage{.Checksum = checksum, .Reference = "never", .UserID = "eve"});
  const auto add = [&](const std::string& scene) {
    return std::get<Added>(
        Ask<Added, std::string>([&](auto done) { Aws().AddImage(checksum, scene, "scn", done); }));
  };

  EXPECT_EQ(add("a"), Added::SuccessNew);
  Settle();
  EXPECT_EQ(server.Objects().Get({ZemblorUserImagesS3Bucket, checksum + ".jpg"}), *photo);
  EXPECT_TRUE(server.Objects().Get({ZemblorUserImageThumbsS3Bucket, checksum + "-t.jpg"}));
  EXPECT_EQ(add("b"), Added::SuccessOld);
  EXPECT_EQ(gateway.Count({"PUT /zemblor-userimages/"}), 1) << "The stored photo is not sent";

  // With status 500 it remains unknown whether the photo is stored. The call then reports Error
  // and claims neither a new nor an old photo.
  gateway.Answer({"GET /zemblor-userimages/"}, Reply::Status(500));
  EXPECT_EQ(add("c"), Added::Error);
}

class Avatars : public Files {
 protected:
  // SetAvatarImage takes no callback, so Settle is what makes the outcome visible to the caller.
  // The picture is put into the cache folder first, because the call is given a path and not the
  // bytes.
  void Set(const std::string& name, const Bytes& file) {
    ReplaceFile(Local(name), file);
    Aws().SetAvatarImage(Local(name), 100);
    Settle();
  }
  std::optional<Path> Fetch(const std::string& userId, const std::string& avatar) {
    return Ask<std::optional<Path>>(
        [&](auto done) { Aws().DownloadCachedAvatar(userId, avatar, done); });
  }
  // Reads the row in the database and not the client's own copy of the user, so it shows what
  // other devices would see.
  std::string Published() { return Stored<QV::VelvaneUser>(id)->AvatarThumb; }
};

TEST_F(Avatars, ReachTheRecordsTheFollowRowsAndOtherDevices) {
  Plant(QV::VelvaneFollowing{.UserId = "fan", .Following = id});
  Set("me.jpg", Jpeg(150, 150));
  EXPECT_THAT(Published(), StartsWith("150,150,,jpg,"));
  // A side of 512 is scaled down to 200, whereas the 150 above was kept. The new string must then
  // reach both user records and the row of the follower.
  Set("me.jpg", Jpeg(512, 512));
  EXPECT_THAT(Published(), StartsWith("200,200,,jpg,"));
  EXPECT_EQ(Stored<QV::ZemblorUser>(id)->AvatarThumb, Published());
  EXPECT_EQ(Stored<QV::VelvaneFollowing>(std::string("fan"), id)->FollowingAvatarThumb,
            Published());

  // The second device has not fetched the picture yet, so the first Fetch goes to the storage. The
  // repeat below is served from the cache, which keeps the count at one GET.
  StartOn("second");
  const Path file = Fetch(id, Published()).value();
  EXPECT_THAT(Published(), EndsWith(QV::Storage::ChecksumFileBytes(file)));
  // The picture was scaled and encoded again, so it is compared by likeness and not byte by byte.
  EXPECT_GT(test::Psnr(media::LoadPicture(file).value(), test::Lopsided(200, 200)), 20);
  EXPECT_EQ(Fetch(id, Published()), file);
  EXPECT_EQ(gateway.Count({"GET", "avatar.jpg"}), 1);
}

TEST_F(Avatars, AreNotPublishedUnlessSoundAndStored) {
  // These three fail on their shape, on the upper-case extension and on their content. None gets
  // as far as a request.
  Set("wide.jpg", Jpeg(60, 40));
  Set("loud.JPG", Jpeg(40, 40));
  Set("text.jpg", ToBytes("no picture"));
  EXPECT_EQ(gateway.Count({"avatar.jpg"}), 0);
  // Now the picture is fine but its upload is refused. Neither the row nor the client's copy of
  // the user may name it then.
  gateway.Refuse({"avatar.jpg"});
  Set("me.jpg", Jpeg(40, 40));
  EXPECT_EQ(Published(), "");
  EXPECT_EQ(Aws().GetVelvaneUser()->AvatarThumb, "");
}

TEST_F(Avatars, OneThatWasNotStoredDoesNotPassForThePublishedOne) {
  Set("old.jpg", Jpeg(40, 40));
  // Only the PUT is refused, so the old avatar can still be fetched. Fetch must return the 40 by
  // 40 picture that the row describes, not the 60 by 60 one that was prepared last.
  gateway.Refuse({"PUT", "avatar.jpg"});
  Set("new.jpg", Jpeg(60, 60));

  EXPECT_EQ(ReadFile(Fetch(id, Published()).value()), Jpeg(40, 40));
}

TEST_F(Avatars, OfHostileRowsAreNone) {
  // A picture known only by its address is fetched only from the backend's storage.
  const test::LoopbackServer web({Reply::Ok("picture")}), elsewhere({Reply::Ok("picture")});
  host::CurrentSettings().Set("backend.objects_url", web.Url());
  ReplaceFile(Local("private"), AsBytes("secret"));
  const std::string known = "9,9," + web.Url("/me");
  // Each row differs from a usable one in a single point: the user id, the host, the scheme, the
  // width, the extension, a time too large for 64 bits, and last an empty string.
  const std::pair<std::string, std::string> rows[] = {
      {"../../files/x", known},
      {id, "9,9," + elsewhere.Url("/me")},
      {id, "9,9,file://" + Local("private").string()},
      {id, "x,9," + web.Url("/me")},
      {id, known + ",png,0"},
      {id, known + ",jpg,99999999999999999999"},
      {id, ""},
  };
  for (const auto& [userId, avatar] : rows)
    EXPECT_EQ(Fetch(userId, avatar), std::nullopt) << avatar;
  EXPECT_THAT(web.Requests(), IsEmpty());
  EXPECT_THAT(elsewhere.Requests(), IsEmpty()) << "It learns nothing of who looks at the avatar";

  // The unchanged string works, which shows that the rows above failed for their differences. The
  // second Fetch uses the cache, so one request remains in all.
  EXPECT_EQ(ReadTextFile(Fetch(id, known).value()), "picture");
  EXPECT_TRUE(Fetch(id, known));
  EXPECT_THAT(web.Requests(), SizeIs(1));
}

TEST_F(Avatars, AreUpToDateByTheServersClockWhateverThisDevicesSays) {
  // Stores the picture directly and builds its string with the server's time, as another device
  // would have published it.
  const auto publish = [&](int side) {
    const Bytes picture = Jpeg(side, side);
    server.Objects().Put({QuorvelAvatarsS3Bucket, id + "/avatar.jpg"}, picture);
    return QV::AwsUtils::BuildAvatarString({side, side, "", "jpg",
                                            QV::VelvaneAuthCredentials::GetServerTime(),
                                            QV::Storage::ChecksumBytes(picture)});
  };
  const auto requests = [&] { return gateway.Count({"GET", "avatar.jpg"}); };

  // Ten minutes behind the server: what was just fetched is as new as what the row says.
  QV::VelvaneAuthCredentials::SetServerTimeOffset(10 * QV::LongTime::PerMinute);
  const std::string behind = publish(40);
  const Path file = Fetch(id, behind).value();
  EXPECT_EQ(Fetch(id, behind), file);
  EXPECT_EQ(requests(), 1);

  // Ten minutes ahead: a copy fetched five minutes ago is older than a change made now.
  QV::VelvaneAuthCredentials::SetServerTimeOffset(-10 * QV::LongTime::PerMinute);
  Age(file, 5min);
  const Bytes shown = ReadFile(Fetch(id, publish(44)).value()).value();
  EXPECT_EQ(media::ReadPictureInfo(shown)->size, IVec2(44));
  EXPECT_EQ(requests(), 2);
}

TEST_F(Avatars, ThatWereShownLastOutlastTheOthersInTheCache) {
  const test::LoopbackServer web({Reply::Ok("picture")});
  host::CurrentSettings().Set("backend.objects_url", web.Url());
  const std::string known = "9,9," + web.Url("/me");
  const Path mine = Fetch(id, known).value();
  // Both strings hold the same address, yet each user gets a file of their own. This accounts for
  // the two requests counted at the end.
  const Path theirs = Fetch("us-east-1:00000000-0000-4000-8000-000000000001", known).value();
  // The user's own came first (set apart by more than the file system's coarse clock), and then
  // it shows again.
  LastUsed(mine, 2min);
  LastUsed(theirs, 1min);
  // A hit in the cache has to renew the file's last use. That puts it ahead of the other one,
  // which was used a minute ago, so pruning to one file removes the other.
  ASSERT_EQ(Fetch(id, known), mine);

  Tuner::Data.MaxAvatarCache = 1;
  VelvaneAws::PruneAvatarCache();
  EXPECT_TRUE(exists(mine));
  EXPECT_FALSE(exists(theirs));
  EXPECT_THAT(web.Requests(), SizeIs(2));
}

}  // namespace

/*
 * Checks who may read and change what in the backend, once for each of the two stores. SetUp fills
 * the tables directly through the server's database, then the tests send requests as Ann, as Eve,
 * as a temporary guest or without any signature. ErrorOf turns a request into the name of its
 * error, or an empty string if it succeeded, so whole lists of requests can be compared at once.
 * After refused requests the tests also look at what is stored, because an error alone does not
 * prove that nothing changed. The fixture's keys and rows serve both as seed and as expectation.
 */
#include <fmt/format.h>

#include "platform/base/text.h"
#include "tests/backend/requests.h"

namespace test {
namespace {

using testing::Key;
using testing::StartsWith;
using testing::UnorderedElementsAre;

/// Ann is an established user. Eve follows her, is banned, and tries everything.
class Access : public testing::TestWithParam<Store> {
 protected:
  // The rows bypass the access rules, which would refuse some of them, such as those with bans.
  // The two files are uploaded as Ann herself, with the default contents that later checks know as
  // "data". Get waits for each upload and throws if it failed, so no test starts on half a setup.
  void SetUp() override {
    for (const auto& [table, item] : rows) server.Database().Put(table, item);
    Upload(ann, buckets::Scenes, ann.id + "/s.wsc").Get();
    Upload(ann, buckets::Logs, annLog).Get();
  }

  /// Where the app puts its log package: the sender's id ends the name.
  static std::string LogOf(const BackendClient& sender) {
    // Colons in the id become underscores. The backend recognises the sender by this ending, so a
    // name made for one client is refused to another.
    return fmt::format("2024/01/02/2_0/Linux/20240102_030405_{}.wlp",
                       ReplaceAll(sender.id, ":", "_"));
  }

  // Members are initialised in the order of their declaration: the server, the clients that log in
  // to it, the ids they were given, the keys made of those ids, and last the rows. Moving one
  // above something it uses would read it before it exists.
  TestBackend server{GetParam()};
  const BackendClient ann = server.LogIn("ann's device");
  const BackendClient eve = server.LogIn("eve's device");
  const std::string annLog = LogOf(ann);

  const AttributeValue annId = S(ann.id), eveId = S(eve.id);
  // These items hold only key attributes, so the same constants name a row in requests and,
  // extended by With, describe its full contents.
  const Item annRow = {{"Id", annId}}, eveRow = {{"Id", eveId}};
  const Item annScene = {{"UserId", annId}, {"SceneId", S("s")}};
  const Item eveScene = {{"UserId", eveId}, {"SceneId", S("s")}};
  const Item annName = {{"NameLC", S("ann")}}, reservedName = {{"NameLC", S("admin")}};
  // This row and the next share the checksum "c" and differ only in their reference: Ann's use of
  // the photo is one row, the ban on it another under "-".
  const Item annPhoto = {{"Checksum", S("c")}, {"Reference", S("s")}};
  const Item photoBan = {{"Checksum", S("c")}, {"Reference", S("-")}};
  // The liked scene is written as its owner's id, a comma and the scene id.
  const Item annLike = {{"UserId", annId}, {"LikedUS", S("bob,s")}};
  const Item annFollowsBob = {{"UserId", annId}, {"Following", S("bob")}};
  const Item eveFollowsAnn = {{"UserId", eveId}, {"Following", annId}};
  const Item counter = {{"Shard", N(0)}};

  // Ann's profile has to stay first, because a later test compares against rows.front(). Eve's
  // scene carries a spare set, Clean, without the ban flag; one of the attempts tries to copy it
  // over Flags, which needs no value from the request.
  const Rows rows = {
      {tables::Profiles, With(annRow, {{"Name", S("Ann")},
                                       {"fbEmail", S("ann@example.org")},
                                       {"glIP", S("192.0.2.1")},
                                       {"glCity", S("Delft")},
                                       {"AdId", S("ad")},
                                       {"ComplaintBan", S("spam")}})},
      {tables::Accounts,
       With(annRow,
            {{"Likes", N(3)}, {"Devices", Set({"d"})}, {"SnsEndpoints", Set({"arn:1", "arn:2"})}})},
      {tables::Profiles, With(eveRow, {{"Banned", S("yes")}, {"ComplaintBan", S("yes")}})},
      {tables::Accounts, With(eveRow, {{"Banned", S("yes")}, {"Bans", N(2)}})},
      {tables::Scenes, With(annScene, {{"Likes", N(3)}})},
      {tables::Scenes, With(eveScene, {{"Flags", Set({"Banned"})}, {"Clean", Set({"Unlisted"})}})},
      {tables::Names, With(annName, annRow)},
      {tables::Names, reservedName},
      {tables::Photos, With(annPhoto, {{"UserID", annId}})},
      {tables::Photos, With(photoBan, {{"UserID", eveId}, {"Banned", S("yes")}})},
      {tables::Likes, annLike},
      {tables::Following, annFollowsBob},
      {tables::Following, eveFollowsAnn},
      {tables::Consents, {{"UserId", annId}, {"Events", Set({"{}"})}}},
      {tables::UserCounter, With(counter, {{"Count", N(7)}})},
  };
};
INSTANTIATE_TEST_SUITE_P(, Access, BothStores, StoreName);

// Each attempt has to fail with AccessDenied. Many differ from a permitted request in one detail.
// Eve may raise the counter by 1 but not by 2, nor set it from another attribute. Ann may write
// her own name into a follower's row, but not copy UserId there. Bans may not be set through
// if_not_exists(No, :v) either: No is absent, so the result would be 0. An id with an extra "0"
// starts with Eve's id and still names another folder. Deleting several files fails if one of them
// is not hers.
TEST_P(Access, ASecondUserIsRefusedRowByRow) {
  using namespace tables;
  // Every value is called :v, so that one item fits many expressions.
  const Item one = {{":v", N(1)}}, zero = {{":v", N(0)}}, text = {{":v", S("x")}};
  // Eve may write this set together with "Banned", as the next test does, but by itself it would
  // drop the ban flag from her scene.
  const Item unlisted = {{":v", Set({"Unlisted"})}};
  const Item annFollowsEve = {{"UserId", annId}, {"Following", eveId}};
  // A photo's key is the checksum of its contents. The attempt below uploads "another" under the
  // checksum of "photo", so the two do not match.
  const std::string photoKey = Md5Hex("photo") + ".jpg";
  const auto& query = eve.database;

  // clang-format off
  const std::pair<const char*, std::string> attempts[] = {
    {"rename another user",       ErrorOf(Update(eve, Profiles, annRow, "SET Name = :v", text))},
    {"replace a profile",         ErrorOf(Put(eve, Profiles, annRow))},
    {"delete an account",         ErrorOf(Delete(eve, Accounts, annRow))},
    {"set another's likes",       ErrorOf(Update(eve, Accounts, annRow, "SET Likes = :v", zero))},
    {"receive another's pushes",  ErrorOf(Update(eve, Accounts, annRow, "ADD SnsEndpoints :v", unlisted))},
    {"list all accounts",         ErrorOf(query.Query(Partition(Accounts, "RankCat-TotalViews-index", "RankCat", "e")))},
    {"edit another's scene",      ErrorOf(Update(eve, Scenes, annScene, "SET ImageId = :v", text))},
    {"delete another's scene",    ErrorOf(Delete(eve, Scenes, annScene))},
    {"like as another",           ErrorOf(Put(eve, Likes, annLike))},
    {"unlike as another",         ErrorOf(Delete(eve, Likes, annLike))},
    {"gain a follower",           ErrorOf(Put(eve, Following, annFollowsEve))},
    {"gain one by an update",     ErrorOf(Update(eve, Following, annFollowsEve, "SET FollowingName = :v", text))},
    {"push to a non-follower",    ErrorOf(Put(eve, Followers, {{"UserId", eveId}, {"Follower", annId}}))},
    {"rename a third user",       ErrorOf(Update(eve, Following, annFollowsBob, "SET FollowingName = :v", text))},
    {"edit a follower's times",   ErrorOf(Update(ann, Following, eveFollowsAnn, "SET ViewTime = :v", one))},
    {"copy within their row",     ErrorOf(Update(ann, Following, eveFollowsAnn, "SET FollowingName = UserId"))},

    {"take a name",               ErrorOf(Put(eve, Names, With(annName, eveRow)))},
    {"take a reserved name",      ErrorOf(Put(eve, Names, With(reservedName, eveRow)))},
    {"take it by an update",      ErrorOf(Update(eve, Names, annName, "SET Id = :v", {{":v", eveId}}))},
    {"release another's name",    ErrorOf(Delete(eve, Names, annName))},
    {"give another a name",       ErrorOf(Put(eve, Names, With({{"NameLC", S("new")}}, annRow)))},
    {"link another's social id",  ErrorOf(Put(eve, SocialIds, {{"FbId", S("1")}, {"UserId", annId}}))},
    {"reset the counter",         ErrorOf(Update(eve, UserCounter, counter, "SET Count = :v", zero))},
    {"lower the counter",         ErrorOf(Update(eve, UserCounter, counter, "SET Count = Count - :v", one))},
    {"make the counter leap",     ErrorOf(Update(eve, UserCounter, counter, "SET Count = Count + :v", {{":v", N(2)}}))},
    {"rebase the counter",        ErrorOf(Update(eve, UserCounter, counter, "SET Count = Shard + :v", one))},
    {"delete the counter",        ErrorOf(Delete(eve, UserCounter, counter))},

    {"lift her ban",              ErrorOf(Update(eve, Profiles, eveRow, "REMOVE Banned"))},
    {"lift her complaint ban",    ErrorOf(Update(eve, Profiles, eveRow, "SET ComplaintBan = :v", text))},
    {"replace her banned row",    ErrorOf(Put(eve, Accounts, eveRow))},
    {"delete her banned row",     ErrorOf(Delete(eve, Accounts, eveRow))},
    {"zero her bans",             ErrorOf(Update(eve, Accounts, eveRow, "SET Bans = :v", zero))},
    {"zero them indirectly",      ErrorOf(Update(eve, Accounts, eveRow, "SET Bans = if_not_exists(No, :v)", zero))},
    {"count them down",           ErrorOf(Update(eve, Accounts, eveRow, "SET Bans = Bans - :v", one))},
    {"remove the ban flag",       ErrorOf(Update(eve, Scenes, eveScene, "REMOVE Flags"))},
    {"overwrite the ban flag",    ErrorOf(Update(eve, Scenes, eveScene, "SET Flags = :v", unlisted))},
    {"copy over the ban flag",    ErrorOf(Update(eve, Scenes, eveScene, "SET Flags = Clean"))},
    {"replace her banned scene",  ErrorOf(Put(eve, Scenes, eveScene))},
    {"lift a photo's ban",        ErrorOf(Delete(eve, Photos, photoBan))},
    {"hide a photo's ban",        ErrorOf(Put(eve, Photos, {{"Checksum", S("c")}, {"Reference", S("!")}, {"UserID", eveId}}))},
    {"ban a photo",               ErrorOf(Put(eve, Photos, {{"Checksum", S("d")}, {"Reference", S("s")}, {"UserID", eveId}, {"Banned", S("x")}}))},
    {"take a photo reference",    ErrorOf(Put(eve, Photos, With(annPhoto, {{"UserID", eveId}})))},
    {"drop a photo reference",    ErrorOf(Delete(eve, Photos, annPhoto))},

    {"read another's consent",    ErrorOf(Get(eve, Consents, {{"UserId", annId}}))},
    {"write her own consent",     ErrorOf(Update(eve, Consents, {{"UserId", eveId}}, "ADD Events :v", unlisted))},
    {"read another's tuner data", ErrorOf(Get(eve, TunerEvents, {{"UserId", annId}}))},
    {"list logins",               ErrorOf(query.Query(Partition(Logins, "CuId-index", "CuId", ann.id)))},
    {"forge a login",             ErrorOf(Put(eve, Logins, {{"DuId", eveId}, {"CuId", annId}}))},
    {"read the funnel",           ErrorOf(Get(eve, Funnel, {{"Did", S("d")}}))},
    {"list who complained",       ErrorOf(query.Query(Partition(Complaints, "SceneUS-FilerId-index", "SceneUS", eve.id + ",s")))},
    {"clear her complaints",      ErrorOf(Update(eve, ComplaintTallies, eveScene, "SET Complaints = :v", zero))},
    {"list push endpoints",       ErrorOf(query.Query(Partition(PushEndpoints, "", "UserId", ann.id)))},

    {"replace a scene file",      ErrorOf(Upload(eve, buckets::Scenes, ann.id + "/s.wsc", "forged"))},
    {"delete a scene file",       ErrorOf(eve.storage.DeleteObject(buckets::Scenes, ann.id + "/s.wsc"))},
    {"delete it among her own",   ErrorOf(eve.storage.DeleteObjects(buckets::Scenes, {eve.id + "/s.wsc", ann.id + "/s.wsc"}))},
    {"use a longer id",           ErrorOf(Upload(eve, buckets::Avatars, eve.id + "0/avatar.jpg"))},
    {"forge a photo",             ErrorOf(Upload(eve, buckets::Photos, photoKey, "another"))},
    {"delete a photo",            ErrorOf(eve.storage.DeleteObject(buckets::Photos, photoKey))},
    {"replace the tunables",      ErrorOf(Upload(eve, buckets::Login, "mv.wt"))},
    {"read a log",                ErrorOf(Download(eve, buckets::Logs, annLog))},
    {"delete a log",              ErrorOf(eve.storage.DeleteObject(buckets::Logs, annLog))},
    {"replace a log",             ErrorOf(Upload(eve, buckets::Logs, annLog, "planted"))},
    {"plant a log",               ErrorOf(Upload(eve, buckets::Logs, ReplaceAll(annLog, "20240102", "20240103")))},
  };
  // clang-format on
  for (const auto& [attempt, error] : attempts) {
    // The description is printed on failure, since the error text does not tell which attempt it
    // belongs to.
    EXPECT_THAT(error, StartsWith("AccessDenied")) << attempt;
  }
  // Compares the stored rows with the seed, in case a request was refused and took effect all the
  // same.
  ExpectStored(server, rows);
  EXPECT_EQ(Download(eve, buckets::Scenes, ann.id + "/s.wsc").Get().body, ToBytes("data"));
  // Read straight from the object store, because Eve may not download it.
  EXPECT_EQ(server.Objects().Get({buckets::Logs, annLog}), ToBytes("data"));
}

// The list runs from top to bottom, and the order matters: the name is registered before it is
// released, and the thumbnail is uploaded first by Ann and then by Eve. Several requests come
// twice, because repeating them must not become an error: setting the bans to 0, removing flags
// that are not there, deleting a name that is already gone. ErrorOf gives an empty string for
// each.
TEST_P(Access, WhatTheAppDoesIsAllowed) {
  using namespace tables;
  const Item eveName = {{"NameLC", S("eve")}};
  // The photo is uploaded below with the contents "photo", so its name matches its checksum.
  const std::string checksum = Md5Hex("photo");
  const Item evePhoto = {{"Checksum", S(checksum)}, {"Reference", S("0a")}};

  // clang-format off
  const std::string errors[] = {
    ErrorOf(Update(ann, Accounts, annRow, "SET Bans = :v", {{":v", N(0)}})),
    ErrorOf(Update(ann, Accounts, annRow, "SET Bans = :v", {{":v", N(0)}})),
    ErrorOf(Update(ann, Profiles, annRow, "SET OS = :v", {{":v", S("x")}}, "attribute_not_exists(OS)")),
    ErrorOf(Update(ann, Scenes, annScene, "REMOVE Flags")),
    ErrorOf(Update(ann, Scenes, annScene, "SET Flags = :v", {{":v", Set({"Unlisted"})}})),
    ErrorOf(Update(ann, Scenes, annScene, "REMOVE Flags")),
    ErrorOf(Update(eve, Scenes, eveScene, "SET Flags = :v", {{":v", Set({"Banned", "Unlisted"})}})),
    ErrorOf(Update(ann, Following, eveFollowsAnn, "SET FollowingName = :n, FollowingLikes = :l", {{":n", S("Ann")}, {":l", N(3)}})),
    ErrorOf(Put(eve, Names, With(eveName, eveRow), "attribute_not_exists(NameLC)")),
    ErrorOf(Delete(eve, Names, eveName)),
    ErrorOf(Delete(eve, Names, eveName)),
    ErrorOf(Put(eve, SocialIds, {{"FbId", S("1")}, {"UserId", eveId}})),
    ErrorOf(Put(ann, SocialIds, {{"FbId", S("1")}, {"UserId", annId}})),
    ErrorOf(Upload(ann, buckets::Photos, checksum + ".jpg", "photo")),
    ErrorOf(Put(eve, Photos, With(evePhoto, {{"UserID", eveId}, {"RefType", S("scn")}}))),
    ErrorOf(Delete(eve, Photos, evePhoto)),
    ErrorOf(eve.database.Query(Partition(Photos, "", "Checksum", "c"))),
    ErrorOf(Get(ann, Consents, {{"UserId", annId}})),
    ErrorOf(Upload(ann, buckets::Photos, checksum + "-small.jpg", "photo")),
    ErrorOf(Upload(ann, buckets::PhotoThumbs, checksum + "-t.jpg", "first")),
    ErrorOf(Upload(eve, buckets::PhotoThumbs, checksum + "-t.jpg", "second")),
    ErrorOf(Upload(ann, buckets::Logs, annLog, "second")),
  };
  // clang-format on
  EXPECT_THAT(errors, testing::Each(""));
  // Eve's upload to the same thumbnail was accepted without an error, but it did not replace
  // Ann's.
  EXPECT_EQ(Download(eve, buckets::PhotoThumbs, checksum + "-t.jpg").Get().body, ToBytes("first"));
  // A kept object's answer names what is stored, not what was sent.
  EXPECT_EQ(Upload(eve, buckets::PhotoThumbs, checksum + "-t.jpg", "third").Get().etag,
            fmt::format("\"{}\"", Md5Hex("first")));
  // A log behaves differently from a thumbnail: its own sender may replace it.
  EXPECT_EQ(server.Objects().Get({buckets::Logs, annLog}), ToBytes("second"));
  // With the condition, a taken name gives a failed condition and not a refusal, so the app can
  // tell that the name is in use. Without the condition, the same request is denied in the test
  // above.
  EXPECT_THROW(Put(eve, Names, With(annName, eveRow), "attribute_not_exists(NameLC)").Get(),
               cloud::ConditionalCheckFailedError);
}

TEST_P(Access, OthersSeeOnlyThePublicPartOfAUser) {
  // Of the seven attributes stored in Ann's profile, Eve gets three. The others are left out
  // without an error.
  EXPECT_THAT(Get(eve, tables::Profiles, annRow).Get().item,
              UnorderedElementsAre(Key("Id"), Key("Name"), Key("ComplaintBan")));
  // Devices is missing, and the two endpoints are replaced by the single entry "hidden". Others
  // can thus see that Ann has endpoints, but neither which nor how many.
  EXPECT_EQ(Get(eve, tables::Accounts, annRow).Get().item,
            With(annRow, {{"Likes", N(3)}, {"SnsEndpoints", Set({"hidden"})}}));
  // Eve's row has no endpoints, so the placeholder must not appear there.
  EXPECT_FALSE(Get(ann, tables::Accounts, eveRow).Get().item.contains("SnsEndpoints"));
  // Asking for a private attribute by name does not reveal it either; the answer holds just the
  // public one.
  EXPECT_EQ(
      eve.database.GetItem({std::string(tables::Profiles), annRow, "Name, fbEmail"}).Get().item,
      (Item{{"Name", S("Ann")}}));
  // Ann reads her own row whole, and so does the operator.
  EXPECT_EQ(Get(ann, tables::Profiles, annRow).Get().item, rows.front().second);
  EXPECT_EQ(Get(server.Operator(), tables::Profiles, annRow).Get().item, rows.front().second);
}

TEST_P(Access, TheTemporaryIdentityCanOnlyAddALogAndStrangersOnlyFetch) {
  const BackendClient guest =
      server.LogIn(server.ClientSettings().at("backend.temporary_login_id"));
  EXPECT_EQ(ErrorOf(Upload(guest, buckets::Logs, LogOf(guest))), "");
  // The same login setting gives a second identity: this guest is refused the log name of the
  // first one.
  const BackendClient otherGuest =
      server.LogIn(server.ClientSettings().at("backend.temporary_login_id"));
  // All of these must be denied, including requests that touch only the guest's own id, such as
  // its avatar or its profile row. The first entry shows that one guest cannot write under the log
  // name of another.
  const std::string errors[] = {
      ErrorOf(Upload(otherGuest, buckets::Logs, LogOf(guest), "planted")),
      ErrorOf(Upload(guest, buckets::Logs, annLog, "planted")),
      ErrorOf(Upload(guest, buckets::Logs, "2024/01/02/2_0/Linux/20240102_030405_did_a.wlp")),
      ErrorOf(Download(guest, buckets::Logs, annLog)),
      ErrorOf(Upload(guest, buckets::Avatars, guest.id + "/avatar.jpg")),
      ErrorOf(Get(guest, tables::Profiles, annRow)),
      ErrorOf(Update(guest, tables::Profiles, {{"Id", S(guest.id)}}, "REMOVE A")),
      ErrorOf(guest.functions.Invoke("zkl-getfbcuid-live", R"({"FbTb": "x"})")),
      ErrorOf(guest.push.CreatePlatformEndpoint({"app", "token"})),
      ErrorOf(guest.analytics.PutEvents("app", {}))};
  EXPECT_THAT(errors, testing::Each(StartsWith("AccessDenied")));
  // An app with no id names the package after its device, and the first package there stays.
  const std::string deviceLog = "2024/01/02/2_0/Linux/1_did_" + Md5Hex("device") + ".wlp";
  EXPECT_EQ(ErrorOf(Upload(guest, buckets::Logs, deviceLog, "lines")), "");
  // The second upload gets a normal answer, but its tag is that of "lines", the contents already
  // stored. The sender can tell from it that its own package was not kept.
  EXPECT_EQ(Upload(otherGuest, buckets::Logs, deviceLog, "planted").Get().etag,
            fmt::format("\"{}\"", Md5Hex("lines")));
  EXPECT_EQ(server.Objects().Get({buckets::Logs, deviceLog}), ToBytes("lines"));

  // Sends a plain request without a signature, as a stranger would, and returns just the HTTP
  // status.
  const auto status = [&](std::string method, const std::string& path) {
    return Fetch({.method = std::move(method), .url = server.Url() + path}).status;
  };
  // Scenes are public to read but not to delete; logs are closed to strangers both ways.
  EXPECT_EQ(status("GET", "/velvane-scenes/" + ann.id + "/s.wsc"), 200);
  EXPECT_EQ(status("DELETE", "/velvane-scenes/" + ann.id + "/s.wsc"), 403);
  EXPECT_EQ(status("GET", "/velvane-logs/" + annLog), 403);
  EXPECT_EQ(status("PUT", "/velvane-logs/anonymous.wlp"), 403);
  // The encoded part decodes to "../", which would lead from the scenes to the logs. Such a path
  // is answered as malformed, with 400 instead of 403, and so is the encoded leading slash below.
  EXPECT_EQ(status("GET", "/velvane-scenes/%2E%2E%2Fvelvane-logs/" + annLog), 400);
  EXPECT_EQ(status("GET", "/velvane-scenes/%2Fetc%2Fpasswd"), 400);
}

}  // namespace
}  // namespace test

// A client that takes more than its share gets its protocol's throttling error, and others do not.
#include "tests/backend/requests.h"

namespace test {
namespace {

using testing::HasSubstr;

class Quotas : public testing::TestWithParam<Store> {
 protected:
  static Item Account(const BackendClient& user) { return {{"Id", S(user.id)}}; }
};
INSTANTIATE_TEST_SUITE_P(, Quotas, BothStores, StoreName);

// The limit counts new accounts and not logins: with two allowed, a third device is refused while
// the first still gets its old account.
TEST_P(Quotas, OneAddressMakesOnlySoManyAccountsAnHourWhileOldOnesStillLogIn) {
  const TestBackend server(GetParam(), {"backend.accounts_per_hour=2"});
  const std::string first = server.LogIn("first device").id;
  server.LogIn("second device");
  EXPECT_THAT(SendLogin(server.ClientSettings(), {"third device"}).value("errorMessage", ""),
              HasSubstr("Too many accounts"));
  EXPECT_EQ(server.LogIn("first device").id, first);
}

TEST_P(Quotas, AnAccountHoldsOnlySoManyNamesAtOnce) {
  const TestBackend server(GetParam(), {"backend.names_per_account=2"});
  const BackendClient ann = server.LogIn("ann's"), bob = server.LogIn("bob's");
  const auto reserve = [&](const BackendClient& user, const char* name) {
    return ErrorOf(Put(user, tables::Names, {{"NameLC", S(name)}, {"Id", S(user.id)}}));
  };
  EXPECT_EQ(reserve(ann, "ann"), "");
  EXPECT_EQ(reserve(ann, "anna"), "");
  EXPECT_EQ(reserve(ann, "annie"), "ThrottlingException");
  // Bob gets the name that ann was just refused, so the refusal did not reserve it, and his count
  // is separate from hers.
  EXPECT_EQ(reserve(bob, "annie"), "");

  // Deleting a name frees its place, so the limit is on names held at once and not on names ever
  // taken.
  Delete(ann, tables::Names, {{"NameLC", S("ann")}}).Get();
  EXPECT_EQ(reserve(ann, "nan"), "");
}

TEST_P(Quotas, AUserStoresOnlySoManyBytesAndGetsBackWhatIsReplacedOrDeleted) {
  TestBackend server(GetParam(), {"backend.megabytes_per_user=1"});
  const BackendClient ann = server.LogIn("ann's"), bob = server.LogIn("bob's");
  // 614400 bytes: one such file fits into a megabyte, two do not.
  const std::string large(600 << 10, 'x');
  const auto store = [&](const BackendClient& user, const std::string& name,
                         std::string_view contents) {
    return ErrorOf(Upload(user, buckets::Scenes, user.id + "/" + name, contents));
  };
  EXPECT_EQ(store(ann, "a.wsc", large), "");
  EXPECT_EQ(store(ann, "b.wsc", large), "SlowDown");
  // A refused upload must leave nothing behind, or the quota would not limit what is stored.
  EXPECT_FALSE(server.Objects().Get({buckets::Scenes, ann.id + "/b.wsc"}));
  EXPECT_EQ(store(bob, "b.wsc", large), "");

  // Replacing the large file with five bytes gives back the difference, so another large one fits,
  // but not a third.
  EXPECT_EQ(store(ann, "a.wsc", "small"), "");
  EXPECT_EQ(store(ann, "b.wsc", large), "");
  EXPECT_EQ(store(ann, "c.wsc", large), "SlowDown");
  ann.storage.DeleteObjects(buckets::Scenes, {ann.id + "/b.wsc"}).Get();
  EXPECT_EQ(store(ann, "c.wsc", large), "");
}

TEST_P(Quotas, ACallerWritesOnlySoOftenAMinuteWhileReadsAndOthersGoOn) {
  const TestBackend server(GetParam(), {"backend.writes_per_minute=3"});
  const BackendClient ann = server.LogIn("ann's"), bob = server.LogIn("bob's");
  const auto rename = [&](const BackendClient& user) {
    return ErrorOf(
        Update(user, tables::Accounts, Account(user), "SET Name = :n", {{":n", S("A")}}));
  };
  for (int write = 0; write < 3; ++write) EXPECT_EQ(rename(ann), "");
  // The three writes above used up the minute's share, and the logins before them did not count
  // towards it.
  EXPECT_EQ(rename(ann), "ThrottlingException");
  // Uploads draw on the same share as database writes but report it under the storage protocol's
  // own error name. Reading goes on, and so do bob's writes.
  EXPECT_EQ(ErrorOf(Upload(ann, buckets::Avatars, ann.id + "/avatar.jpg")), "SlowDown");
  EXPECT_EQ(ErrorOf(Get(ann, tables::Accounts, Account(ann))), "");
  EXPECT_EQ(rename(bob), "");
}

}  // namespace
}  // namespace test

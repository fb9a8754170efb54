/*
 * Converts values to and from the text and attribute formats that the session code stores, and
 * compares the results with written-out examples. The functions under test work on their arguments
 * alone, apart from the address builder, which reads its hosts from a temporary profile.
 * Unreadable stored values mostly turn into empty or default ones, whereas malformed ids in
 * storage keys throw.
 */
#include <climits>

#include <gmock/gmock.h>

#include "cloud/session/aws_utils.h"
#include "cloud/session/requests.h"
#include "cloud/session/scene_records.h"
#include "cloud/session/user_query_item.h"
#include "tests/support/temp_profile.h"

namespace {

using namespace testing;
using namespace QV;
using namespace QV::AwsUtils;
using cloud::AttributeValue;

const std::string User = "us-east-1:0123abcd-0000-4000-8000-0123456789ab";
const std::string Scene(32, 'a');

TEST(Records, RoundTripAndLeaveOutWhatIsEmpty) {
  // The two sets left empty here must not appear in the item and must read back as empty. The
  // numbers check the sign and a value beyond 32 bits.
  const VelvaneProcFriends friends{
      .Id = "a", .ProcCuIds = {"x", "y"}, .ProcFollowerTwIds = {-1, 1LL << 60}};
  const cloud::Item item = CopyObjectToAttributes(friends);
  EXPECT_THAT(item, ElementsAre(Key("Id"), Key("ProcCuIds"), Key("ProcFollowerTwIds")));
  VelvaneProcFriends back;
  CopyAttributesToObject(item, back);
  EXPECT_THAT(back,
              FieldsAre("a", friends.ProcCuIds, IsEmpty(), IsEmpty(), friends.ProcFollowerTwIds));
  // A float is written in its short form, not with the digits it would gain as a double.
  EXPECT_EQ(GetAttributeValue(0.1f), AttributeValue::Number("0.1"));
}

TEST(Records, ReadWhatDoesNotFitAsNothing) {
  // The fields start with values other than zero, so a field that was reset can be told from one
  // that was not touched. Likes is no whole number and 2^40 exceeds an int, so both become 0; Rank
  // is absent from the item and keeps its 7.
  VelvaneScene scene{.Name = "x", .Shares = 1, .Likes = 1, .Complaints = 1, .Rank = 7};
  CopyAttributesToObject({{"Name", AttributeValue::Number(1)},
                          {"Shares", AttributeValue::Text("5")},
                          {"Likes", AttributeValue::Number("1.5")},
                          {"Complaints", AttributeValue::Number(1LL << 40)},
                          {"Flags", AttributeValue::Text("Banned")},
                          {"Unknown", AttributeValue::Flag(true)}},
                         scene);
  EXPECT_EQ(scene.Name, "");
  EXPECT_THAT((std::array{scene.Shares, scene.Likes, scene.Complaints, scene.Rank}),
              ElementsAre(0, 0, 0, 7));
  EXPECT_FALSE(scene.IsBanned());
  // An unreadable member of a number set becomes 0 and is not left out.
  EXPECT_THAT(AttributeValueToLongSet(AttributeValue::NumberSet({"4", "x"})), ElementsAre(0, 4));
}

TEST(Updates, SkipOrRemoveWhatIsEmpty) {
  // AddUpdateAttribute skips an empty text but writes a zero, while Set turns an empty text into a
  // removal. Names and values are numbered separately: Tag1 takes #Key1 but needs no value, so
  // Shares pairs #Key2 with :val1. The condition on Likes uses its name #Key0 again.
  const cloud::UpdateItemRequest request = UpdateOf<VelvaneScene>(User, Scene)
                                               .AddUpdateAttribute("Name", "")
                                               .AddUpdateAttribute("Likes", 0)
                                               .Set("Tag1", "")
                                               .Increment("Shares")
                                               .IfMissing("Likes");
  EXPECT_EQ(request.updateExpression, "SET #Key0 = :val0, #Key2 = #Key2 + :val1 REMOVE #Key1");
  EXPECT_EQ(request.conditionExpression, "attribute_not_exists(#Key0)");
  EXPECT_THAT(request.expressionAttributeNames,
              ElementsAre(Pair("#Key0", "Likes"), Pair("#Key1", "Tag1"), Pair("#Key2", "Shares")));
}

TEST(UserLists, SortOverTheWholeRangeAndWhateverTheCase) {
  // The order is descending. The difference of these two extreme keys does not fit an int, so a
  // comparison by subtraction would sort them wrongly.
  std::vector<UserQueryItem> users = {{.Name = "b", .SortKey = INT_MIN},
                                      {.Name = "C", .SortKey = INT_MAX},
                                      {.Name = "a", .SortKey = 1}};
  const auto names = [&] { return users[0].Name + users[1].Name + users[2].Name; };
  UserQueryItem::SortBySortKey(users);
  EXPECT_EQ(names(), "Cab");
  // By character codes "C" would come before "a" and "b".
  UserQueryItem::SortByUsername(users);
  EXPECT_EQ(names(), "abC");
}

TEST(Keys, TakeOnlyWellFormedIds) {
  const test::TempProfile profile(
      {"backend.url=https://b.invalid", "cdn.scene_thumbs=https://c.invalid/t"});
  // The region with its colon takes up ten characters, and the colon is escaped in the address.
  // The flag then chooses between the backend with its bucket and the delivery address.
  const std::string key = "us-east-1%3A" + User.substr(10) + "/" + Scene + ".jpg";
  EXPECT_EQ(GetSceneThumbUrl(User, Scene, true), "https://b.invalid/velvane-scenethumbs/" + key);
  EXPECT_EQ(GetSceneThumbUrl(User, Scene, false), "https://c.invalid/t/" + key);

  // "../" and the remaining 29 characters again make 32, so the length alone would not give this
  // id away.
  EXPECT_THROW(GetS3ScenePath(User, "../" + Scene.substr(3)), std::invalid_argument);
  EXPECT_THROW(GetS3ScenePath("us-east-1:/../" + Scene, Scene), std::invalid_argument);
  EXPECT_THROW(GetS3AvatarPath(User, "jpg/../x"), std::invalid_argument);
}

TEST(AvatarStrings, HaveDefaultsForTheirLastParts) {
  // An extension counts only when a time follows it, so "png" on its own leaves the defaults in
  // place. Numbers may have a leading space or a plus sign, but a negative size, one beyond an int
  // or an unreadable time voids the whole string.
  const std::pair<const char*, std::optional<Avatar>> cases[] = {
      {"120,100,x", Avatar{120, 100, "x"}},
      {"120,100,x,png", Avatar{120, 100, "x"}},
      {" 120,+100,x,png,5", Avatar{120, 100, "x", "png", 5}},
      {"120,100,,jpg,5,abc", Avatar{120, 100, "", "jpg", 5, "abc"}},
      {"120,100", {}},
      {"120,-1,x", {}},
      {"99999999999,1,x", {}},
      {"120,100,x,jpg,soon", {}},
  };
  for (const auto& [text, avatar] : cases) EXPECT_EQ(SplitAvatarString(text), avatar) << text;
  // The address holds a comma itself, and the time must still be found in its place.
  EXPECT_EQ(SplitAvatarString(BuildAvatarString({1, 1, "http://x/a,b", "jpg", 5}))->modtime, 5);

  EXPECT_TRUE(CompareAvatars("", "malformed"));
  // Equal checksums settle the matter although address and time differ. Two strings that hold no
  // avatar count as equal as well.
  EXPECT_TRUE(CompareAvatars("1,1,x,jpg,5,abc", "1,1,y,jpg,6,abc"));
  EXPECT_FALSE(CompareAvatars("1,1,x,jpg,5,abc", "1,1,y"));
  EXPECT_FALSE(CompareAvatars("1,1,x", ""));
}

TEST(ThumbStrings, CountWhatIsMalformedAsAbsent) {
  // A fault in the animation part costs that part alone and leaves 256 by 200 standing. A fault in
  // the first two sizes leaves nothing. The width of two billion would fit an int but is refused
  // as well.
  const std::pair<const char*, ThumbSizes> cases[] = {
      {"256,200,VT,128,100,0.1", {256, 200, "VT", 128, 100, 0.1f}},
      {"256,200", {256, 200}},
      {"256,200,XX,128,100,0.1", {256, 200}},
      {"256,200,VT,128,100", {256, 200}},
      {"256,200,VT,128,100,nan", {256, 200}},
      {"256,200,VT,2000000000,100,0.1", {256, 200}},
      {"wide,200", {}},
      {"", {}},
  };
  for (const auto& [text, sizes] : cases) EXPECT_EQ(SplitThumbString(text), sizes) << text;
}

TEST(SmallFormats, PairsVersionsAddressesAndDates) {
  // The split is made at the first comma, and the part before it must not be empty.
  EXPECT_THAT(SplitPair("a,b,c"), Optional(Pair("a", "b,c")));
  EXPECT_FALSE(SplitPair(",x") || SplitPair("x"));

  // The last argument brings in the number in brackets. Without it, versions that differ only
  // there cannot be ordered and the call throws. Parts compare as numbers, so 10 is above 9, and a
  // part that one side lacks is not compared.
  EXPECT_EQ(CompareVersionStrings("2.0.76 (123)", "2.0.76 (124)", true), -1);
  EXPECT_EQ(CompareVersionStrings("1.10", "1.9", false), 1);
  EXPECT_EQ(CompareVersionStrings("1.2", "1.2.5", false), 0);
  EXPECT_THROW(CompareVersionStrings("2.0.76 (1)", "2.0.76 (2)", false), std::invalid_argument);
  EXPECT_TRUE(IsVersionString("2.0.76 (123)"));
  EXPECT_FALSE(IsVersionString("2.0"));

  std::string blocks;
  for (int block = 0; block < 5; ++block) blocks += IpBlock("2001:db8:7", block, 1) + "|";
  EXPECT_EQ(blocks, ":2001|:db|8:|:7|:|");
  // Blocks count from 0, so block 1 is "2", and block 4 lies past the end and is empty.
  EXPECT_EQ(IpBlock("10.2.3.4", 1, 0) + IpBlock("10.2.3.4", 4, 0), "2");

  // The time is in milliseconds since 1970, and the month comes first: this is 7 March 2019.
  EXPECT_EQ(GetDateString(1'551'935'167'089), "3-7-2019");
}

}  // namespace

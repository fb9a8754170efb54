// What the app relies on, whichever store is behind the backend.
#include <set>

#include "tests/backend/requests.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Error names as ErrorOf returns them, for a request that makes no sense and for one whose
// condition did not hold.
constexpr const char* Invalid = "ValidationException";
constexpr const char* ConditionFailed = "ConditionalCheckFailedException";

// Gives each test its own server on the store under test and one logged-in user, Ann. Nothing else
// is seeded, so each test writes the items it needs.
class Contract : public testing::TestWithParam<Store> {
 protected:
  // A scene is identified by both parts; a request with the UserId alone is invalid.
  Item SceneKey(const std::string& sceneId) const {
    return {{"UserId", S(ann.id)}, {"SceneId", S(sceneId)}};
  }

  // Creates the scene if it does not exist yet. Both attributes are needed for the scene to appear
  // in the index that Ranked queries, and the category has to be the "e" used there.
  void Rank(const std::string& sceneId, AttributeValue rank) {
    Update(ann, tables::Scenes, SceneKey(sceneId), "SET RankCat = :c, Rank = :r",
           {{":c", S("e")}, {":r", std::move(rank)}})
        .Get();
  }

  // The limit applies to one page and not to the whole result; SceneIds follows the pages to the
  // end.
  static cloud::QueryRequest Ranked(bool ascending, int limit) {
    cloud::QueryRequest query = Partition(tables::Scenes, "RankCat-Rank-index", "RankCat", "e");
    query.scanIndexForward = ascending;
    query.limit = limit;
    return query;
  }

  /// The scene ids of this page and all after it.
  std::vector<std::string> SceneIds(cloud::QueryRequest query) const {
    // The query is a copy, so its start key can be moved on from page to page. A start key set by
    // the caller is respected. The loop tests at its end because the first request usually has an
    // empty start key, which would otherwise look like the last page.
    std::vector<std::string> ids;
    do {
      const cloud::QueryResponse page = ann.database.Query(query).Get();
      for (const Item& item : page.items) ids.push_back(backend::TextOf(item, "SceneId"));
      query.exclusiveStartKey = page.lastEvaluatedKey;
    } while (!query.exclusiveStartKey.empty());
    return ids;
  }

  TestBackend server{Usable(GetParam())};
  BackendClient ann = server.LogIn("ann's device");
  Item account = {{"Id", S(ann.id)}};
};
INSTANTIATE_TEST_SUITE_P(, Contract, AllStores, StoreName);

TEST_P(Contract, ItemsComeBackAsTheyWerePutUnderTheirConditions) {
  const Item key = {{"UserId", S(ann.id)}, {"LikedUS", S("bob,1")}};
  Item like = key;
  // Values that a careless encoding would damage: non-ASCII letters, quotes and markup characters,
  // an empty string, the largest 64-bit integer, a false flag that must not turn into a missing
  // one, and sets of text and of numbers.
  like.insert({{"UserName", S("Änn \"<&>\"")},
               {"Empty", S("")},
               {"LikeTime", N(INT64_MAX)},
               {"Seen", AttributeValue::Flag(false)},
               {"Flags", Set({"a"})},
               {"Ids", AttributeValue::NumberSet({"-7"})}});

  // There is no such item yet, so the condition fails, and the next line checks that nothing was
  // written.
  EXPECT_EQ(ErrorOf(Put(ann, tables::Likes, like, "attribute_exists(UserId)")), ConditionFailed);
  EXPECT_THAT(Get(ann, tables::Likes, key).Get().item, IsEmpty());
  EXPECT_EQ(ErrorOf(Put(ann, tables::Likes, like, "attribute_not_exists(UserId)")), "");
  // This item has just the key. Had the put gone through, it would have wiped the other
  // attributes, which the comparison below would show.
  EXPECT_EQ(ErrorOf(Put(ann, tables::Likes, key, "attribute_not_exists(UserId)")), ConditionFailed);
  EXPECT_EQ(Get(ann, tables::Likes, key).Get().item, like);

  // Absent is not an attribute of the item; it is left out of the answer without an error.
  const cloud::GetItemResponse projected =
      ann.database.GetItem({std::string(tables::Likes), key, "Seen, Absent", {}, {}, "TOTAL"})
          .Get();
  EXPECT_EQ(projected.item, (Item{{"Seen", AttributeValue::Flag(false)}}));
  EXPECT_EQ(projected.consumedCapacity.value().capacityUnits, 0.5);

  const cloud::DeleteItemRequest removal{.tableName = std::string(tables::Likes),
                                         .key = key,
                                         .conditionExpression = "attribute_exists(UserId)",
                                         .returnValues = "ALL_OLD"};
  // The first removal returns the old item. The second fails its condition, as the item is gone,
  // while a delete without a condition succeeds on a missing item.
  EXPECT_EQ(ann.database.DeleteItem(removal).Get().attributes, like);
  EXPECT_EQ(ErrorOf(ann.database.DeleteItem(removal)), ConditionFailed);
  EXPECT_EQ(ErrorOf(Delete(ann, tables::Likes, key)), "");
}

TEST_P(Contract, UpdatesComputeExactlyFromTheItemAsItWas) {
  // This is 2^53 + 1, which a double cannot hold; it would be rounded to the even number below.
  constexpr std::int64_t BeyondDoubles = 9'007'199'254'740'993;
  Update(
      ann, tables::Accounts, account, "SET A = :a, B = :b, Old = :b, Ratio = :r ADD Tags :t ",
      {{":a", N(BeyondDoubles)}, {":b", N(5)}, {":r", Decimal("1E-05")}, {":t", Set({"x", "y"})}})
      .Get();
  // Every right-hand side sees the item as it was before the update. B becomes 2 - 5 = -3, but C,
  // which does not exist yet, becomes 2 + 5 = 7 from the old B and not 2 - 3 = -1. Ratio exists
  // and keeps its value. Removing Never, which was never set, is no error, and adding "y" again
  // does not duplicate it.
  Update(ann, tables::Accounts, account,
         "SET A = A + :two, B = :two - B, C = if_not_exists (C, :two) + B, "
         "Ratio = if_not_exists(Ratio, :two) REMOVE Old, Never ADD Tags :t",
         {{":two", N(2)}, {":t", Set({"y", "z"})}})
      .Get();

  Item item = Get(ann, tables::Accounts, account).Get().item;
  // Taken out of the item first, because the order of a set's members is not fixed and the
  // comparison below is exact.
  EXPECT_THAT(item.extract("Tags").mapped().SS(), UnorderedElementsAre("x", "y", "z"));
  EXPECT_EQ(item, (Item{{"Id", S(ann.id)},
                        {"A", N(BeyondDoubles + 2)},
                        {"B", N(-3)},
                        {"C", N(7)},
                        {"Ratio", Decimal("0.00001")}}));
}

// Setting Rank alone would create the missing scene. Since Likes has no value to add to, the whole
// update is refused, so a like that arrives after a deletion leaves no partial scene behind.
TEST_P(Contract, ArithmeticOnADeletedItemDoesNotReviveIt) {
  EXPECT_EQ(ErrorOf(Update(ann, tables::Scenes, SceneKey("gone"),
                           "SET Likes = Likes + :one, Rank = :one", {{":one", N(1)}})),
            Invalid);
  EXPECT_THAT(Get(ann, tables::Scenes, SceneKey("gone")).Get().item, IsEmpty());
}

TEST_P(Contract, TheUserCounterGivesEachNumberOnceAlsoAcrossARestart) {
  // Adds 1 and returns the value from before in the same request, so two callers cannot draw the
  // same number.
  const auto draw = [&] {
    return ann.database
        .UpdateItem({.tableName = std::string(tables::UserCounter),
                     .key = {{"Shard", N(0)}},
                     .updateExpression = "SET #Q = #Q + :incr",
                     .expressionAttributeNames = {{"#Q", "Count"}},
                     .expressionAttributeValues = {{":incr", N(1)}},
                     .returnValues = "UPDATED_OLD"})
        .Get()
        .attributes;
  };
  // The counter row is there from the start, at 0, without this test creating it.
  EXPECT_EQ(draw(), (Item{{"Count", N(0)}}));
  server.Stop();
  server.Start();
  EXPECT_EQ(draw(), (Item{{"Count", N(1)}}));
  // The restart keeps identities as well: the same device gets the same id.
  EXPECT_EQ(server.LogIn("ann's device").id, ann.id);
}

TEST_P(Contract, IndexesAreSparseAndInNumericOrder) {
  // In ascending numeric order. Sorting as text would put "10" before "9", and sorting as doubles
  // could not tell the last two apart.
  const std::vector<std::string> ranks = {
      "-100", "-20.5", "-20", "-3", "0", "0.5", "9", "10", "9007199254740992", "9007199254740993"};
  // Written in a mixed order, so that the order of insertion cannot pass for a sorted index.
  for (const int position : {4, 9, 0, 7, 2, 5, 8, 1, 6, 3}) {
    Rank(ranks[position], Decimal(ranks[position]));
  }
  // Has a rank but no category, so it must not show up in the index.
  Update(ann, tables::Scenes, SceneKey("no category"), "SET Rank = :r", {{":r", N(1)}}).Get();
  EXPECT_EQ(SceneIds(Ranked(true, 3)), ranks);
  EXPECT_EQ(SceneIds(Ranked(false, 5)), std::vector(ranks.rbegin(), ranks.rend()));

  // Three ways to change the index: "9" moves to the front with its new rank, "-100" leaves the
  // index but stays in the table, and "-20.5" is deleted altogether. The lowest two are then "9"
  // and "-20".
  Rank("9", N(-1000));
  Update(ann, tables::Scenes, SceneKey("-100"), "REMOVE RankCat").Get();
  Delete(ann, tables::Scenes, SceneKey("-20.5")).Get();
  cloud::QueryRequest lowest = Ranked(true, 2);
  lowest.projectionExpression = "SceneId";
  lowest.select = "SPECIFIC_ATTRIBUTES";
  EXPECT_THAT(ann.database.Query(lowest).Get().items,
              ElementsAre(Item{{"SceneId", S("9")}}, Item{{"SceneId", S("-20")}}));

  cloud::QueryRequest all = Partition(tables::Scenes, "", "UserId", ann.id);
  all.select = "COUNT";
  const cloud::QueryResponse counted = ann.database.Query(all).Get();
  // Ten ranked scenes and the one without a category make 11, less the deleted one. Counting goes
  // by the table here, so "-100" is included.
  EXPECT_EQ(counted.count, 10);
  EXPECT_THAT(counted.items, IsEmpty());
  EXPECT_THAT(counted.lastEvaluatedKey, IsEmpty());
}

TEST_P(Contract, PagingHoldsAcrossTiesEvenWhenTheLastItemIsDeleted) {
  std::multiset<std::string> ids;
  // Integer division gives scenes 0 to 11 the rank 0 and scenes 12 and 13 the rank 1. A first page
  // of four therefore ends among equal ranks in both directions, where the rank alone cannot say
  // where to go on.
  for (int scene = 0; scene < 14; ++scene) Rank(*ids.insert(std::to_string(scene)), N(scene / 12));

  for (const bool ascending : {true, false}) {
    cloud::QueryRequest query = Ranked(ascending, 4);
    const cloud::QueryResponse first = ann.database.Query(query).Get();
    const std::string deleted = backend::TextOf(first.items.back(), "SceneId");
    // The next page starts after this item, although it no longer exists by then.
    Delete(ann, tables::Scenes, SceneKey(deleted)).Get();

    query.exclusiveStartKey = first.lastEvaluatedKey;
    std::vector<std::string> seen = SceneIds(query);
    for (const Item& item : first.items) seen.push_back(backend::TextOf(item, "SceneId"));
    // Compared as multisets, so a scene that comes twice is noticed as well as one that is
    // skipped. The deleted scene was on the first page and still counts in this round; it is
    // dropped from the expected ids afterwards.
    EXPECT_EQ(std::multiset(seen.begin(), seen.end()), ids);
    ids.erase(deleted);
  }
}

TEST_P(Contract, ALongQueryComesInPages) {
  // Six items of 300,000 characters make 1.8 million, too much for one page even though the query
  // sets no limit.
  for (const char* id : {"a", "b", "c", "d", "e", "f"}) {
    Update(ann, tables::Scenes, SceneKey(id), "SET Filler = :f",
           {{":f", S(std::string(300'000, 'x'))}})
        .Get();
  }
  const cloud::QueryRequest query = Partition(tables::Scenes, "", "UserId", ann.id);
  EXPECT_LT(ann.database.Query(query).Get().count, 6);
  EXPECT_THAT(SceneIds(query), ElementsAre("a", "b", "c", "d", "e", "f"));
}

TEST_P(Contract, WhatTheAppNeverAsksGetsAValidationError) {
  Update(ann, tables::Scenes, SceneKey("s"), "SET Title = :t", {{":t", S("text")}}).Get();
  // Kept to show after the loop that none of the rejected updates changed anything.
  const Item before = Get(ann, tables::Scenes, SceneKey("s")).Get().item;

  // Each entry breaks a different rule: the grammar, a clause or an attribute used twice, a value
  // that is never used, a change to the key, arithmetic on text, a number of 39 digits, an empty
  // set or one with a repeated member, an item that is too large, or the wrong type for an index
  // key. ADD is accepted for sets but not for a number.
  const std::pair<const char*, AttributeValue> updates[] = {
      {"SET ", N(1)},
      {"SET A = :v,", N(1)},
      {"SET A = :v SET B = :v", N(1)},
      {"SET A = :v REMOVE A", N(1)},
      {"SET A.B = :v", N(1)},
      {"SET A = list_append(A, :v)", N(1)},
      {"SET #Undefined = :v", N(1)},
      {"REMOVE Title", N(1)},  // The value is unused.
      {"SET SceneId = :v", S("other")},
      {"SET Title = Title + :v", N(1)},
      {"SET A = :v", Decimal(std::string(39, '9'))},
      {"SET A = :v", Decimal("1.2.3")},
      {"SET A = :v", Set({})},
      {"SET A = :v", Set({"twice", "twice"})},
      {"SET A = :v", AttributeValue::List({})},
      {"SET A = :v", S(std::string(500'000, 'x'))},
      {"SET Rank = :v", S("an index key of another type")},
      {"SET Tag1 = :v", S("")},
      {"ADD Title :v", Set({"x"})},
      {"ADD A :v", N(1)},
      {"DELETE A :v", Set({"x"})},
  };
  for (const auto& [expression, value] : updates) {
    EXPECT_EQ(ErrorOf(Update(ann, tables::Scenes, SceneKey("s"), expression, {{":v", value}})),
              Invalid)
        << expression;
  }
  EXPECT_EQ(Get(ann, tables::Scenes, SceneKey("s")).Get().item, before);

  cloud::QueryRequest startsElsewhere = Partition(tables::Scenes, "", "UserId", "bob");
  // The start key belongs to Ann's scenes, while the query asks for Bob's.
  startsElsewhere.exclusiveStartKey = SceneKey("s");
  EXPECT_EQ(ErrorOf(ann.database.Query(startsElsewhere)), Invalid);
  EXPECT_EQ(ErrorOf(ann.database.Query(Ranked(true, 0))), Invalid);
  EXPECT_EQ(ErrorOf(ann.database.Query(Partition(tables::Scenes, "", "Tag1", "x"))), Invalid);
  EXPECT_EQ(ErrorOf(ann.database.Query(Partition(tables::Scenes, "none", "Tag1", "x"))), Invalid);
  EXPECT_EQ(ErrorOf(Get(ann, tables::Scenes, {{"UserId", S(ann.id)}})), Invalid);
  EXPECT_EQ(ErrorOf(Get(ann, "NoSuchTable", account)), "ResourceNotFoundException");
  EXPECT_EQ(
      ErrorOf(ann.database.Call("Scan", R"({"TableName":"VelvaneScenes"})", cloud::Effect::Read)),
      Invalid);
}

TEST_P(Contract, ObjectsHaveEntityTagsAndPublicAddresses) {
  const std::string key = ann.id + "/scene.wsc";
  // The length is given because the text starts with a zero byte, at which a plain C string would
  // end. The line break and the byte 0xFF must also come back unchanged.
  const std::string contents("\0\xff\r\nscene", 9);
  const std::string address = server.Url() + "/velvane-scenes/" + net::PercentEncodePath(key);
  const std::string tag = Upload(ann, buckets::Scenes, key, contents).Get().etag;
  EXPECT_EQ(tag, '"' + Md5Hex(contents) + '"');
  EXPECT_EQ(Fetch({.url = address}).Text(), contents);
  // The tag still matches, so there is nothing to send. After the next upload the same tag is out
  // of date and the download returns the new contents.
  EXPECT_THROW(Download(ann, buckets::Scenes, key, tag).Get(), cloud::NotModifiedError);

  Upload(ann, buckets::Scenes, key, "newer").Get();
  EXPECT_EQ(Download(ann, buckets::Scenes, key, tag).Get().body, ToBytes("newer"));

  const std::string second = ann.id + "/second.wsc", third = ann.id + "/third.wsc";
  Upload(ann, buckets::Scenes, second).Get();
  Upload(ann, buckets::Scenes, third).Get();
  // A key that never existed does not make the request fail, and the third scene, which is not
  // listed, must survive it.
  ann.storage.DeleteObjects(buckets::Scenes, {key, second, ann.id + "/never.wsc"}).Get();
  EXPECT_EQ(Fetch({.url = address}).status, 404);
  EXPECT_EQ(ErrorOf(Download(ann, buckets::Scenes, second)), "NoSuchKey");
  EXPECT_EQ(ErrorOf(Download(ann, buckets::Scenes, third)), "");
  ann.storage.DeleteObject(buckets::Scenes, third).Get();
  EXPECT_EQ(ErrorOf(Download(ann, buckets::Scenes, third)), "NoSuchKey");
}

TEST_P(Contract, APushWaitsInItsOwnersQueueAndIsHandedOverOnce) {
  const BackendClient bob = server.LogIn("bob's device");
  const std::string arn = ann.push.CreatePlatformEndpoint({"app", "token", ann.id}).Get();
  const auto receive = [&](const BackendClient& client) {
    return client.Invoke("receive-pushes", {{"EndpointArn", arn}});
  };
  // Registering the same token again gives Ann the same endpoint, whereas Bob gets one of his own
  // for that token, even with Ann's id as user data.
  EXPECT_EQ(ann.push.CreatePlatformEndpoint({"app", "token", ann.id}).Get(), arn);
  EXPECT_NE(bob.push.CreatePlatformEndpoint({"app", "token", ann.id}).Get(), arn);

  ann.push.SetEndpointAttributes(arn, {{"Enabled", "false"}, {"Token", "a&b"}}).Get();
  EXPECT_EQ(ann.push.GetEndpointAttributes(arn).Get(),
            (cloud::EndpointAttributes{{"Enabled", "false"}, {"Token", "a&b"}}));
  // Sent while the endpoint is disabled, so it is dropped and not kept for later: only the next
  // push is received below.
  server.Service().GetPush().Send(ann.id, {"Unheard"});
  ann.push.SetEndpointAttributes(arn, {{"Enabled", "true"}}).Get();
  server.Service().GetPush().Send(ann.id, {"Bob", "New scene", {{"NotifyCat", "NewPost"}}});

  // Bob's attempt fails and must not empty the queue either, since Ann still finds her push there
  // afterwards.
  EXPECT_TRUE(receive(bob).contains("errorMessage"));
  EXPECT_EQ(receive(ann), Json::parse(R"({"Messages": [
      {"Title": "Bob", "Body": "New scene", "Data": {"NotifyCat": "NewPost"}}]})"));
  EXPECT_THAT(receive(ann).at("Messages"), IsEmpty());

  ann.push.Subscribe({"announcements", arn}).Get();
  const auto announce = [&](const BackendClient& sender) {
    net::Request request{.method = "POST",
                         .url = server.Url(),
                         .body = ToBytes("Action=Publish&TopicArn=announcements&Message=Hi+all")};
    // Signing comes last, because the signature covers the method, the address and the body.
    cloud::Sign(request, sender.keys, {cloud::CorrectedNow(), "us-east-1", "sns"});
    return Fetch(request).status;
  };
  EXPECT_EQ(announce(bob), 403);
  EXPECT_EQ(announce(server.Operator()), 200);
  // Exactly one message, so Bob's refused announcement did not get through. It has a body but
  // neither title nor data.
  EXPECT_EQ(receive(ann), Json::parse(R"({"Messages": [{"Body": "Hi all"}]})"));

  for (int sent = 1; sent <= 52; ++sent)
    server.Service().GetPush().Send(ann.id, {std::to_string(sent)});
  const Json newest = receive(ann).at("Messages");
  // The queue keeps the newest 50 of the 52 pushes, oldest first, so "1" and "2" are gone and "3"
  // leads.
  EXPECT_EQ(newest.size(), 50);
  EXPECT_EQ(newest.front().at("Title"), "3");
}

}  // namespace
}  // namespace test

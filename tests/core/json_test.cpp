/*
 * Checks the JSON text that described structs turn into and the way such text is read back. Named
 * and Puppet carry one member of each interesting kind, with defaults that differ from zero where
 * a skipped member must be told from a cleared one. The tests then cover exact output, tolerance
 * for missing or unknown members, errors for values that do not fit, limits on the input, and the
 * special forms for request bodies, digests and database items.
 */
#include <cmath>
#include <map>

#include <gmock/gmock.h>

#include "core/attribute_value_converter.h"
#include "core/checksum.h"
#include "core/json_text.h"

namespace QV::Storage {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

BOOST_DEFINE_ENUM_CLASS(Mood, Calm, Wild)

struct Named {
  std::string Name = "nobody";
  bool operator==(const Named&) const = default;
};
BOOST_DESCRIBE_STRUCT(Named, (), (Name))

struct Puppet : Named {
  int Age = 7;
  float Scale = 1;
  Mood State = Mood::Calm;
  Vec2 Anchor;
  std::optional<Vec4> Tint;
  Bytes Data;
  std::vector<Named> Friends;
  std::map<int, std::int64_t> Seen;
  bool operator==(const Puppet&) const = default;
};
// The order of this list is the order of the output, with the members of the base first. A member
// added to the struct must be added here too, or it is neither written nor read.
BOOST_DESCRIBE_STRUCT(Puppet, (Named), (Age, Scale, State, Anchor, Tint, Data, Friends, Seen))

TEST(Json, WritesMembersInOrderWithBasesFirstAndReadsThemBack) {
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the round trip fails if integers
  // pass through floating point.
  const Puppet puppet{{"Zoë \"Z\"\n"}, -3,        0.1f,
                      Mood::Wild,      {1, 2.5f}, std::nullopt,
                      {1, 2, 3},       {{"A"}},   {{5, 9007199254740993}}};
  const std::string text = ObjectToJson(puppet);
  // Enums are written as numbers, bytes as Base64 and map keys as strings; whole floats keep a
  // ".0".
  EXPECT_EQ(text, R"({"Name":"Zoë \"Z\"\n","Age":-3,"Scale":0.1,"State":1,)"
                  R"("Anchor":{"x":1.0,"y":2.5},"Tint":null,"Data":"AQID",)"
                  R"("Friends":[{"Name":"A"}],"Seen":{"5":9007199254740993}})");
  EXPECT_EQ(JsonToObject<Puppet>(text), puppet);
  EXPECT_EQ(JsonToObject<Puppet>(ObjectToJson(puppet, true)), puppet);
  EXPECT_THAT(ObjectToJson(puppet, false, false), testing::Not(HasSubstr("Tint")));
}

TEST(Json, IndentsNestedValuesButNotEmptyOnes) {
  EXPECT_EQ(Json::Write(Json::Parse(R"({"a":[],"b":[1,{}]})"), {.indented = true}),
            "{\n  \"a\": [],\n  \"b\": [\n    1,\n    {}\n  ]\n}");
}

TEST(Json, NamesMatrixElementsByRowThenColumn) {
  Mat4 matrix(1);
  // The index selects a column, so 7 is row 0 of column 3 and must appear as m03.
  matrix[3] = {7, 8, 9, 1};
  const std::string text = ObjectToJson(matrix);
  EXPECT_TRUE(text.starts_with(R"({"m00":1.0,"m01":0.0,"m02":0.0,"m03":7.0,"m10")")) << text;
  EXPECT_EQ(JsonToObject<Mat4>(text), matrix);
}

TEST(Json, GivesEveryFiniteFloatBackAndNoOther) {
  // Includes the smallest subnormal and the largest finite float, where too few digits or a
  // careless range check would show.
  const std::vector<float> floats{1.0f / 3, 16777216, 1e-45f, 3.4028235e38f, -1e-7f};
  EXPECT_EQ(JsonToObject<std::vector<float>>(ObjectToJson(floats)), floats);
  EXPECT_EQ(ObjectToJson(std::vector<float>{NAN, INFINITY}), "[null,null]");
}

TEST(Json, KeepsDefaultsAndSkipsWhatItDoesNotKnow) {
  Puppet expected;
  expected.State = Mood::Wild;
  // The unknown member is skipped with all its nested content, null leaves Age at 7, and an enum
  // may also be given by name.
  EXPECT_EQ(JsonToObject<Puppet>(R"({"Later":{"a":[1]},"Age":null,"State":"Wild"})"), expected);
  // For a string, null does not keep the default "nobody" but gives empty text.
  EXPECT_EQ(JsonToObject<Named>(R"({"Name":null})")->Name, "");
}

TEST(Json, RefusesValuesThatDoNotFitAndNamesTheMember) {
  // Each entry lacks its opening quote, which is added below, so that the text before the first
  // quote is the member's name. 2147483648 is one above the largest int, and 1e39 is beyond float.
  for (const std::string member :
       {R"(Age":1.5)", R"(Age":2147483648)", R"(Age":1e300)", R"(Age":[])", R"(Scale":1e39)",
        R"(Scale":"nan")", R"(State":2)", R"(Anchor":3)", R"(Data":"*")", R"(Friends":[1])",
        R"(Seen":{"x":1})", R"(Name":{})"}) {
    EXPECT_THAT([&] { JsonToObject<Puppet>("{\"" + member + "}"); },
                ThrowsMessage<Json::Error>(HasSubstr(member.substr(0, member.find('"')) + ": ")));
  }
}

TEST(Json, RefusesHostileTexts) {
  std::string endless = "[0";
  // With the first zero this makes MaxValues + 1 numbers, just over the limit.
  for (std::size_t i = 0; i < Json::MaxValues; ++i) endless += ",0";
  // Unlimited recursion over 100,000 levels could exhaust the stack, so the parser has to stop
  // with an error.
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  for (const std::string& text :
       {endless + "]", deep, std::string("{} x"), std::string("{\"a\"")}) {
    EXPECT_THROW(Json::Parse(text), Json::Error);
  }
}

TEST(Json, TellsAbsenceFromAnObject) {
  EXPECT_FALSE(JsonToObject<Named>(""));
  EXPECT_FALSE(JsonToObject<Named>("NULL"));
  // The validating form returns nothing where the text is no JSON object, instead of throwing.
  EXPECT_FALSE(ValidatedJsonToObject<Named>("<html>"));
  EXPECT_FALSE(IsValidJson("[{}]"));
  EXPECT_TRUE(ValidatedJsonToObject<Named>(" {} \n"));
}

TEST(Json, EscapesRequestBodiesButLeavesDigestInputs) {
  const Named named{"é😀"};
  const Bytes body = ObjectToJsonAsciiBytes(named);
  // The emoji lies above U+FFFF and so needs two escapes, a surrogate pair.
  EXPECT_EQ(AsText(body), R"({"Name":"\u00e9\ud83d\ude00"})");
  EXPECT_EQ(JsonAsciiBytesToObject<Named>(body), named);
  // The digest input has one question mark for each code point; counting UTF-16 units would give
  // three.
  EXPECT_EQ(ChecksumObject(named), ChecksumBytes(AsBytes(R"({"Name":"??"})")));
}

TEST(Json, BrokenTextDoesNotMakeARecordUnreadable) {
  // The byte FF cannot occur in UTF-8 and becomes U+FFFD, while the control character survives.
  EXPECT_EQ(JsonToObject<Named>(ObjectToJson(Named{"a\xFF\x01"}))->Name, "a\uFFFD\x01");
}

TEST(Json, WritesDatabaseValues) {
  using cloud::AttributeValue;
  const cloud::Item item{{"a", AttributeValue::Text("x")},
                         {"b", AttributeValue::Number(4)},
                         {"c", AttributeValue::Flag(false)},
                         {"d", {}}};
  // Numbers and flags are written as strings, the flag with a capital letter, and a value without
  // a type becomes an empty object.
  EXPECT_EQ(ObjectToJson(item), R"({"a":{"S":"x"},"b":{"N":"4"},"c":{"BOOL":"False"},"d":{}})");
}

}  // namespace
}  // namespace QV::Storage

#include "head/head_set.h"

#include "tests/support/head_fixture.h"
#include "tests/support/matchers.h"

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

using PackageHeadSet = test::HeadFixture;
using BrokenHeadSet = test::CoreFixture;

TEST_F(PackageHeadSet, StartsWithNoMissAndNoError) {
  EXPECT_THAT(log.Failures(), IsEmpty());
  EXPECT_THAT(log.All(), Not(Contains(HasSubstr("miss"))));
  EXPECT_THAT(headset.BlendShapes, IsEmpty());
}

TEST_F(PackageHeadSet, ASecondOneDestroysItself) {
  const engine::Ref<engine::Object> second = engine::Object::Create("Second");
  second->Add<HeadSet>();
  EXPECT_FALSE(second);
  EXPECT_EQ(HeadSet::s_headset, &headset);
}

TEST_F(PackageHeadSet, WrinkleMapsAreFreedAndComeBackShared) {
  const auto distinctNames = [this] {
    std::map<render::Texture*, std::string> names;
    for (const auto& [normal, albedo] : headset.WrinkleMaps) {
      for (const auto& map : {normal, albedo}) {
        if (map) names[map.get()] = map->name;
      }
    }
    const auto values = std::views::values(names);
    return std::multiset(values.begin(), values.end());
  };
  const auto before = distinctNames();
  ASSERT_THAT(before, Not(IsEmpty()));

  headset.UnloadWrinkleMaps();
  headset.UnloadWrinkleMaps();
  EXPECT_THAT(distinctNames(), IsEmpty());
  headset.ReloadWrinkleMaps();
  EXPECT_EQ(distinctNames(), before);
}

TEST_F(BrokenHeadSet, FailsWithAMessage) {
  const test::LogCapture log;
  engine::Object& object = engine::Object::Create("Head set");
  engine::BuildThenWake([&object] {
    HeadTemplates::HeadSetObject().build(object);
    object.Require<HeadSet>().MeshWeights.resize(100);
  });
  EXPECT_THAT(log.Failures(), ElementsAre("The head asset cannot be used: the data ends early"));
  EXPECT_THROW(Character::GlobalInit(object.Require<HeadSet>()), std::runtime_error);
}

}  // namespace

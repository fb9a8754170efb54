/*
 * Tests the head set component on an intact head and on damaged copies of its data. The tests on
 * the intact head take `headset` and `log` from their fixture and cover the state after start-up,
 * the rule that one head set exists at a time, the shape limit that follows the core count, and
 * unloading and reloading wrinkle maps. The last test builds its own object, damages the component
 * before it wakes, and expects one logged failure and a GlobalInit that throws.
 */
#include "head/head_set.h"

#include "core/stored_file.h"
#include "head/landmarks/face_layout.h"
#include "platform/host/settings.h"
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
  // Adding the component is enough to destroy the object that carries it, so the Ref turns false
  // while the static pointer still names the fixture's head set.
  second->Add<HeadSet>();
  EXPECT_FALSE(second);
  EXPECT_EQ(HeadSet::s_headset, &headset);
}

TEST_F(PackageHeadSet, ASingleCoreEvaluatesFewerShapesAndOnlyWhileItRuns) {
  // Going from one core to four and back shows that the lower limit does not stick: GlobalInit
  // takes the setting anew in each round, so the third gives 16 again.
  for (const auto& [cores, shapes] : {std::pair{"1", 16}, {"4", 21}, {"1", 16}}) {
    host::CurrentSettings().Set("device.cores", cores);
    Character::GlobalInit(headset);
    EXPECT_EQ(Character::ReduceShapes(), shapes) << cores << " cores";
  }
}

TEST_F(PackageHeadSet, WrinkleMapsAreFreedAndComeBackShared) {
  // Keyed by pointer, so a texture that several shapes share counts once. Separate copies under
  // one name would each add an entry to the multiset, so a reload that lost the sharing would not
  // equal `before`.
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
  // A repeated unload must change nothing, nor spoil what the reload needs to find the maps again.
  headset.UnloadWrinkleMaps();
  EXPECT_THAT(distinctNames(), IsEmpty());
  headset.ReloadWrinkleMaps();
  EXPECT_EQ(distinctNames(), before);
}

TEST_F(PackageHeadSet, AWrinkleMapThatDoesNotComeBackIsLeftOut) {
  // A shape with both maps is needed to show that losing one leaves its partner in place. The
  // iterator is used again after the reload, which therefore has to fill the entries in place.
  const auto shape = std::ranges::find_if(headset.WrinkleMaps, [](const HeadSet::WrinkleMap& map) {
    return map.NormalMap && map.AlbedoMap;
  });
  ASSERT_NE(shape, headset.WrinkleMaps.end());
  // Copied now, because unloading clears the pointer that leads to the name.
  const std::string lost = shape->NormalMap->name;
  const auto fetch = headset.LoadTexture;
  headset.LoadTexture = [&](const std::string& name) {
    if (name == lost) throw std::runtime_error(name + ".png is missing");
    return fetch(name);
  };
  headset.UnloadWrinkleMaps();
  headset.ReloadWrinkleMaps();

  EXPECT_TRUE(headset.WrinkleMapsAreLoaded());
  EXPECT_EQ(shape->NormalMap, nullptr);
  EXPECT_NE(shape->AlbedoMap, nullptr);
  EXPECT_THAT(log.Failures(), ElementsAre(HasSubstr(lost + ".png is missing")));
}

TEST_F(BrokenHeadSet, FailsWithAMessage) {
  const std::pair<std::function<void(HeadSet&)>, std::string> damages[] = {
      {[](HeadSet& headset) { headset.MeshWeights.resize(100); }, "the data ends early"},
      {[](HeadSet& headset) { headset.HeadNeckWeights.push_back(0); },
       "the data goes on after its end"},
      {[](HeadSet& headset) {
         std::vector<int> corners(headset.LandmarkMesh->Triangles(0).begin(),
                                  headset.LandmarkMesh->Triangles(0).end());
         // Valid corners end one below the count, so this is the smallest index that is out of
         // range.
         corners[1] = QV::FaceLayout::DlibLandmarkCount;
         headset.LandmarkMesh->SetTriangles(corners);
       },
       "a triangle of the landmark mesh names a missing vertex"},
      {[](HeadSet& headset) {
         // The shape keeps its place under a name that no closing step asks for.
         Bytes shapes = QV::Storage::LoadBytesBytes(headset.BlendShapes).value();
         const std::string_view name = "neutral_eyes_closed";
         const auto same = [](std::uint8_t byte, char c) { return byte == std::uint8_t(c); };
         auto found = std::search(shapes.begin(), shapes.end(), name.begin(), name.end(), same);
         ASSERT_NE(found, shapes.end());
         // Changing the first letter keeps the length, so the data around it stays readable, and
         // it also stops the same place from matching when the search resumes there.
         for (; found != shapes.end();
              found = std::search(found, shapes.end(), name.begin(), name.end(), same)) {
           *found = 'N';
         }
         headset.BlendShapes.clear();
         QV::Storage::SaveStreamBytes(shapes, headset.BlendShapes, QV::Storage::Flags::Default);
       },
       "the blend shapes lack neutral_eyes_closed"}};
  for (const auto& [damage, problem] : damages) {
    const test::LogCapture log;
    engine::Object& object = engine::Object::Create("Head set");
    engine::BuildThenWake([&] {
      HeadTemplates::HeadSetObject().build(object);
      damage(object.Require<HeadSet>());
    });
    EXPECT_THAT(log.Failures(), ElementsAre("The head asset cannot be used: " + problem));
    EXPECT_THROW(Character::GlobalInit(object.Require<HeadSet>()), std::runtime_error);
    // A head set that was still alive would make the one of the next round destroy itself.
    object.DestroyNow();
  }
}

}  // namespace

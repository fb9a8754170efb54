// What the rest of the app relies on in the generated head and its control table.
#include "tests/support/stage_fixture.h"

namespace {

constexpr int IdleShapes = 26;

class HeadContract : public test::StageFixture {
 protected:
  Vec3 Offset(int shape, int vert) const { return head.GetBlendshapeVertexPosition(shape, vert); }
  int Index(const std::string& handle) const { return controls.GetControlHandleIndex(handle); }

  /// How far the table closes the left eye.
  float Closing(float lid, float blink) {
    // Both handles are set on each call, so no result depends on the call before; the values stay
    // set afterwards.
    controls.ControlHandles[Index("LEyelidController")].vPos.y = lid;
    controls.ControlHandles[Index("LBlinkController")].vPos.y = blink;
    const auto [shapes, weights] = controls.Evaluate();
    const auto slot =
        std::ranges::find(shapes, head.FindBlendShape("neutral_eyes_closed")) - shapes.begin();
    // The weights lie shape by shape, one for each region: with 10 regions, slot 2 and region 3
    // read weights[23].
    return weights[slot * head.GetRegionCount() + head.FindMeshRegion("LEye")];
  }

  const HeadSet& head = Character::GetHeadset();
  // Bound after the base class is built, so the stage already exists.
  TableControls& controls = stage.Controls();
};

TEST_F(HeadContract, TheSkinHasNoCrack) {
  // Edges met an odd number of times so far. An edge between two triangles is put in by the first
  // and taken out by the second, so what remains at the end lies on a border.
  std::set<std::pair<int, int>> openEdges;
  const std::span<const int> corners = head.BaseMesh->Triangles(HeadSet::FaceMaterial);
  for (std::size_t i = 0; i < corners.size(); ++i) {
    // The third corner of a triangle joins back to its first: corner 5 pairs with corner 3, not 6.
    // Sorting the two ends makes an edge equal to itself when the neighbour runs along it the
    // other way.
    const std::pair<int, int> edge = std::minmax(corners[i], corners[i % 3 == 2 ? i - 2 : i + 1]);
    if (!openEdges.erase(edge)) openEdges.insert(edge);
  }

  int borders = 0;
  // Each round takes one remaining edge and removes all that connect to it. The passes repeat
  // until one removes nothing, since an edge may be visited before the edge that links it to the
  // border. Borders that share a vertex count as one.
  for (; !openEdges.empty(); ++borders) {
    std::set<int> border{openEdges.begin()->first};
    const auto joins = [&](std::pair<int, int> edge) {
      if (!border.contains(edge.first) && !border.contains(edge.second)) return false;
      border.insert({edge.first, edge.second});
      return true;
    };
    while (std::erase_if(openEdges, joins) > 0) continue;
  }
  EXPECT_EQ(borders, 6) << "the rim, the mouth, two eyes and two eyeballs";
}

TEST_F(HeadContract, EveryVertexIsWhollyInTheRegions) {
  for (int vert = 0; vert < head.GetVertCount(); ++vert) {
    float sum = 0;
    for (int region = 0; region < head.GetRegionCount(); ++region) {
      sum += head.GetMeshRegionWeight(vert, region);
    }
    ASSERT_NEAR(sum, 1, 1e-4) << vert;
  }
}

TEST_F(HeadContract, IdleShapesKeepTheLipsTogetherAndTheBlendShaderHasRoomForAllWrinkles) {
  // Ensures that the shapes up to IdleShapes, looked up by number below, exist.
  ASSERT_GT(head.GetBlendshapeCount(), 50);
  for (int shape = 1; shape <= IdleShapes; ++shape) {
    const std::string& name = head.GetBlendShapeName(shape);
    // The bound is one-sided: y values of 0.05 and -0.08 differ by 0.13 and fail, while -0.2 and 0
    // pass.
    EXPECT_LT(Offset(shape, 62).y - Offset(shape, 66).y, 0.1) << name;
    EXPECT_THAT(name, testing::Not(testing::ContainsRegex("tongue|look")));
  }
  for (const char* name : {"cheek_suck", "cheek_puff", "jaw_thrust", "chin_raise",
                           "bmp_lip_roll_in_eyes", "frown", "smile_mouth_closed"}) {
    EXPECT_THAT(head.FindBlendShape(name), testing::AllOf(testing::Ge(1), testing::Le(IdleShapes)));
  }

  // The set counts a normal map shared by several shapes once, and shapes without one not at all.
  std::set<render::TexturePtr> sets;
  for (const HeadSet::WrinkleMap& map : head.WrinkleMaps) sets.insert(map.NormalMap);
  sets.erase(nullptr);
  EXPECT_LE(sets.size(), 3);
}

TEST_F(HeadContract, TheShadowsOfTheWrinklesAreGrey) {
  // The blend pass keeps one channel of them.
  int maps = 0;
  for (const HeadSet::WrinkleMap& map : head.WrinkleMaps) {
    if (!map.AlbedoMap) continue;
    ++maps;
    for (const Rgba8& pixel : map.AlbedoMap->Pixels().pixels) {
      ASSERT_TRUE(pixel.r == pixel.g && pixel.g == pixel.b) << map.AlbedoMap->name;
    }
  }
  // Without this, a head with no shadow maps would pass with nothing checked.
  EXPECT_GT(maps, 0);
}

TEST_F(HeadContract, TheHandlesAreWhereTracksAndScreensExpectThem) {
  for (const auto& [name, index] : {std::pair{"LEyeController", 7},
                                    {"REyeController", 8},
                                    {"Tongue", 21},
                                    {"CameraXY", 54},
                                    {"CameraZ", 55}}) {
    EXPECT_EQ(Index(name), index) << name;
  }
  EXPECT_LT(Index("HeadController"), Index("HeadZController"));
  EXPECT_LT(Index("RLowerEyelidController"), Index("LBlinkController"));
  for (const auto& handle : controls.ControlHandles) {
    // Beyond index 20 only the handles of the tongue are in sight: Tongue at 21 is shown, CameraXY
    // at 54 is hidden.
    EXPECT_EQ(handle.hidden, handle.index > 20 && !handle.name.starts_with("Tongue"))
        << handle.name;
    EXPECT_TRUE(handle.xUsed || handle.yUsed || handle.name.starts_with("Camera")) << handle.name;
  }
}

TEST_F(HeadContract, NoMixOfLidAndBlinkClosesAnEyeTwice) {
  // The blink handle alone, at -1, sets the weight that every mix below must reproduce. Simply
  // adding the handles would give -2 for the second pair and -1.45 for the third, so the table has
  // to limit their sum.
  const float shut = Closing(0, -1);
  for (const auto& [lid, blink] : {std::pair{-1.0f, 0.0f}, {-1, -1}, {-0.4f, -1.05f}, {-1.4f, 0}}) {
    EXPECT_NEAR(Closing(lid, blink), shut, 1e-4) << lid << " " << blink;
  }
}

}  // namespace

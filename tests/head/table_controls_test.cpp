/*
 * Tests the table that turns the positions of control handles into blend shape weights for each
 * region. The fixture writes a small CSV text to a temporary profile and loads it, with short
 * lookups for shapes, regions and vertices. Tests then place handles directly or drag them, and
 * read the weights from Evaluate or the positions from the handles. Reloads, downloads and the
 * response curve behind the drags have tests of their own.
 */
#include "head/table_controls.h"

#include "platform/base/files.h"
#include "platform/base/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/matchers.h"
#include "tests/support/temp_profile.h"

namespace {

using test::IsNear;
using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

// Handle indices follow the order of the rows in the Controls block.
constexpr int Jaw = 0, Lip = 1, Free = 2;

// A handle row gives a limit, scale and ease-out for minus x, plus x, minus y and plus y, then
// mirror, hidden and navBlendsOut. The first table spans both axes of Jaw, and its Right region
// gets half of the weights. The second runs along Lip's y and fades in while Free's x goes from 1
// to 3. The relax column and row name handles that are pushed back when Jaw nears the end of the
// table.
constexpr std::string_view Table = R"(# A comment
Controls,vertex
Jaw,3,-2,0.02,,1,0.01,,-1,0.01,1,1,0.01,0.5,Lip,FALSE,yes
Lip,4,-1,,,1,,,-1,,,1,,,Jaw,1,0
Free,5,,,,,,,,,,,,,,,# No limits

X,Jaw,x
y,Jaw,Y
,
regions,"Left, Right:0.5"
blendshapes,-1,0,2,relax
1,,up,,Lip:y-:1:0.25
0,side:-1,,"side:2,up",Lip
-1,,open,open,
relax,,,Lip:1x:0.5

x,Lip,y
cross,Free,x,1,3
,
regions,Right
blendshapes,0,1
0,,open
relax,,

)";

// Gives -1 for an unknown name, which the loader reports and leaves out.
int IndexIn(std::vector<std::string_view> names, std::string_view name) {
  const auto found = std::ranges::find(names, name);
  return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

class ControlTable : public testing::Test {
 protected:
  ControlTable() { Load(Table); }

  void Load(std::string_view text) {
    ReplaceFile(profile.Root() / "table.csv", AsBytes(text));
    controls.LoadTables(profile.Root() / "table.csv");
  }

  // Writing through this reference bypasses the limits that hold for drags, so tests can place a
  // handle outside its range.
  Vec2& Value(int handle) { return controls.ControlHandles[handle].vPos; }

  test::TempProfile profile;
  TableControls controls{
      TableControls::Rig{.regionCount = 2,
                         .findBlendShape =
                             [](auto name) {
                               return IndexIn({"neutral", "open", "side", "up"}, name);
                             },
                         .findMeshRegion =
                             [](auto name) {
                               return IndexIn({"Left", "Right"}, name);
                             },
                         .originalToEngineVert = [](int vertex) { return vertex + 100; }}};
};

TEST_F(ControlTable, ReadsItsHandles) {
  const auto& jaw = controls.ControlHandles.at(Jaw);
  // Vertex 3 becomes 103 through the lookup. The mirror Lip stands in a later row than Jaw, so
  // mirrors can be resolved only after the handles have been read.
  EXPECT_EQ(std::tuple(jaw.vert, jaw.mirror, jaw.hidden, jaw.navBlendsOut),
            std::tuple(103, Lip, false, true));
  EXPECT_EQ(std::tuple(jaw.vMin, jaw.vMinusScale, jaw.vMinusEaseOut, jaw.vPlusEaseOut),
            std::tuple(Vec2(-2, -1), Vec2(0.02f, 0.01f), Vec2(0, 1), Vec2(0, 0.5f)));
  const auto& lip = controls.ControlHandles.at(Lip);
  // Relax cells that name Lip's x do not make that axis count as used.
  EXPECT_EQ(std::tuple(lip.hidden, lip.xUsed, lip.yUsed, lip.ydim),
            std::tuple(true, false, true, 3));
  const auto& free = controls.ControlHandles.at(Free);
  // Empty limits become 9999 and empty scales 1. Fading a table, as Free's x does, does not count
  // as use either.
  EXPECT_EQ(std::tuple(free.vMax, free.vPlusScale, free.xUsed, free.navBlendsOut),
            std::tuple(Vec2(9999), Vec2(1), false, false));
  EXPECT_EQ(controls.GetControlHandleIndex("Free"), Free);
  EXPECT_EQ(controls.GetControlHandleIndex("free"), TableControls::NoHandle);
}

TEST_F(ControlTable, InterpolatesExtrapolatesAndFadesItsTables) {
  struct Case {
    Vec2 jaw;
    float lip, cross;
    std::vector<float> upSideOpen;  // Left and right of each
  };
  // At {1, -0.5} Jaw is half way between columns 0 and 2 and between rows 0 and -1. The row at 0
  // gives side 2 * .5 * .5 = .5 and up .25, and the row at -1 gives open .5. At -3 the slope
  // between columns -1 and 0 runs on to -3. A cross value of 1.5 lies a quarter of the way from 1
  // to 3, hence .25.
  const Case cases[] = {{{0, 0}, 0, 0, {0, 0, 0, 0, 0, 0}},
                        {{0, 0.5f}, 0, 0, {0.5f, 0.25f, 0, 0, 0, 0}},
                        {{1, -0.5f}, 0, 0, {0.25f, 0.125f, 0.5f, 0.25f, 0.5f, 0.25f}},
                        {{-3, 0}, 0, 0, {0, 0, -3, -1.5f, 0, 0}},
                        {{0, -2}, 0, 0, {0, 0, 0, 0, 2, 1}},
                        {{0, 0}, 1, 0.5f, {0, 0, 0, 0, 0, 0}},
                        {{0, 0}, 1, 1.5f, {0, 0, 0, 0, 0, 0.25f}},
                        {{0, -1}, 1, 9, {0, 0, 0, 0, 1, 1.5f}}};
  for (const auto& [jaw, lip, cross, expected] : cases) {
    Value(Jaw) = jaw;
    Value(Lip).y = lip;
    Value(Free).x = cross;
    const auto [shapes, weights] = controls.Evaluate();
    // Shapes are listed as the table first names them: up, side, open.
    EXPECT_THAT(shapes, ElementsAre(3, 2, 1));
    EXPECT_THAT(weights, Pointwise(FloatNear(1e-6f), expected)) << testing::PrintToString(jaw);
  }
}

TEST_F(ControlTable, LogsAndLeavesOutUnknownNames) {
  const test::LogCapture log;
  std::string text = ReplaceAll(Table, "Lip,FALSE", "Chin,FALSE");
  text = ReplaceAll(ReplaceAll(ReplaceAll(text, "1,,up,", "1,,grin,"), "Left,", "Top,"), "Lip:1x",
                    "Ear:1x");
  Load(text);
  EXPECT_THAT(log.Failures(),
              ElementsAre("Could not find mirror Chin for control Jaw", "Couldn't find region: Top",
                          "Couldn't find blendshape: grin", "Couldn't find control name: Ear"));
  // Here the sound table would give the shape "up" its full weight. The cell now names an unknown
  // shape, so it adds nothing, while the load itself succeeds.
  Value(Jaw) = {0, 1};
  EXPECT_THAT(controls.Evaluate().blendShapeRegionWeights, testing::Each(0));
}

TEST_F(ControlTable, AMalformedReloadKeepsTheOldTable) {
  // Each pair replaces sound text by damaged text. An unknown handle as the axis of a table is
  // refused, unlike an unknown mirror, which is merely logged.
  const std::pair<std::string_view, std::string_view> damages[] = {
      {Table, "no header"},      {"Lip,4,", "Lip,,"},     {"Jaw,1,0\n", "Jaw,1\n"},
      {"0.02", "fast"},          {"0.02", "inf"},         {"y,Jaw,Y", "y,Chin,Y"},
      {"x,1,3", "x,1"},          {"regions,Right\n", ""}, {"relax,,\n", ""},
      {"relax,,\n", "relax,\n"}, {"0,,open\n", "0,\n"},   {"0,,open\n", ""},
      {"-1,0,2", "-1,0,0"},      {"Lip:y-", "Lip:2-"}};
  // Set once before the loop, so the check in each round also shows that a failed load leaves the
  // handle positions alone.
  Value(Jaw) = {0, -1};
  for (const auto& [sound, damaged] : damages) {
    EXPECT_THROW(Load(ReplaceAll(Table, sound, damaged)), std::runtime_error)
        << sound << " to " << damaged;
    EXPECT_THAT(controls.Evaluate().blendShapeRegionWeights, ElementsAre(0, 0, 0, 0, 1, 0.5f));
  }
  EXPECT_THROW(controls.LoadTables(profile.Root() / "missing.csv"), std::runtime_error);
}

TEST_F(ControlTable, LoadsADownloadedTableOnlyWhenItArrives) {
  for (const bool arrives : {false, true}) {
    controls.LoadTablesFromS3([&](auto, auto, const Path& file, auto done) {
      // The file is written in both rounds, so only the value passed to `done` decides whether it
      // is loaded.
      ReplaceFile(file, AsBytes(ReplaceAll(Table, "Free", "New")));
      done(arrives);
    });
    EXPECT_EQ(controls.GetControlHandleIndex("New") == Free, arrives);
  }
  // A malformed one that arrives is reported, and the table stays.
  const test::LogCapture log;
  controls.LoadTablesFromS3([&](auto, auto, const Path& file, auto done) {
    ReplaceFile(file, AsBytes(ReplaceAll(Table, "0.02", "fast")));
    done(true);
  });
  EXPECT_EQ(controls.GetControlHandleIndex("New"), Free);
  EXPECT_THAT(log.Failures(), testing::Contains(testing::HasSubstr("The control table is kept")));
}

TEST(ResponseCurve, SaturatesAndHasAnInverseThatStaysFinite) {
  EXPECT_EQ(TableControls::AnimCurve(-1, 0, 1), 0);
  EXPECT_FLOAT_EQ(TableControls::AnimCurve(1, 0, 1), 0.5f);
  // The input is capped at 8 times the limit: 8 / (1 + 8). Without the cap, 50 would give 50 / 51.
  EXPECT_FLOAT_EQ(TableControls::AnimCurve(50, 0, 1), 8.0f / 9);
  EXPECT_FLOAT_EQ(TableControls::AnimCurve(1, 1, 2), 0.4f);
  for (const float easeOut : {0.0f, 0.5f, 3.0f}) {
    // For a limit of 2 the curve ends at 16 / 9, about 1.78, so these values can still be reached
    // and inverted.
    for (const float y : {0.0f, 0.01f, 1.0f, 1.7f}) {
      const float u = TableControls::InverseAnimCurve(y, easeOut, 2);
      EXPECT_NEAR(TableControls::AnimCurve(u, easeOut, 2), y, 0.001f);
    }
    // No input reaches a value at or above the limit, so the inverse only has to stay within the
    // cap. With a limit of 0 it must be exactly 0, and a NaN would fail both bounds.
    for (const auto& [y, limit] :
         {std::pair(2.0f, 2.0f), {3.0f, 2.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}}) {
      EXPECT_THAT(TableControls::InverseAnimCurve(y, easeOut, limit),
                  testing::AllOf(testing::Ge(0), testing::Le(8 * limit)));
    }
  }
}

TEST_F(ControlTable, DragsFollowEachSidesCurve) {
  std::array<float, 3> plot;
  // Three samples fall at -100, 0 and 100 pixels. The minus side has scale 0.02 and limit 2, the
  // plus side 0.01 and 1, hence -1 and 0.5.
  controls.PlotAnimCurve(-100, 100, Jaw, false, plot);
  EXPECT_THAT(plot, Pointwise(FloatNear(1e-6f), {-1.0f, 0.0f, 0.5f}));

  controls.ApplyOffset(Jaw, {-100, -200});
  EXPECT_THAT(Value(Jaw), IsNear(Vec2(-1, -0.8f)));
  // A drag of no distance has to give the present position, or a handle would jump when it is
  // first touched.
  EXPECT_THAT(controls.ApplyOffset1(Jaw, {}), IsNear(Value(Jaw)));
  // On the way back the limit is 4, so zero is 66.7 pixels away; 100 more give 0.5.
  EXPECT_NEAR(controls.ApplyOffset1(Jaw, {166.667f, 0}).x, 0.5f, 1e-3f);

  // With limits of 9999 the curve is almost straight, and bends -3 by less than the tolerance.
  controls.ApplyOffset(Free, {0.01f, -3});
  EXPECT_THAT(Value(Free), IsNear(Vec2(0.01f, -3), 1e-3f));
}

TEST_F(ControlTable, APushToATablesEndRelaxesOtherHandles) {
  struct Case {
    Vec2 jawFrom, jawTo, lipBefore, lipAfter;
  };
  // At x = 1 Jaw is half way to the last column, whose relax cell has a scale of 0.5, so Lip's x
  // loses .5 * .5 of itself. Beyond the last column the way counts as complete, and half remains.
  const Case cases[] = {{{0, 0}, {1, 0}, {1, 1}, {0.75f, 1}},            // Half way, at half scale
                        {{-1, 0}, {9, 0}, {1, 1}, {0.5f, 1}},            // Past the end
                        {{1, 0}, {0.5f, 0}, {1, 1}, {1, 1}},             // Back towards zero
                        {{0, 0}, {0, 0.5f}, {-1, -0.75f}, {-1, -0.5f}},  // Below its target
                        {{0, 0}, {0, 0.5f}, {1, 1}, {1, 1}},             // Above it
                        {{0, 0}, {0, -1}, {1, 1}, {1, 1}}};              // Only inner rows have any
  for (const auto& [jawFrom, jawTo, lipBefore, lipAfter] : cases) {
    Value(Jaw) = jawFrom;
    Value(Lip) = lipBefore;
    // Takes the place to go to, not a distance. The direction from the present position decides
    // whether anything relaxes.
    controls.ApplyOffset2(Jaw, jawTo);
    EXPECT_THAT(Value(Lip), IsNear(lipAfter)) << testing::PrintToString(jawTo);
  }
}

}  // namespace

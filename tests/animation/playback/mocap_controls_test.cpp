/*
 * Checks how face-capture coefficients and head rotations become handle positions, first with the
 * packaged tables and then with small tables that the tests write. A frame passes through in a
 * fixed order: SetCurrentCoeffs stores the input, ProcessCoeffs conditions it and works out the
 * control values, and ApplyBlendShapes writes them to the handles. Navigator tables recognise
 * combinations of shapes, which can take the place of what the single shapes would do. A learned
 * neutral face and the tongue's position carry over between frames, so tests of exact mapped
 * values switch the adaptation off.
 */
#include "animation/playback/mocap_controls.h"

#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/files.h"
#include "platform/base/text.h"
#include "tests/support/stage_fixture.h"

namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::FloatNear;
using testing::HasSubstr;
using testing::IsEmpty;

// The tracker slots come first in the coefficients. Shape numbers, as GetShapeMapping takes them,
// do not count them, hence the "Slot(...) - Slots" further down.
constexpr int Slots = MocapControls::TrackerSlots;

// A shape's slot is its position among the names, moved past the tracker slots. The name must be
// spelled as in the list, since a search without a match also yields a number.
int Slot(std::string_view shape) {
  const auto& names = MocapControls::_appleBlendShapes;
  return Slots + static_cast<int>(std::ranges::find(names, shape) - names.begin());
}

// The vector starts at 0 throughout, so the named shape is the one input that can move a handle.
std::vector<float> OnlyShape(std::string_view shape, float weight = 1) {
  std::vector<float> coeffs(MocapControls::CoeffCount);
  coeffs[Slot(shape)] = weight;
  return coeffs;
}

// The package's tables, on the package's control table and head.

using PackagedMocap = test::StageFixture;

TEST_F(PackagedMocap, MapsEveryShapeOntoTheHandleThatItsNameCalls) {
  MocapControls& mocap = *Character::GetHeadset().GetMocapControls();
  for (int shape = 0; shape < MocapControls::ShapeCount; ++shape) {
    EXPECT_NE(mocap.GetShapeMapping(shape), nullptr) << MocapControls::_appleBlendShapes[shape];
  }
  EXPECT_GT(mocap.GetNavSet(0).RowCount(), 0);
  EXPECT_GT(mocap.GetNavSet(1).RowCount(), 0);

  // Each row gives one shape at full weight and the position that its handle must then take.
  const struct {
    std::string_view shape, handle;
    Vec2 value;
  } cases[] = {
      {"JawOpen", "Jaw", {0, -1}},
      {"EyeBlinkRight", "REyelidController", {0, -1.06f}},
      {"EyeLookInLeft", "LEyeController", {1, 0}},
      {"MouthSmileLeft", "LSmile", {0, 1}},
      {"BrowInnerUp", "EyebrowRight", {0, 1}},
  };
  // A learned neutral face would change the inputs, and the exact comparison below would no longer
  // hold.
  mocap.SetAdaptEnabled(false);
  TableControls& controls = mocap.GetTableControls();
  for (const auto& [shape, handle, value] : cases) {
    mocap.SetCurrentCoeffs(OnlyShape(shape));
    mocap.ProcessCoeffs(true);
    // Until this call the results exist just as control values; the handles' vPos, read on the
    // next line, would still be the previous case's.
    mocap.ApplyBlendShapes();
    EXPECT_EQ(controls.ControlHandles[controls.GetControlHandleIndex(handle)].vPos, value) << shape;
  }
}

TEST_F(PackagedMocap, RecognisesLipsThatMeetUnderAnOpenJaw) {
  MocapControls& mocap = *Character::GetHeadset().GetMocapControls();
  mocap.SetAdaptEnabled(false);
  std::vector<float> coeffs = OnlyShape("JawOpen");
  coeffs[Slot("MouthClose")] = 1;
  mocap.SetCurrentCoeffs(coeffs);
  mocap.ProcessCoeffs(true);
  const MocapControls::NavSet& mouth = mocap.GetNavSet(0);
  // The two mouth poses pick different combinations: number 2 when the lips meet under the open
  // jaw, and number 3 for the open jaw alone.
  ASSERT_THAT(mouth.Chosen(), ElementsAre(2));
  EXPECT_THAT(mouth.ChosenWeights(), ElementsAre(FloatNear(1, 1e-4f)));
  // The combination's jaw takes the place of the open jaw's.
  const int jaw = mocap.GetTableControls().GetControlHandleIndex("Jaw");
  EXPECT_NEAR(mocap.GetControlValues()[jaw].y, -0.35f, 1e-3f);

  mocap.SetCurrentCoeffs(OnlyShape("JawOpen"));
  mocap.ProcessCoeffs(true);
  EXPECT_THAT(mocap.GetNavSet(0).Chosen(), ElementsAre(3));
  EXPECT_NEAR(mocap.GetControlValues()[jaw].y, -1, 1e-4f);
}

TEST_F(PackagedMocap, TurnsTheHeadHandlesWithTheHead) {
  MocapControls& mocap = *Character::GetHeadset().GetMocapControls();
  mocap.SetControlValuesToZero();
  // 3 sin 0.2 is 0.596, so the clamp at 1 is not reached, and the turn comes out at 1.1 x
  // sin(0.936) = 0.886.
  mocap.DoHeadRotation(glm::rotate(Mat4(1), 0.2f, Vec3(0, 1, 0)));
  const Vec2 turn = mocap.GetControlValues()[mocap.GetHeadController()];
  // sin(clamp(3 sin 0.2) x pi / 2) x 1.1, with one head in no scene.
  EXPECT_NEAR(turn.x, 1.1f * std::sin(3 * std::sin(0.2f) * std::numbers::pi_v<float> / 2), 1e-4f);
  EXPECT_NEAR(turn.y, 0, 1e-6f);
  EXPECT_EQ(mocap.GetControlValues()[mocap.GetHeadZController()], Vec2(0));

  // A roll has a handle of its own with a smaller factor: 3 sin 0.1 is 0.2995, which gives 0.6667
  // x sin(0.470) = 0.302.
  mocap.DoHeadRotation(glm::rotate(Mat4(1), 0.1f, Vec3(0, 0, 1)));
  EXPECT_NEAR(mocap.GetControlValues()[mocap.GetHeadZController()].x,
              0.6666667f * std::sin(3 * std::sin(0.1f) * std::numbers::pi_v<float> / 2), 1e-4f);
}

TEST_F(PackagedMocap, TheSignalSweepsEveryShapeButHoldsTheCamera) {
  MocapControls& mocap = *Character::GetHeadset().GetMocapControls();
  TableControls& controls = mocap.GetTableControls();
  // Each bound starts at the opposite end of the range, so a shape that the signal never moves
  // fails at least one of the checks.
  std::vector<float> lowest(MocapControls::CoeffCount, 1), highest(MocapControls::CoeffCount, 0);
  // 600 frames of 1/30 s cover 20 seconds of the signal.
  for (int frame = 0; frame < 20 * 30; ++frame) {
    world.Step(1.0f / 30);
    // Moved away from rest before each update; otherwise a camera handle that the update ignores
    // would also read 0.
    controls.ControlHandles[MocapControls::CameraXYHandle].vPos = {1, 1};
    ASSERT_TRUE(mocap.Update());
    EXPECT_EQ(controls.ControlHandles[MocapControls::CameraXYHandle].vPos, Vec2(0));
    for (int slot = Slots; slot < MocapControls::CoeffCount; ++slot) {
      lowest[slot] = std::min(lowest[slot], mocap.GetCurrentCoeffs()[slot]);
      highest[slot] = std::max(highest[slot], mocap.GetCurrentCoeffs()[slot]);
    }
  }
  for (int slot = Slots; slot < MocapControls::CoeffCount; ++slot) {
    EXPECT_LT(lowest[slot], 0.05f) << slot;
    EXPECT_GT(highest[slot], 0.95f) << slot;
  }
}

// The mapping on a small table of its own

constexpr std::string_view Handles = R"(Controls,Vertex
Jaw,1,,,,,,,,,,,,,,,1
Lid,2,,,,,,,,,,,,,,,
)";

// A table of two handles with few mapped shapes, so that the expected numbers can be worked out by
// hand.
class Mocap : public test::CoreFixture {
 protected:
  /// Before the mapping is made.
  bool WriteTables() {
    // The order of the rows gives the handle indices that the tests use: Jaw is 0 and Lid is 1.
    Write("controls.csv", Handles);
    table.LoadTables(profile.Root() / "controls.csv");
    // Blink and squint pull Lid in opposite directions, so one handle shows the sum of both. The
    // cell ",0.5" sets y alone.
    Write("mocap.csv", R"(Shape,Jaw,Lid
JawOpen,"0,-1",
EyeBlinkLeft,,"0,-1"
EyeSquintLeft,,",0.5"
TongueOut,"0,-0.5",
)");
    // The combination Gape asks for JawOpen at 1 and answers with Lid at {0, 2}.
    Write("nav.csv",
          "Name,On,Limit,ScaleOut,Excludes,Notes,JawOpen,OUT->,Lid\n"
          "Weights,,0,,,,1\n"
          "Gape,1,1,1,,,1,,\"0,2\"\n");
    // Headings and weights without a combination are valid: loading this table logs no failure.
    Write("eyes.csv", "Name,On,Limit,ScaleOut,Excludes,Notes,OUT->\nWeights\n");
    // Returned so that a member initializer can run this function between the table and the
    // mapping.
    return true;
  }

  void Write(const std::string& name, std::string_view text) {
    ReplaceFile(profile.Root() / name, AsBytes(text));
  }

  MocapControls::TablePaths Tables() const {
    const Path root = profile.Root();
    return {root / "mocap.csv", {root / "nav.csv", root / "eyes.csv"}};
  }

  // Takes one frame through all three steps and returns Lid. Jaw, at index 0, is read from the
  // table afterwards.
  Vec2 Run(std::span<const float> coeffs) {
    mocap.SetCurrentCoeffs(coeffs);
    mocap.ProcessCoeffs(true);
    mocap.ApplyBlendShapes();
    return table.ControlHandles[1].vPos;
  }

  test::LogCapture log;
  // The rig answers -1 to every name and maps each vertex to itself, so the table works without a
  // head.
  TableControls table{TableControls::Rig{0, [](std::string_view) { return -1; },
                                         [](std::string_view) { return -1; },
                                         [](int vert) { return vert; }}};
  // Must stand between its neighbours: it fills the table above, and the mapping below reads the
  // files that it writes.
  bool written = WriteTables();
  MocapControls mocap{table, Tables()};
};

TEST_F(Mocap, ConditionsTheCoefficientsBeforeMappingThem) {
  mocap.SetAdaptEnabled(false);
  // At 25 a second, a frame of 0.1 s lets the tongue move by 2.5, more than its whole range, so it
  // arrives in one call. The later frame of 0.02 s allows 0.5.
  world.Step(0.1f);

  std::vector<float> coeffs = OnlyShape("EyeBlinkLeft", 0.8f);
  coeffs[Slot("EyeSquintLeft")] = 0.6f;
  coeffs[Slot("CheekPuff")] = 0.1f + 1 / 6.0f;
  Run(coeffs);
  const auto adjusted = mocap.GetAdjustedCoeffs();
  EXPECT_NEAR(adjusted[Slot("EyeBlinkLeft")], 0.571f, 1e-3f);
  EXPECT_NEAR(adjusted[Slot("EyeSquintLeft")], 0.512f, 1e-3f);
  // The result is three times the excess over 0.1: 3 x 1/6 = 0.5.
  EXPECT_NEAR(adjusted[Slot("CheekPuff")], 0.5f, 1e-5f);
  // The blink adds -1 x 0.571 and the squint 0.5 x 0.512 = 0.256, which leaves Lid at about
  // -0.315.
  EXPECT_NEAR(table.ControlHandles[1].vPos.y, -0.571f + 0.256f, 1e-3f);

  // The tongue comes out at 25 a second, and takes the jaw's shapes with it.
  coeffs = OnlyShape("JawOpen");
  coeffs[Slot("TongueOut")] = 1;
  Run(coeffs);
  EXPECT_NEAR(mocap.GetAdjustedCoeffs()[Slot("TongueOut")], 1, 1e-6f);
  EXPECT_EQ(mocap.GetAdjustedCoeffs()[Slot("JawOpen")], 0);
  coeffs[Slot("TongueOut")] = 0;
  Run(coeffs);
  EXPECT_NEAR(mocap.GetAdjustedCoeffs()[Slot("TongueOut")], 0, 1e-6f);
  world.Step(0.02f);
  coeffs[Slot("TongueOut")] = 1;
  Run(coeffs);
  EXPECT_NEAR(mocap.GetAdjustedCoeffs()[Slot("TongueOut")], 0.5f, 1e-5f);
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Mocap, LearnsTheNeutralFaceOnlyWhileAllowed) {
  world.Step(1.0f / 30);
  const std::vector<float> rest = OnlyShape("MouthSmileLeft", 0.5f);
  // The fresh history lets the first frame with a face jump to it.
  mocap.SetCurrentCoeffs(rest);
  mocap.ProcessCoeffs(true);
  // The rest face becomes the new zero, so a smile held at 0.5 counts as none.
  EXPECT_NEAR(mocap.GetAdjustedCoeffs()[Slot("MouthSmileLeft")], 0, 1e-3f);
  // The same face for 90 more frames makes it the familiar one, against which the next face is
  // rare.
  for (int frame = 0; frame < 90; ++frame) mocap.ProcessCoeffs(true);
  // Now a face far from rest is rare, so it teaches nothing; the stretch above rest stops at 1.3.
  mocap.SetCurrentCoeffs(OnlyShape("MouthSmileLeft", 1));
  mocap.ProcessCoeffs(true);
  // The smile is 1 - 0.5 = 0.5 above rest, and 0.5 x 1.3 = 0.65. Reaching the full range again
  // would take a stretch of 2.
  EXPECT_NEAR(mocap.GetAdjustedCoeffs()[Slot("MouthSmileLeft")], 0.65f, 1e-3f);

  // A second mapping on the same table has a history of its own. With the adaptation off, the
  // input passes through unchanged.
  MocapControls still{table, Tables()};
  still.SetAdaptEnabled(false);
  still.SetCurrentCoeffs(rest);
  still.ProcessCoeffs(true);
  EXPECT_EQ(still.GetAdjustedCoeffs()[Slot("MouthSmileLeft")], 0.5f);
}

TEST_F(Mocap, SetZeroTakesBackWhatItsCombinationsExplain) {
  mocap.SetAdaptEnabled(false);
  // Jaw blends out under the navigator: the combination "Gape" explains a whole open jaw.
  Run(OnlyShape("JawOpen"));
  EXPECT_THAT(mocap.GetNavSet(0).ChosenWeights(), ElementsAre(FloatNear(1, 1e-4f)));
  EXPECT_NEAR(table.ControlHandles[0].vPos.y, 0, 1e-4f);
  EXPECT_NEAR(table.ControlHandles[1].vPos.y, 2, 1e-4f);

  Run(OnlyShape("JawOpen", 0.5f));
  // Half an open jaw gives Gape a weight of 0.5, but only 0.5^2.1 = 0.233 of the jaw's own motion
  // is taken back, which leaves about -0.383. Lid follows the weight directly: 0.5 x 2 = 1.
  EXPECT_NEAR(table.ControlHandles[0].vPos.y, -0.5f * (1 - std::pow(0.5f, 2.1f)), 1e-4f);
  EXPECT_NEAR(table.ControlHandles[1].vPos.y, 1, 1e-4f);
}

TEST_F(Mocap, ADownloadedTableReplacesOnlyWhatItMentions) {
  mocap.SetAdaptEnabled(false);
  std::vector<std::string> asked;
  // This fetch answers at once, inside the call. It delivers the first table and reports a failure
  // for the other two.
  mocap.LoadMocapTablesFromS3([&](const std::string&, const std::string& key, const Path& local,
                                  std::function<void(bool)> done) {
    asked.push_back(key);
    if (key != "MocapControls.csv") return done(false);
    // The file has to be in place before done(true) announces it.
    ReplaceFile(local, AsBytes("Shape,Lid\nEyeBlinkLeft,\"0,3\"\n"));
    done(true);
  });
  EXPECT_THAT(asked,
              ElementsAre("MocapControls.csv", "MocapNavControls.csv", "MocapNavControlsEyes.csv"));
  // The downloaded value replaces {0, -1} for the blink, the one shape that the new table names.
  EXPECT_EQ(Run(OnlyShape("EyeBlinkLeft")), Vec2(0, 3));
  // The jaw keeps its packaged mapping, and the failed navigator tables stay as they were.
  EXPECT_EQ(mocap.GetNavSet(0).RowCount(), 1);
  EXPECT_NE(mocap.GetShapeMapping(Slot("JawOpen") - Slots), nullptr);
}

TEST_F(Mocap, LogsWhatItCannotReadAndLoadsTheRest) {
  // A short control table: the signal's camera handles and the head handles are missing.
  Write("mocap.csv", R"(Shape,Jaw,Cheek,Lid
JawOpen,"0,-1","1,1",,"0,9"
Yawn,"0,-2",,
EyeBlinkLeft,,,abc
"# A note, which is skipped",,
)");
  // Nose and Brow are unknown, Gape excludes a shape that does not exist, and the Weights row ends
  // before JawOpen, which is column 7 counted from 0.
  Write("nav.csv",
        "Name,On,Limit,ScaleOut,Excludes,Notes,Nose,JawOpen,OUT->,Brow,Lid\n"
        "Weights,,0,,,,1\n"
        "Gape,1,1,1,Nothing,,0,1,,\"0,1\",\"0,2\",\"0,3\"\n"
        "Mumble,0,1,1,,,0,1,,,\"0,5\"\n");
  Write("eyes.csv", "Name,On\n");
  // The fixture's own mapping was built from the intact files; this one reads the files as
  // rewritten above, and its second navigator path leads to no file.
  MocapControls loaded{table, {Tables().controls, {Tables().nav[0], profile.Root() / "gone.csv"}}};
  loaded.SetAdaptEnabled(false);
  // Contains looks for each message anywhere in the log, so neither their order nor a further
  // message matters.
  EXPECT_THAT(log.Failures(),
              AllOf(Contains("Couldn't find control Cheek"),
                    Contains(HasSubstr("has cells beyond its last column at row 2")),
                    Contains(HasSubstr("names no face shape at row 3: Yawn")),
                    Contains("MocapControls.csv has invalid data at 68,4"),
                    Contains("Unknown nav blend shape: Nose"),
                    Contains("MocapNavControls.csv has invalid weight in column 7"),
                    Contains("MocapNavControls.csv has unknown nav control handle: Brow"),
                    Contains("MocapNavControls.csv has invalid exclude shape Nothing"),
                    Contains(HasSubstr("MocapNavControls.csv is missing"))));
  // Gape alone counts, because Mumble has 0 in its On column.
  EXPECT_EQ(loaded.GetNavSet(0).RowCount(), 1);
  EXPECT_FALSE(loaded.GetNavSet(1).HasNativeSet());
  // The one cell for this shape could not be read, so it has no mapping at all, not a mapping to
  // zero.
  EXPECT_EQ(loaded.GetShapeMapping(Slot("EyeBlinkLeft") - Slots), nullptr);

  // The nav table's known column still reads JawOpen, not the unknown one before it.
  world.Step(1.0f / 30);
  loaded.SetCurrentCoeffs(OnlyShape("JawOpen"));
  loaded.ProcessCoeffs(true);
  loaded.ApplyBlendShapes();
  EXPECT_THAT(loaded.GetNavSet(0).ChosenWeights(), ElementsAre(FloatNear(1, 1e-4f)));
  // Gape at full weight gives its Lid cell, {0, 2}. The "0,3" behind it lies beyond the last
  // heading and is ignored.
  EXPECT_NEAR(table.ControlHandles[1].vPos.y, 2, 1e-4f);
  // Neither the head handles nor the camera's are in this table.
  loaded.DoHeadRotation(Mat4(1));
  EXPECT_EQ(loaded.Update(), true);
}

}  // namespace

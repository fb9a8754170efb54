#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "head/facetrack.h"
#include "platform/engine/screen.h"
#include "platform/media/picture_codec.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"

namespace {

using QV::Facetrack;

/// Both portraits side by side, on one picture with two faces.
Picture TwoFaces() {
  const Picture left = test::LoadPortrait(0), right = test::LoadPortrait(1);
  Picture both(left.width + right.width, std::max(left.height, right.height), {90, 90, 90, 255});
  for (int y = 0; y < left.height; ++y) std::ranges::copy(left.Row(y), both.Row(y).begin());
  for (int y = 0; y < right.height; ++y) {
    std::ranges::copy(right.Row(y), both.Row(y).begin() + left.width);
  }
  return both;
}

std::vector<int> EditableLandmarks() {
  std::vector<int> editable;
  for (int i = 0; i < Character::LandmarkCount; ++i) {
    if (Facetrack::IsUserEditableLandmark(i)) editable.push_back(i);
  }
  return editable;
}

/// Registration open on the first of two heads, as a head placed by hand opens it.
class Registration : public test::ScreenFixture {
 protected:
  Registration() {
    media::SavePng(TwoFaces(), folder / "two.png");
    screens.CreateNewSceneFromFile(folder / "two.png", true);
    Wait(0.5f);
    screens.SelectChar(Scene().GetChar(0));
    turnBefore = Scene().GetChar(0).RotToImage;
    screens.GoRegistration(false);
    Wait(1);  // For the galleries to slide away.
    entry = Head().Landmarks;
  }

  HeadScene& Scene() { return *screens.GetCurrentHeadScene(); }
  /// The head being fitted.
  Character& Head() { return *screens.GetCurrentChar(); }

  /// A landmark's dot on the photo.
  ui::Image& Dot(int landmark) {
    const std::string name = "StasmHandle" + std::to_string(landmark);
    for (engine::Object& child : screens.Layer(ScreenLayer::Stage).Children()) {
      if (child.Name() == "STASMcontrolNode")
        return child.FindDescendant(name)->Require<ui::Image>();
    }
    throw std::logic_error("No dots on the photo");
  }
  int DotsShown() {
    int shown = 0;
    for (int i = 0; i < Character::LandmarkCount; ++i) shown += Dot(i).Owner().IsActiveSelf();
    return shown;
  }
  /// The editable landmarks whose dots have the selection's colour.
  std::vector<int> HighlightedDots() {
    std::vector<int> lit;
    for (const int i : EditableLandmarks()) {
      if (Dot(i).color == FaceRegistration::buttonHighlightColor) lit.push_back(i);
    }
    return lit;
  }
  /// The landmarks that brush mode would move now, as their dots show them there.
  std::vector<int> FeatureShown() {
    screens.ToggleRegistrationMode();
    std::vector<int> feature = HighlightedDots();
    screens.ToggleRegistrationMode();
    return feature;
  }
  /// The help panel, shown or not.
  engine::Object& Help() {
    return *screens.Layer(ScreenLayer::Bars).FindDescendant("RegistrationHelp");
  }
  /// The pulse of a landmark's ring in the help panel's diagram.
  Script_STASMHandle& Ring(int landmark) {
    return Help().FindDescendant("Ring" + std::to_string(landmark))->Require<Script_STASMHandle>();
  }

  /// Where a handle's dot is, in screen pixels.
  Vec2 ScreenOf(int landmark) { return ui::WorldToScreen(Dot(landmark).Owner().Position()); }

  /// A finger on the photo, through the screen's hit tests: the dots let it through.
  void PressPhoto(Vec2 at) {
    Press(at);
    Release();
  }
  /// Slower than a tap, which would clear the selection as it lifts.
  void DragPhoto(Vec2 from, Vec2 by) {
    constexpr int Steps = 12;
    Press(from);
    for (int i = 0; i < Steps; ++i) MoveBy(by / float(Steps));
    Release();
  }
  /// Where a handle's dot says that its landmark is.
  Vec2 LandmarkUnder(int landmark) {
    const Vec3 dot = Dot(landmark).Owner().Position();
    return Scene().WorldToLandmark(Vec2(screens.ConvertPoint_UIToHeadSpace(dot)));
  }
  /// On the photo, well below the head and its dots.
  Vec2 AwayFromTheFace() { return ScreenOf(8) - Vec2(0, 120); }

  test::TempFolder folder;
  FaceLandmarks entry{};
  Vec3 turnBefore;  ///< Of the head as fitted before registration.
};

TEST_F(Registration, PutsAHandleOnEveryEditableLandmarkAndTheHeadInItsOwnLook) {
  ASSERT_GE(Scene().GetCharCount(), 2);
  EXPECT_EQ(screens.GetUIState(), UIStates::Registration);
  for (int i = 0; i < Character::LandmarkCount; ++i) {
    const bool editable = Facetrack::IsUserEditableLandmark(i);
    ASSERT_EQ(Dot(i).Owner().IsActiveSelf(), editable) << i;
    if (!editable) continue;
    EXPECT_NEAR(glm::distance(LandmarkUnder(i), entry[i]), 0, 1e-4) << i;
  }
  EXPECT_FALSE(Scene().GetChar(1).Owner().IsActiveSelf()) << "Only the head being fitted shows";
  EXPECT_TRUE(Head().Owner().IsActiveSelf());
  EXPECT_FALSE(Head().ShroudObject->Owner().IsActiveSelf());
  const auto& drawn = Head().Owner().Require<render::MeshRenderer>().materials;
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0]->GetShader()->Name(), "head/registration");
  EXPECT_EQ(drawn[1]->GetShader()->Name(), "head/mouth_registration");
  EXPECT_TRUE(Help().IsActiveSelf());
  EXPECT_TRUE(screens.GetApplyButton().Owner().IsActiveSelf())
      << "A head placed by hand is applied";
  EXPECT_TRUE(HeadScene::CheckUndoExists(1));
}

TEST_F(Registration, APressSelectsTheNearestHandleInReachAndKeepsItOtherwise) {
  // Just outside the outer corner of each eye, where the corner is nearer than the lids.
  const Vec2 left = ScreenOf(36) + 0.1f * (ScreenOf(36) - ScreenOf(39));
  const Vec2 right = ScreenOf(45) + 0.1f * (ScreenOf(45) - ScreenOf(42));
  const std::vector<int> leftEye{36, 37, 38, 39, 40, 41, 107},
      rightEye{42, 43, 44, 45, 46, 47, 108};
  // A tap that selects another handle keeps it as it lifts: back in point mode from brush mode,
  // only the selected dot stays lit.
  PressPhoto(left);
  EXPECT_THAT(HighlightedDots(), testing::ElementsAre(36));
  EXPECT_TRUE(Ring(36).IsEnabled()) << "Its ring pulses in the diagram";
  EXPECT_EQ(FeatureShown(), leftEye);
  EXPECT_THAT(HighlightedDots(), testing::ElementsAre(36));

  PressPhoto(right);
  EXPECT_THAT(HighlightedDots(), testing::ElementsAre(45));
  EXPECT_EQ(FeatureShown(), rightEye);
  EXPECT_FALSE(Ring(36).IsEnabled());
  EXPECT_TRUE(Ring(45).IsEnabled());

  // Away from the dots, a held press keeps the selection, and a quick tap clears it.
  Press(AwayFromTheFace());
  Wait(0.3f);
  Release();
  EXPECT_THAT(HighlightedDots(), testing::ElementsAre(45));
  DragPhoto(AwayFromTheFace(), {12, 0});
  EXPECT_NE(Head().Landmarks[45], entry[45]) << "A drag anywhere moves the one kept";
  PressPhoto(AwayFromTheFace());
  const FaceLandmarks kept = Head().Landmarks;
  DragPhoto(AwayFromTheFace(), {12, 0});
  EXPECT_EQ(Head().Landmarks, kept) << "With none selected, a drag away from the dots moves none";
}

TEST_F(Registration, APointDragMovesOneLandmarkAndTheHeadFollows) {
  const std::vector<Vec2> before(Head().GetDeformProjUncroppedUVs().begin(),
                                 Head().GetDeformProjUncroppedUVs().end());
  const Vec2 chin = ScreenOf(8);
  PressPhoto(chin);
  DragPhoto(chin, {0, -30});
  DragPhoto(chin + Vec2(0, -30), {0, -30});

  EXPECT_NEAR(glm::distance(ScreenOf(8), chin + Vec2(0, -60)), 0, 0.01f);
  EXPECT_LT(Head().Landmarks[8].y, entry[8].y) << "The chin went down the photo";
  EXPECT_EQ(Head().Landmarks[7], entry[7]) << "Its neighbours stay";
  // Generated points between chin and lip follow it.
  FaceLandmarks regenerated = Head().Landmarks;
  Facetrack::GenerateProceduralLandmarks(regenerated, 0, false);
  EXPECT_EQ(regenerated, Head().Landmarks);
  EXPECT_NE(Head().Landmarks[139], entry[139]);

  const auto after = Head().GetDeformProjUncroppedUVs();
  EXPECT_FALSE(std::ranges::equal(before, after)) << "The mesh moved with the point";
}

TEST_F(Registration, WithASelectionADragAnywhereMovesThatHandle) {
  PressPhoto(ScreenOf(30));
  DragPhoto(AwayFromTheFace(), {12, 0});
  EXPECT_NE(Head().Landmarks[30], entry[30]);
  screens.ClearSTASMHandleIndex();
  const FaceLandmarks moved = Head().Landmarks;
  DragPhoto(AwayFromTheFace(), {12, 0});
  EXPECT_EQ(Head().Landmarks, moved) << "Nothing in reach, nothing moves";
}

TEST_F(Registration, BrushModeMovesTheWholeFeatureAndPointModeLooksAsBefore) {
  PressPhoto(ScreenOf(51));
  screens.ToggleRegistrationMode();
  std::vector<int> mouth = FaceRegistration::BuildRegistrationGroups()[6];
  ASSERT_EQ(mouth.size(), 22u);
  std::ranges::sort(mouth);
  EXPECT_EQ(HighlightedDots(), mouth);

  const std::map<int, Vec2> screenBefore = [&] {
    std::map<int, Vec2> at;
    for (const int k : mouth) at[k] = ScreenOf(k);
    return at;
  }();
  DragPhoto(ScreenOf(51), {10, 20});
  for (const int k : mouth) {
    EXPECT_NEAR(glm::distance(ScreenOf(k), screenBefore.at(k) + Vec2(10, 20)), 0, 0.01f) << k;
    EXPECT_NE(Head().Landmarks[k], entry[k]) << k;
  }
  EXPECT_EQ(Head().Landmarks[30], entry[30]) << "The nose stays";

  screens.ToggleRegistrationMode();
  for (const int k : mouth) {
    const Color expected =
        k == 51 ? FaceRegistration::buttonHighlightColor : FaceRegistration::buttonActiveColor;
    EXPECT_EQ(Dot(k).color, expected) << k;
  }
}

TEST_F(Registration, TheDotsStayOnTheirPointsAsThePhotoZooms) {
  const float before = glm::distance(ScreenOf(0), ScreenOf(16));
  engine::Input::Current().MovePointer(AwayFromTheFace());
  for (int notch = 0; notch < 10; ++notch) {
    engine::Input::Current().TurnWheel({0, 1});
    StepFrames();
  }
  EXPECT_GT(glm::distance(ScreenOf(0), ScreenOf(16)), before * 1.1f) << "Zoomed in";
  for (const int j : EditableLandmarks()) {
    EXPECT_NEAR(glm::distance(LandmarkUnder(j), entry[j]), 0, 1e-4f) << j;
  }
}

TEST_F(Registration, ResetPutsEveryHandleBack) {
  PressPhoto(ScreenOf(0));
  DragPhoto(ScreenOf(0), {25, 5});
  screens.ToggleRegistrationMode();
  PressPhoto(ScreenOf(45));
  DragPhoto(ScreenOf(45), {-8, 8});
  screens.ToggleRegistrationMode();

  screens.ResetRegistration();
  for (const int j : EditableLandmarks()) {
    EXPECT_NEAR(glm::distance(Head().Landmarks[j], entry[j]), 0, 1e-4f) << j;
  }
}

TEST_F(Registration, ApplyRefitsTheHeadAndReturnsToEditing) {
  DragPhoto(ScreenOf(16), {-40, 0});  // The right temple inwards, a lopsided face.
  const FaceLandmarks edited = Head().Landmarks;

  Tap("ApplyButton");
  Wait(0.5f);
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_TRUE(screens.IsImageEditMode());
  Character& head = *screens.GetCurrentChar();
  EXPECT_EQ(head.Landmarks[16], edited[16]);
  EXPECT_TRUE(head.IsReady()) << "Fitted with pose and lighting";
  EXPECT_NE(head.RotToImage, turnBefore) << "The new landmarks give a new pose";
  EXPECT_EQ(head.Owner().Require<render::MeshRenderer>().materials.size(), 3u);
  EXPECT_TRUE(head.ShroudObject->Owner().IsActiveSelf());
  EXPECT_TRUE(Scene().GetChar(1).Owner().IsActiveSelf());
  EXPECT_EQ(DotsShown(), 0);
  EXPECT_FALSE(Help().IsActiveSelf());

  // The snapshot for the next tool's Cancel holds the new points.
  Scene().LoadUndo(1);
  EXPECT_NEAR(glm::distance(Scene().GetChar(0).Landmarks[16], edited[16]), 0, 1e-5f);
}

TEST_F(Registration, CancelRestoresTheHeadExactly) {
  DragPhoto(ScreenOf(8), {0, -30});
  screens.ToggleRegistrationMode();
  DragPhoto(ScreenOf(51), {6, 6});
  ASSERT_NE(Head().Landmarks, entry);

  Tap("CancelButton");
  Wait(0.5f);
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_TRUE(screens.IsImageEditMode());
  Character& head = *screens.GetCurrentChar();
  EXPECT_EQ(head.Landmarks, entry);
  EXPECT_EQ(head.RotToImage, turnBefore);
  EXPECT_TRUE(head.IsReady());
  EXPECT_EQ(head.Owner().Require<render::MeshRenderer>().materials.size(), 3u);
  EXPECT_TRUE(head.ShroudObject->Owner().IsActiveSelf());
  EXPECT_TRUE(Scene().GetChar(1).Owner().IsActiveSelf());
  EXPECT_EQ(DotsShown(), 0);
}

TEST_F(Registration, CancelAfterAnApplyKeepsTheAppliedPoints) {
  DragPhoto(ScreenOf(8), {0, -30});
  Tap("ApplyButton");
  Wait(0.5f);
  const FaceLandmarks applied = screens.GetCurrentChar()->Landmarks;

  // Opened again from the face tools, and its points moved, then cancelled
  screens.GoRegistration(true);
  Wait(1);
  screens.ToggleRegistrationMode();
  DragPhoto(ScreenOf(0), {25, 0});
  ASSERT_NE(Head().Landmarks, applied);
  Tap("CancelButton");
  Wait(0.5f);
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_EQ(screens.GetCurrentChar()->Landmarks, applied);
}

TEST_F(Registration, CancelWithoutAChangeKeepsTheSameHead) {
  Character* before = &Head();
  Tap("CancelButton");
  Wait(0.5f);
  EXPECT_EQ(screens.GetCurrentChar(), before) << "Nothing was loaded again";
  EXPECT_EQ(before->Landmarks, entry);
  EXPECT_EQ(before->Owner().Require<render::MeshRenderer>().materials.size(), 3u);
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
}

TEST_F(Registration, ApplySurvivesAHeadThatWentInTheMeantime) {
  PressPhoto(ScreenOf(8));
  DragPhoto(ScreenOf(8), {0, -20});
  // Apply's step comes a frame after the button; by then the head may be gone.
  const engine::Ref<Character> fitted(&Head());
  Scene().DestroyCharacter(0);
  StepFrames();
  ASSERT_FALSE(fitted);

  EXPECT_NO_THROW(screens.ApplyRegistrationStep());
  StepFrames();
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_TRUE(Scene().GetChar(0).Owner().IsActiveSelf()) << "The other head shows again";
  EXPECT_EQ(DotsShown(), 0);
  EXPECT_THAT(log.Failures(), testing::IsEmpty());
}

TEST_F(Registration, ApplySurvivesASceneThatWentInTheMeantime) {
  screens.CheckForHeadSceneDelete();
  StepFrames();
  ASSERT_FALSE(screens.GetCurrentHeadScene());

  EXPECT_NO_THROW(screens.ApplyRegistrationStep());
  StepFrames();
  EXPECT_EQ(screens.GetUIState(), UIStates::Home);
  EXPECT_FALSE(Help().IsActiveSelf());
  EXPECT_THAT(log.Failures(), testing::IsEmpty());
}

TEST(RegistrationGroups, HoldEveryEditableLandmarkOnce) {
  std::vector<int> grouped;
  for (const auto& group : FaceRegistration::BuildRegistrationGroups()) {
    grouped.insert(grouped.end(), group.begin(), group.end());
  }
  std::ranges::sort(grouped);
  EXPECT_EQ(grouped, EditableLandmarks());
}

}  // namespace

namespace {

TEST_F(Registration, TheHelpPanelShrinksAtATapAndMovesWithTheFinger) {
  engine::Object& panel = Help();
  const float big = panel.LocalScale().x;
  Tap("RegistrationHelp");
  const float small = panel.LocalScale().x;
  EXPECT_NEAR(small, big * FaceRegistration::HelpSize / FaceRegistration::HelpSmallSize, 1e-4f);

  const Vec3 before = panel.Position();
  StepFrames();  // For the layout of its new size.
  Press(CenterOf("RegistrationHelp"));
  for (int i = 0; i < 5; ++i) MoveBy({-10, -6});
  Release();
  EXPECT_NEAR(glm::distance(Vec2(panel.Position() - before), Vec2(-50, -30)), 0, 12);
  EXPECT_EQ(panel.LocalScale().x, small) << "A drag is no tap";

  Tap("RegistrationHelp");
  EXPECT_NEAR(panel.LocalScale().x, big, 1e-4f);
}

TEST_F(Registration, TheSelectedRingPulses) {
  PressPhoto(ScreenOf(30));
  Script_STASMHandle& pulse = Ring(30);
  std::vector<float> scales;
  for (int i = 0; i < 40; ++i) {
    StepFrames();
    scales.push_back(pulse.Owner().LocalScale().x);
  }
  EXPECT_GT(std::ranges::max(scales), 4) << "It grows";
  EXPECT_LT(std::ranges::min(scales), 1.2f) << "and eases back";
  EXPECT_EQ(Ring(31).Owner().LocalScale().x, 1) << "The others stay still";
}

TEST_F(Registration, OpensAgainInTheModeOfTheLastAndItsButtonSaysSo) {
  const auto modeLabel = [&] {
    return engine::Object::Find("RegistrationMode")
        ->FindDescendant("Label")
        ->Require<ui::Text>()
        .text;
  };
  EXPECT_EQ(modeLabel(), "One point");
  screens.ToggleRegistrationMode();
  Tap("CancelButton");
  Wait(0.5f);
  screens.GoRegistration(true);
  Wait(1);
  EXPECT_EQ(modeLabel(), "Feature");
  DragPhoto(ScreenOf(51), {6, 6});
  EXPECT_NE(Head().Landmarks[48], entry[48]) << "A drag moves the whole mouth";
}

}  // namespace

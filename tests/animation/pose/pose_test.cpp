#include "core/localizer.h"
#include "core/storage.h"
#include "platform/engine/screen.h"
#include "platform/host/profile.h"
#include "platform/media/picture_codec.h"
#include "tests/app/controller/screen_fixture.h"

namespace {

using Mode = PuppetControls::ControlMode;

class Pose : public test::ScreenFixture {
 protected:
  void Open(int controlMode = 1) {
    host::Prefs().SetInt("controlMode", controlMode);
    ASSERT_TRUE(scene.CreateFromImageFile(test::Portraits()[0], true));
    scene.CreateCharactersFromAllFaces();
    const IVec2 screen = engine::Screen::Size();
    scene.SetupCameras(screen.x, screen.y, false);
    screens.SetHeadSceneInstance(scene);
    // As the studio leaves the home screen on its way here.
    screens.HideAllTitlesAndGalleries();
    screens.loopTimer->InitializeForNewScene(scene);
    screens._characterPlayback->SetScene(scene, false);
    screens.GoPose(0);
    Wait(0.5f);
  }

  Character& Head() { return scene.GetChar(0); }
  int Index(std::string_view handle) {
    return Character::GetHeadset().GetTableControls().GetControlHandleIndex(handle);
  }
  std::vector<Vec2>& Track(std::string_view handle) {
    return Head().GetControlTracks().at(Index(handle)).animTrack;
  }
  Vec2 DotOf(std::string_view handle) {
    const auto& dot = screens.puppetControls->GetControlHandles()[Index(handle)];
    return ui::WorldToScreen(dot->Owner().Position());
  }
  bool AllZero(std::string_view handle) {
    return std::ranges::all_of(Track(handle), [](Vec2 v) { return v == Vec2(0); });
  }

  HeadScene& scene = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
};

TEST_F(Pose, OpensInTheSetItWasLeftInWithTheDotsOnTheFace) {
  Open(0);
  EXPECT_EQ(screens.UIState, UIStates::Pose);
  EXPECT_EQ(screens.puppetControls->controlMode, Mode::emoji);
  const Vec2 jaw = DotOf("Jaw"), brow = DotOf("EyebrowLeft");
  EXPECT_LT(jaw.y, brow.y) << "The chin lies below the brow";
  const Rect face = scene.GetCharLandmarkWorldBounds(0);
  EXPECT_GT(face.height, 0);

  screens.PuppetToggleEyeMode();
  EXPECT_EQ(screens.puppetControls->controlMode, Mode::tongue)
      << "From the emoji, on to the tongue";
  for (const Mode next : {Mode::eyes, Mode::face, Mode::tongue}) {
    screens.PuppetToggleEyeMode();
    EXPECT_EQ(screens.puppetControls->controlMode, next);
  }
  EXPECT_EQ(host::Prefs().GetInt("controlMode"), 1);
}

TEST_F(Pose, AFingerRecordsTheJawAndResetZeroesIt) {
  Open();
  ASSERT_TRUE(screens.loopTimer->recording) << "A scene that played records on the pose screen";
  Press(DotOf("Jaw"));
  for (int step = 0; step < 15; ++step) MoveBy({0, -5});
  Release();
  EXPECT_TRUE(std::ranges::any_of(Track("Jaw"), [](Vec2 v) { return v.y < -0.3f; }));
  EXPECT_TRUE(AllZero("Tongue"));

  Tap("ResetPose");
  Tap("ResetPose");
  for (const ControlTrack& track : Head().GetControlTracks())
    EXPECT_THAT(track.animTrack, testing::Each(Vec2(0))) << track.name;
}

TEST_F(Pose, MirrorIsKeptForEachSet) {
  Open();
  EXPECT_EQ(screens.puppetControls->mirrorMode, PuppetControls::MirrorMode::off);
  Tap("Mirror");
  EXPECT_EQ(screens.puppetControls->mirrorMode, PuppetControls::MirrorMode::on);
  screens.PuppetToggleEyeMode();  // tongue, on by default
  screens.PuppetToggleEyeMode();  // eyes, on by default
  screens.PuppetToggleEyeMode();  // face, as it was left
  EXPECT_EQ(screens.puppetControls->mirrorMode, PuppetControls::MirrorMode::on);
}

TEST_F(Pose, ATypedLoopLengthMustBeOneAndKeepsThePlayheadsPlace) {
  Open();
  Track("Jaw")[60] = {0, -1};
  screens.loopTimer->time = 3;
  screens.EnterNewLoopLength("NaN");
  EXPECT_EQ(scene.GetAnimationLoopLength(), 4);
  EXPECT_EQ(screens.quickMessage->dialogText->text, Localizer::LocalizeString("validLoopLengths"));

  screens.EnterNewLoopLength("8");
  EXPECT_EQ(scene.GetAnimationLoopLength(), 8);
  EXPECT_FLOAT_EQ(screens.loopTimer->time, 6);
  EXPECT_EQ(Track("Jaw").size(), 240);
  EXPECT_LT(Track("Jaw")[120].y, -0.5f) << "Resampled, not cut";
}

TEST_F(Pose, TracksOfAnotherLengthAreMendedOnceAndStayMended) {
  Open();
  for (const int samples : {63, 125, 250}) {
    Head().CreateAnimControlTracks(samples, false);
    screens.CheckForDurationMismatch();
    EXPECT_EQ(screens.loopTimer->GetLoopSampleCount(), samples);
    scene.SetModified(false);
    const float length = scene.GetAnimationLoopLength();
    Wait(0.2f);
    EXPECT_EQ(scene.GetAnimationLoopLength(), length) << samples;
  }
  Head().GetControlTracks().clear();
  screens.CheckForDurationMismatch();
  EXPECT_EQ(Track("Jaw").size(), DefaultTrackLength);
}

}  // namespace

namespace {

TEST_F(Pose, AHeldEmojiPlaysIntoTheLoop) {
  Open(0);
  ASSERT_TRUE(engine::Object::Find("grin"));
  Press(CenterOf("grin"));
  Wait(1);
  Release();
  Wait(0.2f);
  EXPECT_TRUE(std::ranges::any_of(Track("MouthCornerLeft"), [](Vec2 v) { return v.y > 0.8f; }));
  EXPECT_TRUE(AllZero("Tongue"));
  EXPECT_TRUE(screens.emojiAnimController->Mixer().IsIdle());
}

TEST_F(Pose, DraggingAnEmojiSetsItsStrengthAndClearSetsAllUpToAWhole) {
  Open(0);
  // Other objects may be called "clear".
  const auto emoji = [](std::string_view name) {
    return engine::Object::Find("EmojiBar")->FindDescendant(name);
  };
  const auto strength = [&](std::string_view name) {
    return emoji(name)->FindDescendant("Strength")->Require<ui::Text>().text;
  };
  const auto button = [&](std::string_view name) {
    return ui::RectTransform::Of(*emoji(name)).ScreenRect().Center();
  };
  Press(button("clear"));
  for (int step = 0; step < 20; ++step) MoveBy({0, 20});
  EXPECT_EQ(strength("clear"), "100%");
  EXPECT_EQ(strength("wink"), "100%");
  Release();

  Press(button("wink"));
  for (int step = 0; step < 40; ++step) MoveBy({0, 100});
  Release();
  EXPECT_EQ(strength("wink"), "150%");
}

TEST_F(Pose, ATapOnAnEmojiInTheFaceSetOnlyLeadsBackToTheEmoji) {
  Open(1);
  Wait(1);
  ASSERT_TRUE(engine::Object::Find("smile"));
  Tap("smile");
  EXPECT_EQ(screens.puppetControls->controlMode, Mode::emoji);
  EXPECT_TRUE(AllZero("MouthCornerLeft"));
}

}  // namespace

namespace {

TEST_F(Pose, TheHelpPanelHidesTheDotsWhileItShows) {
  Open();
  const auto jaw = [&] { return screens.puppetControls->GetControlHandles()[Index("Jaw")]; };
  EXPECT_TRUE(jaw()->bVisible);
  screens.OpenVidHelp();
  EXPECT_FALSE(jaw()->bVisible);
  screens.CloseVidHelp();
  EXPECT_TRUE(jaw()->bVisible);
}

}  // namespace

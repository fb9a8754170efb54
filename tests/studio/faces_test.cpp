/*
 * Drives the face buttons of the editing screen through taps, drags and direct calls, over
 * composed photos whose number of faces is known. A fixture's constructor opens the photo and
 * enters editing, so a test's body starts with one button per detected face. From there a tap on a
 * button leads to the pose screen, and its badge to a popup that copies, pastes, registers or
 * removes. Entering editing again makes the buttons anew and closes that popup, so tests fetch
 * buttons by index after each such step. The second fixture checks layout where faces are crowded.
 */
#include "app/kit/theme.h"
#include "app/kit/widgets.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/support/pictures.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The editing screen over one of the composed photos.
class FacesOf : public test::ScreenFixture {
 protected:
  // The composed photos lie in the folder of the single portraits, hence the parent path of the
  // first one. Fatal assertions can't be used in a constructor, so a wrong face count is recorded
  // here and the test's body still runs.
  FacesOf(const char* photo, int faces) {
    EXPECT_TRUE(screens.CreateNewSceneFromFile(test::Portraits()[0].parent_path() / photo, true));
    EXPECT_EQ(Scene().GetDetectedFaceCount(), faces);
    Edit();
  }

  // Looked up on each call, so it follows the current scene when a test opens another photo. There
  // must be a current scene.
  HeadScene& Scene() { return *screens.GetCurrentHeadScene(); }

  void Edit() { EditFaces(); }
};

/// Two faces, the woman above and the astronaut below.
class Faces : public FacesOf {
 protected:
  Faces() : FacesOf("two_faces.jpg", 2) {}

  /// The largest difference between two heads' animations, which must be as long.
  static float Difference(const Character& a, const Character& b) {
    const ControlTracks &first = a.GetControlTracks(), &second = b.GetControlTracks();
    EXPECT_EQ(first.size(), second.size());
    float most = 0;
    // The size checks above and below don't stop the test, so the loop keeps to the tracks that
    // both heads have. Within a track, at() throws if the second one is shorter, rather than
    // reading past its end.
    for (std::size_t track = 0; track < std::min(first.size(), second.size()); ++track) {
      EXPECT_EQ(first[track].animTrack.size(), second[track].animTrack.size());
      for (std::size_t i = 0; i < first[track].animTrack.size(); ++i) {
        most =
            std::max(most, glm::distance(first[track].animTrack[i], second[track].animTrack.at(i)));
      }
    }
    return most;
  }

  /// Poses a face by a tap, and gives the head that it poses.
  int Pose(int face) {
    // A button's name ends in its face's number. Posing takes all the buttons away, so a caller
    // must enter editing again before it asks for another one.
    Tap("FaceButton" + std::to_string(face));
    EXPECT_EQ(screens.GetUIState(), UIStates::Pose);
    EXPECT_EQ(screens.GetFaceButtonCount(), 0);
    EXPECT_EQ(screens.GetCurrentChar(), &Scene().GetChar(screens.GetCurrentCharPos()));
    return screens.GetCurrentCharPos();
  }

  // In the order of the buttons, so a comparison with (0, 1) checks the numbering and the order
  // together.
  std::vector<int> ButtonFaces() const {
    std::vector<int> faces;
    faces.reserve(screens.GetFaceButtonCount());
    for (int i = 0; i < screens.GetFaceButtonCount(); ++i) {
      faces.push_back(screens.GetFaceButton(i).genericIndex);
    }
    return faces;
  }

  /// Every sample of every track of the head.
  static void Animate(Character& head, float amount) {
    // A slow sine in x and a constant in y. With an amount of 0.25, sample 10 is (0.25 * sin(1),
    // 0.25), about (0.21, 0.25).
    for (ControlTrack& track : head.GetControlTracks()) {
      for (std::size_t i = 0; i < track.animTrack.size(); ++i) {
        track.animTrack[i] = Vec2(amount * std::sin(0.1f * i), amount);
      }
    }
  }

  void OpenTools(int face) {
    // Goes straight to the handler instead of tapping the badge, then gives the popup half a
    // second. The index is that of a button, so the buttons must be showing.
    screens.OpenFaceTools(screens.GetFaceButton(face));
    Wait(0.5f);
  }

  /// The face tools' popup, shown or not.
  Script_DialogPopup& Tools() const {
    return screens.Layer(ScreenLayer::Panels)
        .FindDescendant("FaceControlsPopup")
        ->Require<Script_DialogPopup>();
  }
  bool ToolsShown() const { return Tools().Owner().IsActiveInTree(); }
  /// Of the label of the tools' paste button.
  Color PasteColor() const {
    return Tools()
        .Owner()
        .FindDescendant("PasteAnim")
        ->FindDescendant("Label")
        ->Require<ui::Text>()
        .color;
  }
};

TEST_F(Faces, EachFaceGetsARoundButtonOverItThatAFingerCanHit) {
  // Fatal, because the loop below asks for both buttons by index.
  ASSERT_THAT(ButtonFaces(), ElementsAre(0, 1));
  for (int face = 0; face < 2; ++face) {
    SCOPED_TRACE(face);
    const FaceButtonHandler& button = screens.GetFaceButton(face);
    EXPECT_EQ(button.Name(), "FaceButton" + std::to_string(face));
    EXPECT_GE(button.GetRectTrans().Width(), Theme::TouchTarget);
    // The badge on it leaves its middle free.
    EXPECT_EQ(ui::Raycast(button.GetRectTrans().ScreenRect().Center()), &button.Owner());

    // Its middle is the middle of the face's box, on the photo as shown.
    const HeadScene::DetectedFace& detected = Scene().GetDetectedFace(face);
    // The box is given by two corners, so half their sum is its middle. Its x runs against the
    // scene's x, which is why it is negated on the way to the screen.
    const Vec2 middle = (detected.minPos + detected.maxPos) / 2.0f;
    const Vec2 onScreen(Scene().GetSceneCamera()->WorldToScreen({-middle.x, middle.y, 0}));
    EXPECT_NEAR(button.GetRectTrans().ScreenRect().Center().x, onScreen.x, 2);
    EXPECT_NEAR(button.GetRectTrans().ScreenRect().Center().y, onScreen.y, 2);
  }
}

TEST_F(Faces, TheButtonsThatOnlyANameReachesHideTheFacesWireTheHeadsAndSelect) {
  const auto click = [&](const char* name) {
    screens.ClickUp(kit::Dispatched(kit::Button(name, "Label"))
                        .In(screens.Layer(ScreenLayer::Panels))
                        .Find<ButtonHandler>());
    Wait(0.5f);
  };
  // It shows the faces' buttons, and then hides them.
  click("FindHead");
  // The fixture had already shown the buttons. The list must still hold each face once, not twice.
  EXPECT_THAT(ButtonFaces(), ElementsAre(0, 1));
  click("FindHead");
  EXPECT_EQ(screens.GetFaceButtonCount(), 0);

  // Compared with the value at the start, so the test holds whichever way the wireframe is set by
  // default.
  const bool wired = Scene().GetWireframe();
  click("Wireframe");
  EXPECT_NE(Scene().GetWireframe(), wired);
  click("Wireframe");
  EXPECT_EQ(Scene().GetWireframe(), wired);

  click("Select");
  // The preview and the editing screen share this state; the edit mode is what tells them apart.
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_FALSE(screens.IsImageEditMode()) << "The preview";
}

TEST_F(Faces, ATapOnAFaceWithoutAHeadMakesOneAndPosesIt) {
  // Takes away the head but not the detected face, so Edit() still makes a button for it.
  Scene().DestroyCharacterForDetectedFace(1);
  ASSERT_EQ(Scene().GetCharCount(), 1);
  Edit();
  EXPECT_EQ(Pose(1), Scene().GetDetectedFace(1).charPos);
  EXPECT_EQ(Scene().GetCharCount(), 2);
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Faces, ATapOnAFaceWithAHeadPosesThatHead) {
  // Taken before the tap: the same address afterwards shows that the head was reused and not made
  // again in the same place.
  const Character* woman = &Scene().GetChar(Scene().GetDetectedFace(0).charPos);
  EXPECT_EQ(Pose(0), Scene().GetDetectedFace(0).charPos);
  EXPECT_EQ(Scene().GetCharCount(), 2);
  EXPECT_EQ(screens.GetCurrentChar(), woman);
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Faces, ADraggedFaceButtonSelectsNothing) {
  const Vec2 start = CenterOf("FaceButton0");
  // The press starts on the button and travels 80 pixels in two moves, so its release must not
  // count as a tap.
  Press(start);
  MoveBy({40, 0});
  MoveBy({40, 0});
  Release();
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_EQ(screens.GetFaceButtonCount(), 2);
}

TEST_F(Faces, TheBadgeOpensTheToolsOfItsFace) {
  // Every face button has a child of this name, so the badge is found below its own button and
  // pressed by position, not by name.
  engine::Object& badge = *screens.GetFaceButton(1).Owner().FindDescendant("FaceTools");
  Press(ui::RectTransform::Of(badge).ScreenRect().Center());
  Release();
  EXPECT_EQ(screens.GetCurrentFaceButton(), &screens.GetFaceButton(1));
  EXPECT_TRUE(ToolsShown());
  // The popup counts as shown from the start of its way in; a second later it must be at rest.
  Wait(1);
  EXPECT_FALSE(Tools().isAnimating) << "It has reached its place";
  Tap("CloseFaceTools");
  EXPECT_FALSE(ToolsShown());
}

TEST_F(Faces, TheToolsCloseWhenTheButtonsAreMadeAnewAndOpenAgainFromANewBadge) {
  OpenTools(0);
  // As when the editing shelves come back over the open tools (a save, a swap of the photo).
  Edit();
  EXPECT_FALSE(ToolsShown());
  OpenTools(0);
  Tap("Registration");
  EXPECT_EQ(screens.GetUIState(), UIStates::Registration);
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Faces, AnAnimationIsCopiedFromOneFaceAndPastedOntoAnother) {
  // Edit() replaces buttons, not heads, so this reference still serves for the comparison at the
  // end.
  Character& woman = Scene().GetChar(Scene().GetDetectedFace(0).charPos);
  Animate(woman, 0.5f);
  OpenTools(1);
  EXPECT_EQ(PasteColor(), Theme::FaintInk) << "Nothing to paste yet";
  // Without a copy the tap changes nothing and the popup stays, whereas a copy closes it.
  Tap("PasteAnim");
  EXPECT_TRUE(ToolsShown()) << "An empty paste stays";

  Edit();
  OpenTools(0);
  Tap("CopyAnim");
  EXPECT_FALSE(ToolsShown());
  Edit();
  OpenTools(1);
  EXPECT_EQ(PasteColor(), Theme::Ink);
  // Read before the paste, since a paste may set the loop when the scene has a lone head, as the
  // next test shows.
  const float loop = Scene().GetAnimationLoopLength();
  Tap("PasteAnim");
  // The sine's steps are at most 0.5 * 0.1 = 0.05 and y is constant, so tracks one sample apart
  // still pass the limit of 0.06.
  const Character& astronaut = Scene().GetChar(Scene().GetDetectedFace(1).charPos);
  // Pasting stretches a track a little, by a sample at most.
  EXPECT_LT(Difference(astronaut, woman), 0.06f);
  EXPECT_EQ(Scene().GetAnimationLoopLength(), loop) << "Among two heads the loop stays";
  EXPECT_TRUE(screens.NeedsSave());
}

TEST_F(Faces, APasteOntoALoneHeadInAnotherSceneTakesTheCopysLength) {
  Character& woman = Scene().GetChar(Scene().GetDetectedFace(0).charPos);
  // The length comes first, so that Animate() fills tracks that already have their new number of
  // samples.
  screens.ResizeSceneLoopLength(3);
  Animate(woman, 0.25f);
  OpenTools(0);
  Tap("CopyAnim");

  ASSERT_TRUE(screens.CreateNewSceneFromFile(test::Portraits()[1], true));
  // The copy's length is taken over by a lone head, so a second one would spoil the test.
  ASSERT_EQ(Scene().GetCharCount(), 1);
  Edit();
  OpenTools(0);
  EXPECT_EQ(PasteColor(), Theme::Ink) << "The copy outlives its scene";
  Tap("PasteAnim");
  EXPECT_FLOAT_EQ(Scene().GetAnimationLoopLength(), 3);
  // Three seconds at 30 samples a second.
  EXPECT_EQ(Scene().GetChar(0).GetControlTracks().front().animTrack.size(), 90u);
  EXPECT_NEAR(Scene().GetChar(0).GetControlTracks().front().animTrack[10].x, 0.25f * std::sin(1.0f),
              0.01f);
}

TEST_F(Faces, RemovingAFaceRenumbersTheOthers) {
  // The first face goes, so the second has to move down from number 1 to number 0, in its button's
  // name too.
  OpenTools(0);
  Tap("RemoveFace");
  EXPECT_EQ(Scene().GetDetectedFaceCount(), 1);
  EXPECT_EQ(Scene().GetCharCount(), 1);
  ASSERT_THAT(ButtonFaces(), ElementsAre(0));
  EXPECT_EQ(screens.GetFaceButton(0).Name(), "FaceButton0");
  // No head may stay selected, as it could be the one just removed.
  EXPECT_FALSE(screens.GetCurrentChar());
  Wait(0.5f);
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(Faces, TheButtonsFollowTheCameraAndPulse) {
  render::Camera& camera = *Scene().GetSceneCamera();
  const Vec2 before = CenterOf("FaceButton0");
  const float size = screens.GetFaceButton(0).GetRectTrans().Width();
  // The orthographic size is half the height that the camera sees. Halving it doubles every
  // distance from the middle of the screen: a button 100 pixels away must end up 200 away.
  camera.orthographicSize /= 2;
  Wait(0.1f);
  const Vec2 middle = Vec2(engine::Screen::Size()) / 2.0f;
  EXPECT_NEAR(glm::distance(CenterOf("FaceButton0"), middle), 2 * glm::distance(before, middle), 3);
  // The tolerance of a twentieth leaves room for the pulse, which may differ between the two
  // readings.
  EXPECT_NEAR(screens.GetFaceButton(0).GetRectTrans().Width(), 2 * size, 0.05f * size);
  const float alpha = screens.GetFaceButton(0).image->color.a;
  EXPECT_GE(alpha, 0.25f);
  EXPECT_LE(alpha, 0.55f);
}

/// A group of seven, close together in two rows.
class GroupPhoto : public FacesOf {
 protected:
  GroupPhoto() : FacesOf("seven_faces.jpg", 7) {}

  /// Each face's box, where the screen shows it.
  std::vector<Rect> FaceBoxes() {
    const render::Camera& camera = *Scene().GetSceneCamera();
    std::vector<Rect> boxes;
    for (int face = 0; face < Scene().GetDetectedFaceCount(); ++face) {
      const HeadScene::DetectedFace& detected = Scene().GetDetectedFace(face);
      // Negating x swaps which corner has the larger one, so the corners are sorted again before
      // they make a rectangle.
      const Vec2 a(camera.WorldToScreen({-detected.minPos.x, detected.minPos.y, 0}));
      const Vec2 b(camera.WorldToScreen({-detected.maxPos.x, detected.maxPos.y, 0}));
      boxes.push_back(Rect::FromCorners(glm::min(a, b), glm::max(a, b)));
    }
    return boxes;
  }
};

TEST_F(GroupPhoto, FaceButtonsAndBadgesCoverNoOtherFaceAndNoOtherButton) {
  const std::vector<Rect> faces = FaceBoxes();
  ASSERT_EQ(screens.GetFaceButtonCount(), 7);
  std::vector<Rect> rings, badges;
  for (int face = 0; face < 7; ++face) {
    const FaceButtonHandler& button = screens.GetFaceButton(face);
    rings.push_back(button.GetRectTrans().ScreenRect());
    badges.push_back(
        button.Owner().FindDescendant("FaceTools")->Get<ui::RectTransform>()->ScreenRect());
  }
  // The pulse swells a ring by a hundredth at most; the checks allow it.
  const auto shrunk = [](Rect rect) {
    // Taken off each side: a ring 100 pixels wide counts as 97.8.
    const Vec2 inset = 0.011f * rect.Size();
    return Rect::FromCorners(rect.Min() + inset, rect.Max() - inset);
  };
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(badges[i].Overlaps(faces[i])) << "The badge on its own face";
    const Rect screen = Rect::FromCorners({0, 0}, Vec2(engine::Screen::Size()));
    // The upper corner is drawn in by a pixel, so a badge flush with the screen's edge still
    // counts as on it.
    EXPECT_TRUE(screen.Contains(badges[i].Min()) && screen.Contains(badges[i].Max() - Vec2(1)))
        << "A badge off the screen";
    // The theme's sizes are in canvas units and the rectangle is in screen pixels, hence the
    // scale.
    EXPECT_GE(badges[i].width, 0.5f * Theme::TouchTarget * ScreenFrame::GetMainCanvasScale());
    // Runs over all seven and not just the later ones, because ring against face and badge against
    // ring differ when i and j change places.
    for (int j = 0; j < 7; ++j) {
      if (j == i) continue;
      SCOPED_TRACE(j);
      EXPECT_FALSE(shrunk(rings[i]).Overlaps(faces[j])) << "A ring over another face";
      EXPECT_FALSE(shrunk(rings[i]).Overlaps(shrunk(rings[j]))) << "Two rings";
      EXPECT_FALSE(badges[i].Overlaps(faces[j])) << "A badge over another face";
      EXPECT_FALSE(badges[i].Overlaps(shrunk(rings[j]))) << "A badge over another ring";
      EXPECT_FALSE(badges[i].Overlaps(badges[j])) << "Two badges";
    }
    // A tap in the middle of a face still reaches its ring.
    EXPECT_EQ(ui::Raycast(faces[i].Center()), &screens.GetFaceButton(i).Owner());
  }
}

TEST_F(GroupPhoto, TheFirstCaptionLiesWhereItCoversTheFewestFaces) {
  screens.GoTextMode();
  // Gives the caption's box a frame to be made and laid out before it is measured.
  StepFrames();
  ASSERT_EQ(screens.GetCaptionBoxes().size(), 1u);
  const Rect caption = screens.GetCaptionBoxes()[0]->Box().ScreenRect();
  const std::vector<Rect> faces = FaceBoxes();
  const auto covered = [&](const Rect& box) {
    return std::ranges::count_if(faces, [&](const Rect& face) { return box.Overlaps(face); });
  };
  // Between the two rows there is room for it.
  EXPECT_EQ(covered(caption), 0);
  EXPECT_NEAR(caption.Center().x, engine::Screen::Size().x / 2.0f, 1);
}

}  // namespace

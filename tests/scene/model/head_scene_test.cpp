/*
 * Drives a HeadScene through the shared stage fixture and judges it mostly by the pixels it draws,
 * next to its bookkeeping of faces, heads and the modified flag. A test loads a portrait, which
 * brings faces and heads, or sets up a plain lopsided picture, whose differing quarters betray a
 * flip or a shift. It then draws a still through a texture, the screen through the cameras, or a
 * movie frame, and compares the result with a known picture or an earlier drawing. Exact equality
 * is asked where nothing may change, and a PSNR floor where resampling or head drawing may alter
 * pixels slightly.
 */
#include "scene/model/head_scene.h"

#include <set>

#include "core/storage.h"
#include "head/head_hooks.h"
#include "platform/base/maths.h"
#include "platform/engine/screen.h"
#include "platform/media/picture_codec.h"
#include "scene/model/scene_hooks.h"
#include "tests/support/stage_fixture.h"

namespace {

using test::IsColor;
using test::IsLopsided;
using test::IsNear;
using testing::ElementsAre;

QV::ImageStore::ImageBytes Png(const Picture& picture) {
  return std::make_shared<const Bytes>(media::EncodePng(picture));
}

Picture UpsideDown(Picture picture) {
  for (int y = 0; y < picture.height / 2; ++y) {
    // Swaps mirrored pairs of rows down to the middle; in a picture of odd height the middle row
    // stays where it is.
    std::ranges::swap_ranges(picture.Row(y), picture.Row(picture.height - 1 - y));
  }
  return picture;
}

class Scene : public test::StageFixture {
 protected:
  void ShowLopsided(int width, int height) {
    scene.SetupFromTexture(std::make_shared<render::Texture>(test::Lopsided(width, height)));
  }

  // Renders the whole scene into a texture of its own. A width of -1 is derived from the photo's
  // proportions, and without crop the photo is fitted in with bars around it. The pixels are
  // returned by value, as the texture itself is a temporary.
  Picture Still(int width, int height, bool superSample = false, bool crop = false) {
    return scene.CreateSceneTexture(HeadScene::WholeScene, width, height, superSample, crop)
        ->Pixels();
  }

  // Renders the cameras first, so the pixels show the scene as it stands now, without stepping a
  // frame.
  Picture Screen() {
    render::RenderCameras();
    return render::ScreenTexture()->ReadPixels();
  }
};

TEST_F(Scene, RefusesWhatIsNoUsablePhoto) {
  std::vector<std::pair<std::string, IVec2>> events;
  // Records what the hook reports, so that the test can tell refusals that raise the event from
  // those that do not.
  SceneHooks::Current().eventFailedImageLoad = [&](auto extension, IVec2 size) {
    events.emplace_back(extension, size);
  };

  EXPECT_FALSE(scene.CreateFromImageBytes(nullptr, true, {}));
  EXPECT_FALSE(scene.CreateFromImageFile(profile.Root() / "missing.jpg", true));
  EXPECT_FALSE(scene.CreateFromImageBytes(std::make_shared<Bytes>(100, 7), true, "a.gif"));
  EXPECT_FALSE(scene.CreateFromImageBytes(Png(test::Lopsided(63, 200)), true, "b.png"));
  // Four refusals but two events: null bytes and a missing file raise none. Bytes that cannot be
  // decoded have no size and report -1, while a picture that decodes but is too narrow reports its
  // real size.
  EXPECT_THAT(events, ElementsAre(std::pair(".gif", IVec2(-1)), std::pair(".png", IVec2(63, 200))));
  allowedFailures = testing::IsSupersetOf(
      {testing::HasSubstr("imgBytes null"), testing::HasSubstr("Couldn't read image: ")});

  // The size refused as image bytes is accepted as a texture, so this path must not apply the same
  // limit.
  render::Texture narrow(test::Lopsided(63, 200));
  scene.CreateFromTexture(narrow, true);
  EXPECT_EQ(scene.GetTextureSize(), Vec2(63, 200));
}

TEST_F(Scene, ANewPhotoReplacesFacesAndHeadsAtOnce) {
  SceneHooks::Current().identityId = [] { return "someone"; };
  stage.Open(test::Portraits()[0]);
  ASSERT_EQ(scene.GetCharCount(), 1);
  const auto& face = scene.GetDetectedFace(0);
  // Landmarks are fractions of the photo with y pointing up, so pixel row 237 of 600, counted from
  // the top, becomes 1 - 237 / 600 = 0.605.
  EXPECT_THAT(face.landmarks[QV::Facetrack::NoseTip],
              IsNear(Vec2(268 / 512.0f, 1 - 237 / 600.0f), 0.01f));
  EXPECT_THAT(face.minPos, IsNear(Vec2(-0.28f, 0.02f), 0.08f));
  EXPECT_THAT(face.maxPos, IsNear(Vec2(0.32f, 0.45f), 0.08f));
  // Copied by value, because the scene takes a new guid below.
  const std::string firstGuid = scene.GetGuid();

  // The new photo holds no face, so a count of zero shows that the old faces went with the old
  // photo.
  ASSERT_TRUE(scene.CreateFromImageBytes(Png(test::Lopsided(128, 150)), true, {}));
  EXPECT_EQ(scene.GetDetectedFaceCount(), 0);
  EXPECT_GT(test::Psnr(Still(128, 150), test::Lopsided(128, 150)), 30);
  EXPECT_NE(scene.GetGuid(), firstGuid);
  // A scene made from a fresh photo names itself as its origin: the creator is the current
  // identity and the creator's scene id is its own guid.
  EXPECT_EQ(
      std::pair(scene.GetCreator(), scene.GetCreatorSceneId()),
      std::pair(HeadScene::OptionalText("someone"), HeadScene::OptionalText(scene.GetGuid())));
}

TEST_F(Scene, SearchesNothingWhenTheModelFailsToLoad) {
  // The real model is loaded first, so the refusing hook alone accounts for finding no face. The
  // photo must still be accepted.
  ASSERT_TRUE(QV::Facetrack::DlibLoad());
  HeadHooks::Current().loadFaceModel = [] { return false; };
  ASSERT_TRUE(scene.CreateFromImageFile(test::Portraits()[0], true));
  EXPECT_EQ(scene.GetDetectedFaceCount(), 0);
}

TEST_F(Scene, KeepsFacesLinkedToTheirHeadsAndRanksThem) {
  ASSERT_TRUE(scene.CreateFromImageFile(test::Portraits()[1], true));
  for (const Vec2& shift : {Vec2(0.3f, 0), Vec2(-0.2f, 0)}) {
    // A copy, so that shifting the points leaves face 0 unmoved for the next round.
    auto landmarks = scene.GetDetectedFace(0).landmarks;
    for (Vec2& point : landmarks) point += shift;
    scene.AddDetectedFace(landmarks);
  }
  // Set before the heads are made, since their tracks take their length from it: 3.5 seconds at 30
  // samples a second are 105.
  scene.SetAnimationLoopLength(3.5f);
  scene.CreateCharactersFromAllFaces();
  // Entry i is the rank of head i from left to right. Head 1 was shifted right by 0.3 and head 2
  // left by 0.2, so head 2 comes first, head 0 second and head 1 third.
  EXPECT_THAT(scene.GetCharOrders(), ElementsAre(1, 2, 0));
  EXPECT_EQ(scene.GetChar(2).GetControlTracks().front().animTrack.size(), 105);

  const Character& last = scene.GetChar(2);
  // Removing a head closes the gap, so the head at index 2 moves to 1, while its face stays behind
  // without a link.
  scene.DestroyCharacter(1);
  EXPECT_EQ(scene.GetCharIndex(last), 1);
  EXPECT_EQ(scene.GetDetectedFace(1).charPos, HeadScene::NoCharacter);
  // Removing a face takes its head along. Old face 2 is now face 1, and its link must follow its
  // head from 1 down to 0.
  scene.DestroyDetectedFace(0);
  EXPECT_EQ(scene.GetDetectedFace(1).charPos, 0);
  EXPECT_THAT(scene.GetCharOrders(), ElementsAre(0));
}

TEST_F(Scene, AHeadThatThePhotosEdgeCutsLeavesThePhotoAsItIsAlongThatEdge) {
  // The parts of the head beyond the edge keep their places beyond it: pulled onto the edge,
  // they would drag the skin inside the photo towards it.
  const Picture portrait = test::LoadPortrait(0);  // The face spans x 173 to 353, y 158 to 330
  struct Case {
    const char* name;
    IVec2 corner, size;  ///< Of the photo, cut from the portrait
    // A strip 8 pixels deep along the cut edge, in the cropped photo's pixels. For the chin,
    // cutting at y 265 leaves the face down to 330, and the strip is the top 8 rows from x 136 to
    // 376, a little wider than the face.
    IVec2 bandCorner, bandSize;
  } const cases[] = {
      {"chin", {0, 265}, {512, 335}, {136, 0}, {240, 8}},
      {"cheek", {215, 0}, {297, 600}, {0, 150}, {8, 300}},
  };
  for (const Case& each : cases) {
    const Picture photo = test::Crop(portrait, each.corner, each.size);
    const Path file = profile.Root() / (std::string(each.name) + ".png");
    // PNG is lossless, so the crop reaches the file unaltered.
    media::SavePng(photo, file);
    stage.Open(file);
    ASSERT_EQ(scene.GetCharCount(), 1) << each.name;
    stage.Strike(StandardPose("rest"));
    // Against the photo as the scene keeps it.
    const Picture& kept = scene.GetImageTexture()->Pixels();
    EXPECT_GT(test::Psnr(test::Crop(stage.Draw(), each.bandCorner, each.bandSize),
                         test::Crop(kept, each.bandCorner, each.bandSize)),
              42)
        << each.name;
  }
}

TEST_F(Scene, ASecondHeadOfTheSameFaceComesFromTheFitCacheAndLooksTheSame) {
  stage.Open(test::Portraits()[0]);
  stage.Strike(StandardPose("jaw"));
  const Picture fitted = stage.Draw();
  // One fit must have left exactly one file; with more, cached[0] might not be the one that
  // matters.
  const auto cached = QV::Storage::GetFilePathListRecursive(
      QV::Storage::GetFolderPath(QV::Storage::Folder::CharacterInt));
  ASSERT_EQ(cached.size(), 1);
  // A new fit would replace the file, and leave this link as the only name of the old one.
  std::filesystem::create_hard_link(cached[0], profile.Root() / "first-fit");

  // Destroys the head but keeps its detected face, from which CreateHeads can build another.
  scene.DestroyCharacter(0);
  stage.CreateHeads();
  stage.Strike(StandardPose("jaw"));
  // Compares the identity of the files, not their contents, so a new fit that wrote the very same
  // bytes in a new file would be noticed too.
  EXPECT_TRUE(std::filesystem::equivalent(cached[0], profile.Root() / "first-fit"));
  EXPECT_GT(test::Psnr(stage.Draw(), fitted), 50);
}

TEST_F(Scene, AHeadDrawnWithLessOfItsShadersLooksAsItDoesDrawnWhole) {
  stage.Open(test::Portraits()[0]);
  ASSERT_EQ(scene.GetCharCount(), 1);
  const Character& head = scene.GetChar(0);
  render::Mesh& face = *head.Owner().Require<render::MeshRenderer>().mesh;
  render::Mesh& wrinkles = *head.HeadWrinklesObject->Require<render::MeshRenderer>().mesh;
  // Gathers the shader variants met over all poses, because one pose need not use both. Without
  // the final check, a change to the poses could leave a variant untested unnoticed.
  std::set<std::string> folds;
  const std::pair<const char*, Pose> poses[] = {
      {"blink", StandardPose("blink")},
      {"tongue", StandardPose("tongue")},
      {"turn", StandardPose("turn")},
      {"open and brows",
       ParsePose("b=Jaw:0,-0.6+MouthCornerLeft:0,0.8+EyebrowLeft:0,1+EyebrowRight:0,1")},
      {"frown and smile", ParsePose("b=MouthCornerLeft:0,0.8+EyebrowLeft:0,-1+EyebrowRight:0,1")},
  };
  for (const auto& [pose, settings] : poses) {
    stage.Strike(settings);
    // Guards the comparison below: with a single part, drawing the face whole would prove nothing.
    EXPECT_GT(face.Parts(HeadSet::FaceMaterial).size(), 1) << pose;
    if (!wrinkles.Parts().empty()) folds.insert(wrinkles.Parts()[0].defines);
    const Picture inParts = stage.Draw();
    // An empty list makes the mesh draw whole. The face goes first and the wrinkles after it, so a
    // difference can be told apart. The next Strike has to split the face again, or the check on
    // its parts fails.
    face.SetParts({}, HeadSet::FaceMaterial);
    EXPECT_TRUE(stage.Draw().pixels == inParts.pixels) << pose << ", the face";
    wrinkles.SetParts({});
    EXPECT_TRUE(stage.Draw().pixels == inParts.pixels) << pose << ", the wrinkles";
  }
  EXPECT_THAT(folds, testing::IsSupersetOf({"ONE_SET_OF_FOLDS", "TWO_SETS_OF_FOLDS"}));
}

TEST_F(Scene, OnlyRealChangesMarkItModified) {
  scene.SetShareTag1(" Hello Wörld 2! ");
  // Tags are trimmed and put in lower case, and characters such as ö and the exclamation mark are
  // dropped rather than replaced.
  EXPECT_EQ(scene.GetShareTag1(), "hello wrld 2");
  EXPECT_TRUE(scene.IsModified());

  scene.SetModified(false);
  // Reduces to the tag already stored, and the wireframe is already off, so neither call changes
  // anything.
  scene.SetShareTag1("HELLO WRLD 2");
  scene.SetWireframe(false);
  EXPECT_FALSE(scene.IsModified());

  scene.AddDetectedFaceAt(QV::FaceLayout::ReferenceFace(), 0);
  // Adding the face may have set the flag, so it is cleared to let the removal alone set it.
  scene.SetModified(false);
  scene.DestroyDetectedFace(0);
  EXPECT_TRUE(scene.IsModified()) << "A face without a head is saved too";
}

TEST_F(Scene, ALoopSetFromACountHasThatManySamples) {
  // Converting a count to seconds and back can come out one short through rounding at particular
  // values, so a whole range of counts is tried instead of a few samples.
  for (int samples = 1; samples <= 900; ++samples) {
    scene.SetLoopLengthFromCount(samples);
    ASSERT_EQ(scene.GetLoopLength(), samples);
  }
}

TEST_F(Scene, StillsShowThePhotoUprightFittedOrCropped) {
  ShowLopsided(400, 300);
  // The width follows from the photo: 256 * 400 / 300 = 341.3, cut to 341.
  const Picture natural = Still(-1, 256, true);
  EXPECT_EQ(natural.Size(), IVec2(341, 256));
  EXPECT_THAT(natural, IsLopsided(1));

  // Fitted into 160 by 90, the photo is 120 wide with bars of 20 at both sides, so x 10 is in a
  // bar. In 90 by 160 it is 67.5 high, and row 150 lies in the lower bar.
  EXPECT_THAT(Still(160, 90).At(10, 80), IsColor(test::Black, 0));
  EXPECT_THAT(Still(90, 160).At(10, 150), IsColor(test::Black, 0));
  // Cropped, the photo fills the target, so the same side or end shows its red quarter right into
  // the corner.
  EXPECT_THAT(Still(160, 90, false, true).At(0, 89), IsColor(test::Red, 0));
  EXPECT_THAT(Still(90, 160, false, true).At(0, 159), IsColor(test::Red, 0));

  // The second argument is half the height of the view. The view reaches 0.4 from the middle of a
  // quarter that is 1 high and 1.33 wide in the world, so one colour fills the still.
  scene.OverrideCamera(scene.LandmarkToWorld({0.75f, 0.75f}), 0.4f);
  EXPECT_THAT(Still(20, 20).pixels, testing::Each(IsColor(test::Green, 0)));
  // In the world the photo is 2 high, centred on the origin, with x mirrored: (0.75 - 0.5) * 2 *
  // 400 / 300 = 0.667 becomes -0.667, and y becomes 0.25 * 2 = 0.5.
  EXPECT_THAT(scene.WorldToLandmark({-2.0f / 3, 0.5f}), IsNear(Vec2(0.75f, 0.75f)));
}

TEST_F(Scene, ThePhotoCoversTheTargetOnlyWhereItFillsIt) {
  ShowLopsided(400, 300);
  const IVec2 size = engine::Screen::Size();
  // Places the view before the cameras are set up for the screen's size, then asks the photo about
  // that camera.
  const auto covers = [&](Vec2 landmark, float ySize) {
    scene.OverrideCamera(scene.LandmarkToWorld(landmark), ySize);
    scene.SetupCameras(size.x, size.y, false);
    return scene.GetBGImageInstance()->Covers(*scene.GetSceneCamera());
  };
  EXPECT_TRUE(covers({0.5f, 0.5f}, 0.4f));
  // Exactly as high as the view, the photo still covers every pixel's centre.
  EXPECT_TRUE(covers({0.5f, 0.5f}, 1));
  EXPECT_FALSE(covers({0.5f, 0.5f}, 1.01f));
  // Centred at 0.95, which is 0.9 in the world, the view reaches up to 1.3, past the photo's edge
  // at 1.
  EXPECT_FALSE(covers({0.5f, 0.95f}, 0.4f));
  EXPECT_FALSE(covers({0.99f, 0.5f}, 0.4f));

  // A tilted view reaches further up and sideways with its corners. At 0.9 they leave the photo;
  // at 0.3 they stay within about 0.5 of its centre.
  scene.GetSceneCamera()->Owner().SetRotation(Euler({0, 180, 30}));
  EXPECT_FALSE(covers({0.5f, 0.5f}, 0.9f));
  EXPECT_TRUE(covers({0.5f, 0.5f}, 0.3f));
  // The same view that was covered a moment ago no longer counts, as a faded photo hides nothing
  // behind it.
  scene.GetBGImageInstance()->SetWireframe(true, 0);
  EXPECT_FALSE(covers({0.5f, 0.5f}, 0.3f));
}

TEST_F(Scene, AStillLeavesTheScreenAsItWas) {
  ShowLopsided(400, 300);
  // Moves the camera off its usual place and zoom, so that a still which reset them instead of
  // restoring them would show.
  scene.GetSceneCamera()->Owner().SetPosition({0.1f, 0.1f, HeadScene::CameraDistance});
  scene.GetSceneCamera()->orthographicSize = 0.7f;
  const Picture before = Screen();
  Still(64, 64, true);
  EXPECT_EQ(Screen(), before);
  EXPECT_THAT(before, IsLopsided(0));
}

TEST_F(Scene, AStillOfOneHeadFramesItsFace) {
  stage.Open(test::Portraits()[1]);
  const Rect bounds = scene.GetCharLandmarkWorldBounds(0);
  EXPECT_THAT(bounds.Size(), IsNear(Vec2(0.36f, 0.5f), 0.1f));

  // For a single head the width of -1 gives a square picture, unlike the whole scene's, which
  // follows the photo.
  const Picture head = scene.CreateSceneTexture(0, -1, 100, false, false)->Pixels();
  // Half the view is 0.575 of the face's height, so the view is 1.15 times as high as the face.
  // With a height of 0.5 that is a half height of about 0.29.
  scene.OverrideCamera(bounds.Center(), 0.575f * bounds.height);
  EXPECT_GT(test::Psnr(head, Still(100, 100)), 50);
}

TEST_F(Scene, AMovieKeepsItsPhotoOnlyWhileNothingInItsPassChanges) {
  ShowLopsided(400, 300);
  scene.BeginCreateMov({.size = {90, 160}, .superSample = false, .crop = false, .fps = 30},
                       [](const Path& file) { remove(file); });
  const auto frame = [&] {
    scene.Render();
    return scene.GetRenderTarget()->ReadPixels();
  };
  Picture before = frame();
  // The photo is 67.5 high in a target of 160, leaving bars of about 46 rows. They must be in view
  // for the letterbox change to show.
  ASSERT_THAT(test::Quarters(before)[0], IsColor(test::Black, 0));
  render::Camera& camera = *scene.GetSceneCamera();
  BGImage& photo = *scene.GetBGImageInstance();
  // The changes add up: each is made on top of those before it. The letterbox colour therefore has
  // to come before the zoom that pushes the bars out of view.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"nothing", [] {}},
      {"letterbox", [&] { scene.SetLetterboxColor(Rgb(0x00ff00)); }},
      {"zoom, until the photo covers the target", [&] { camera.orthographicSize = 0.3f; }},
      {"photo, in place",
       [&] { scene.GetBGTexture()->SetPixels(UpsideDown(test::Lopsided(400, 300))); }},
      {"camera's place",
       [&] {
         camera.Owner().SetPosition({0.1f, 0.1f, 5});
       }},
      {"camera's turn",
       [&] {
         camera.Owner().SetRotation(Euler({0, 180, 10}));
       }},
      {"photo's place",
       [&] {
         photo.Owner().SetPosition({-0.2f, 0, -2.5f});
       }},
      {"fade", [&] { photo.SetWireframe(true, 0.9f); }},
      {"size", [&] { scene.SetupRenderTex(100, 150); }},
  };
  for (const auto& [name, change] : changes) {
    // The first frame after a change draws the photo; the second keeps it, and the third copies.
    change();
    const Picture changed = frame();
    // The first entry changes nothing and tests plain repetition; the others must show at once, or
    // a stale copy of the photo was used.
    if (std::string_view(name) != "nothing") {
      EXPECT_NE(changed, before) << name;
    }
    EXPECT_EQ(frame(), changed) << name;
    EXPECT_EQ(frame(), changed) << name;
    before = changed;
  }
  scene.EndCreateMov();
}

TEST_F(Scene, RenderTexturesFollowTheScreenAndAreMadeOnlyWhenThatChanges) {
  ShowLopsided(64, 64);
  StepFrames();
  const render::RenderTexturePtr first = scene.GetBlendCamera()->target;
  StepFrames();
  // Compares the pointers, so a texture made anew at the same size is noticed as well.
  EXPECT_EQ(scene.GetBlendCamera()->target, first);
  EXPECT_EQ(scene.GetRenderTarget(), nullptr);

  scene.SetRenderToTex(true);
  scene.SetMemorySaverMode(true);
  // Memory saver mode quarters each side, rounded to the nearest pixel: 750 becomes (750 + 2) / 4
  // = 188.
  EXPECT_EQ(scene.GetSceneCamera()->target->Size(), (first->Size() + 2) / 4);
}

TEST_F(Scene, ThePhotoFadesBackInAfterTheWireframe) {
  ShowLopsided(64, 64);
  const auto brightnessAfter = [&](int frames) {
    StepFrames(frames);
    return test::Quarters(Still(8, 8))[0].r;
  };
  scene.SetWireframe(true);
  EXPECT_EQ(brightnessAfter(200), 0);
  scene.SetWireframe(false);
  // The steps add up to 89, 105 and 121 frames since the wireframe went off: the photo is still
  // dark, then at about a quarter of its brightness, then whole.
  EXPECT_EQ(brightnessAfter(89), 0);
  EXPECT_NEAR(brightnessAfter(16), 64, 2);
  EXPECT_EQ(brightnessAfter(16), 255);

  scene.PlayWireframeEffect();
  // Has to win over an effect that is already playing, within a single frame.
  scene.DisableWireframe = true;
  EXPECT_EQ(brightnessAfter(1), 255);
}

TEST_F(Scene, SmallRendersBorrowHalvedTextures) {
  stage.Open(test::Portraits()[0]);
  const Picture sharp = Still(256, 300);
  const auto& material =
      *scene.GetBGImageInstance()->Owner().Require<render::MeshRenderer>().materials[0];

  // The portrait's 512 by 600 is halved twice, to 128 by 150, which is still twice the size asked
  // for.
  scene.DownsampleTextures(64, 75);
  EXPECT_EQ(material.MainTexture()->Size(), IVec2(128, 150));
  EXPECT_GT(test::Psnr(Still(256, 300), sharp), 20);
  scene.UndoDownsampleTextures();
  // Exact equality, because the full texture itself must be back, not an enlarged small one.
  EXPECT_EQ(Still(256, 300), sharp);
}

TEST_F(Scene, ThePostEffectShowsTheSceneThroughItsMaterial) {
  const render::MaterialPtr redOnly = render::MakeMaterial("unlit");
  redOnly->SetColor(Rgb(0xff0000));
  engine::Object::Create("Effects").Add<PostEffects>().postMaterials = {redOnly};
  ShowLopsided(90, 160);
  scene.SetPostEffect();
  scene.SetRenderToTex(true);
  StepFrames();
  // The red material keeps the red channel alone, so quarters without red turn black. This pattern
  // cannot appear if the effect is bypassed.
  EXPECT_THAT(test::Quarters(Screen()),
              ElementsAre(test::Red, test::Black, test::Black, test::Red));
}

TEST_F(Scene, TheLivePreviewDrawsAHeadOnlyWhereTheFaceIs) {
  std::vector<Vec2> face = QV::Facetrack::ReferenceFace();
  for (Vec2& point : face) point *= 0.8f;  // The top left quarter of the frame
  const IVec2 frame = engine::Screen::Size();
  scene.CreateForFacetrackPreview(frame.x, frame.y, frame.x, frame.y);
  // Looks for a single pixel with clearly more than faint green in the given quarter, where {0, 1}
  // begins at x 0 and half the frame's height.
  const auto isLit = [&](IVec2 quarter) {
    const Picture part = test::Crop(Screen(), quarter * frame / 2, frame / 2);
    return std::ranges::any_of(part.pixels, [](Rgba8 pixel) { return pixel.g > 32; });
  };

  for (int i = 0; i < 30; ++i) {
    scene.UpdateFacetrackPreview(face, false, render::Texture::White());
    StepFrames();
  }
  EXPECT_TRUE(isLit({0, 1}));
  EXPECT_FALSE(isLit({1, 0}));
  // Screen steps no frame, so hiding must take effect at once.
  scene.HidePreviewCharacter();
  EXPECT_FALSE(isLit({0, 1}));
}

TEST_F(Scene, OneWithoutAPhotoDrawsNothingOverAnother) {
  ShowLopsided(engine::Screen::Width(), engine::Screen::Height());
  auto& other = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
  EXPECT_THAT(Screen(), IsLopsided(1));

  // Shows that the second scene does draw over the first once it has a photo; otherwise the check
  // before it would pass for a scene that never draws.
  other.SetupFromTexture(std::make_shared<render::Texture>(Picture(64, 64)));
  EXPECT_THAT(Screen(), testing::Not(IsLopsided(1)));

  other.DestroyResources();
  EXPECT_THAT(Screen(), IsLopsided(1));
}

TEST_F(Scene, LeavesNoObjectBehind) {
  const int before = world.Root().ChildCount();
  auto& other = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
  ASSERT_TRUE(other.CreateFromImageFile(test::Portraits()[1], true));
  other.CreateCharactersFromAllFaces();
  other.SetPostEffect();
  other.CreateSceneCam();
  other.DestroyResources();
  other.Owner().Destroy();
  // Frames pass before the count, so that objects whose removal waits for a frame are gone as
  // well.
  StepFrames(2);
  EXPECT_EQ(world.Root().ChildCount(), before);
}

}  // namespace

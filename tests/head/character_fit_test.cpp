/*
 * Fits a head mesh to portrait landmarks and checks the result three ways: where chosen vertices
 * project in the photo, what a rendered picture shows, and which files the fit leaves in its cache
 * folder. Most tests take a head from the fixture, edit its landmarks or settings, apply or pose
 * it, then measure. The cache and wireframe groups are aliases of the one fixture class, so they
 * share its helpers. Measurements describe the latest pose, so they must follow the pose they are
 * about.
 */
#include "core/storage.h"
#include "head/face_fit.h"
#include "head/head_hooks.h"
#include "platform/base/maths.h"
#include "platform/render/camera.h"
#include "tests/support/head_fixture.h"
#include "tests/support/matchers.h"

using test::IsNear;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

// Width over height, about 0.853. The 256 by 300 render target in Draw has the same ratio, being
// half of 512 by 600.
constexpr float PortraitAspect = 512.0f / 600;

/// Draws what the scene would, but over black.
Picture Draw(Character& head) {
  const auto drawLayer = [](int layer, Color background) {
    engine::Object& object = engine::Object::Create("Camera");
    object.SetPosition({0, 0, 5});
    object.SetRotation(AngleAxis(180, {0, 1, 0}));
    auto& camera = object.Add<render::Camera>();
    camera.cullingMask = render::LayerBit(layer);
    camera.background = background;
    // The camera and this local share the target, so the picture outlives the DestroyNow below.
    auto target = camera.target = std::make_shared<render::RenderTexture>(IVec2(256, 300));
    camera.Render();
    object.DestroyNow();
    return target;
  };
  // Searches among all heads, because an earlier Draw may have switched this one off. Heads other
  // than the one drawn stay inactive afterwards.
  for (Character* other : engine::FindAll<Character>(engine::Among::All)) {
    other->Owner().SetActive(other == &head);
  }
  using namespace HeadTemplates;
  // This pass must come first: its result becomes the head's textures, which have to be set before
  // layer 0 is drawn.
  const render::RenderTexturePtr wrinkles = drawLayer(BlendLayer, BlendBackground);
  head.SetRenderTextures(wrinkles, wrinkles);
  return drawLayer(0, Rgb(0))->ReadPixels();
}

class CharacterFit : public test::HeadFixture {
 protected:
  /// Where in the photo the last pose shows a landmark's vertex.
  Vec2 Seen(const Character& head, int landmark, float aspect = PortraitAspect) {
    // Goes from landmark number to engine vertex, to that vertex's scene position, to photo
    // coordinates. The aspect must be that of the head's own portrait, hence the 1 passed for
    // portrait 1.
    return SceneToPhoto(head.GetJustComputedBlendShapePersp(headset.LandmarkToEngineVert(landmark)),
                        aspect);
  }

  // Sets a single shape, found by name, to the same weight in each region: the vector holds one
  // copy of the weight per region.
  void Pose(Character& head, std::string_view shape, float weight = 1) {
    head.SetBlendShapesRegionsDeform(std::array{headset.FindBlendShape(shape)}, 1,
                                     std::vector(headset.GetRegionCount(), weight));
  }

  // Turns the head as well as opening the mouth, so comparing two such pictures covers both
  // rotation and deformation. The offset is set before the pose and stays on the head.
  Picture DrawTalking(Character& head) {
    head.RotOffset = {3, 8, 0};
    Pose(head, "mouth_wide_open");
    return Draw(head);
  }

  // Stops short of Apply, so a caller can first ask whether applying would be slow, which is how
  // the tests tell a cache hit from a miss.
  static Character& SameFaceAs(const Character& model) {
    Character& head = CharacterOnPortrait();
    head.Landmarks = model.Landmarks;
    head.LandmarksSetManually();
    return head;
  }

  static std::vector<Path> CacheFiles() {
    return QV::Storage::GetFilePathListRecursive(
        QV::Storage::GetFolderPath(QV::Storage::Folder::CharacterInt));
  }
};

TEST_F(CharacterFit, PutsTheMeshOnTheLandmarksOfATiltedFace) {
  Character& head = FittedCharacter();
  const float uprightRoll = head.RotToImage.z;
  // A photo unit spans 512 pixels across but 600 up, so turning raw photo coordinates would skew
  // the face. The points are turned in scene space and converted back.
  for (Vec2& point : head.Landmarks) {
    const Vec3 inScene(PhotoToScene(point, PortraitAspect), 0);
    point = SceneToPhoto(AngleAxis(20, {0, 0, 1}) * inScene, PortraitAspect);
  }
  head.LandmarksSetManually();
  head.Apply();

  ASSERT_TRUE(head.IsReady());
  EXPECT_NEAR(head.RotToImage.z, uprightRoll + 20, 2);
  for (const int landmark : {0, 16, 36, 38, 45, 47, 71}) {
    const Vec2 uv = head.GetDeformProjUncroppedUVs()[headset.LandmarkToEngineVert(landmark)];
    // A tolerance of 0.001 is about half a pixel on a 512 pixel width. The next check ties the
    // projected vertex to the same coordinate, so landmark, texture coordinate and mesh must all
    // agree.
    EXPECT_THAT(uv, IsNear(head.Landmarks[landmark], 0.001f)) << landmark;
    EXPECT_THAT(Seen(head, landmark), IsNear(uv, 0.001f)) << landmark;
  }
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(CharacterFit, TheQuickEstimateOfALiveFaceLeansTheWayTheFaceLeans) {
  const Character& head = FittedCharacter();
  const FaceFitter fitter(headset);
  FaceLandmarks tilted = head.Landmarks;
  for (Vec2& point : tilted) {
    const Vec3 inScene(PhotoToScene(point, PortraitAspect), 0);
    point = SceneToPhoto(AngleAxis(20, {0, 0, 1}) * inScene, PortraitAspect);
  }
  // No Apply is involved here. Only the difference between the two estimates is judged, so a
  // constant bias in the quick estimate cancels out.
  const float upright = fitter.EstimatePose({head.Landmarks, PortraitAspect}).RotToImage.z;
  const float leaning = fitter.EstimatePose({tilted, PortraitAspect}).RotToImage.z;
  EXPECT_NEAR(leaning - upright, 20, 3) << "As the full fit of a tilted face finds";
}

TEST_F(CharacterFit, ClosesASmileAndFindsHowFarEachEyeMustBlink) {
  Character& head = FittedCharacter(1);
  // Positive while the upper point is higher, since y grows upwards in photo coordinates.
  const auto gap = [&](int upper, int lower) {
    return Seen(head, upper, 1).y - Seen(head, lower, 1).y;
  };
  head.SetNeutralAndApply();
  // The landmarks keep the smiling gap while the pose is neutral. A landmark gap of 0.06, for
  // example, must close to under 0.02.
  EXPECT_LT(gap(62, 66), (head.Landmarks[62].y - head.Landmarks[66].y) / 3);

  // Opening one eye wider must raise its limit, and only its.
  const float left = head.GetLeftEyeMaxWeight(), right = head.GetRightEyeMaxWeight();
  // The gap comes from the last pose, not from the landmarks being edited, so both points rise by
  // the same amount.
  for (const int upperLid : {43, 44}) head.Landmarks[upperLid].y += gap(89, 83) / 2;
  head.LandmarksSetManually();
  head.Apply();
  EXPECT_GT(head.GetLeftEyeMaxWeight(), left * 1.1f);
  EXPECT_NEAR(head.GetRightEyeMaxWeight(), right, 0.03f);
}

TEST_F(CharacterFit, TurnsAboutTheNeckAndLeavesTheShroudsRimInPlace) {
  Character& head = FittedCharacter();
  const render::Mesh& shroud = *head.ShroudObject->Owner().Require<render::MeshRenderer>().mesh;
  head.SetNeutralAndApply();
  const Vec2 nose = Seen(head, 30);
  // A copy is needed because the reference above shows the mesh as the next pose leaves it.
  const std::vector<Vec3> atRest(shroud.Vertices().begin(), shroud.Vertices().end());

  head.RotOffset = {0, 12, 0};
  head.SetNeutralAndApply();
  EXPECT_LT(Seen(head, 30).x, nose.x - 0.01f);
  // The bone matrix must map the pivot onto itself, which is what makes the turn a turn about that
  // point.
  EXPECT_THAT(TransformPoint(head.GetHeadBoneMatrix(), headset.GetHeadPivot()),
              IsNear(headset.GetHeadPivot()));
  for (int vert = 0; vert < shroud.VertexCount(); ++vert) {
    // Weights lie in one flat array, one row of bones per vertex. With 3 bones and head bone 1,
    // vertex 4 would read entry 13.
    const float weight =
        headset
            .GetShroudWeights()[vert * headset.GetShroudBoneCount() + headset.GetShroudHeadBone()];
    const Vec3 onHead =
        Character::GetJustComputedBlendShape()[headset.GetShroudToHeadVerts()[vert]];
    // Only the extremes have a known answer: weight 0 stays at rest and weight 1 follows the head.
    // Vertices in between are blends and are skipped.
    if (weight != 0 && weight != 1) continue;
    EXPECT_THAT(shroud.Vertices()[vert], IsNear(weight == 0 ? atRest[vert] : onHead, 0.001f));
  }
}

TEST_F(CharacterFit, ADraggedLandmarkBendsTheMeshAndKeepsThePose) {
  Character& head = FittedCharacter();
  const Mat4 pose = head.HeadToScene();
  head.Landmarks[8].y -= 0.05f;
  head.QuickDeformToNewLandmarks();
  // Compared exactly, with no tolerance: the quick deform may bend the mesh but must not refit the
  // pose.
  EXPECT_EQ(head.HeadToScene(), pose);
  EXPECT_THAT(Seen(head, 8), IsNear(head.Landmarks[8], 0.001f));
  EXPECT_FALSE(head.IsReady());
}

TEST_F(CharacterFit, WithoutAFaceModelTheHeadCoversNothing) {
  // Replaced before the head is created and fitted, so that the fit meets the failing hook.
  HeadHooks::Current().loadFaceModel = [] { return false; };
  Character& head = FittedCharacter();
  EXPECT_FALSE(head.IsReady());
  EXPECT_EQ(DrawTalking(head), Picture(256, 300, test::Black));
}

TEST_F(CharacterFit, LiveTuningFitsAgainAndWritesNoCache) {
  Character& head = FittedCharacter();
  const Picture before = DrawTalking(head);
  head.AdvancedTuning = true;
  head.Adv.MouthXOffset = 1;
  StepFrames();
  EXPECT_NE(DrawTalking(head), before);
  // The one file is from the first fit; the tuned refit must not add a second.
  EXPECT_THAT(CacheFiles(), SizeIs(1));

  head.AdvReset = true;
  StepFrames();
  EXPECT_EQ(DrawTalking(head), before);
}

using FitCache = CharacterFit;

TEST_F(FitCache, ASecondHeadHitsItAndDrawsTheSamePicture) {
  Character& first = FittedCharacter();
  const Picture expected = DrawTalking(first);
  // Without this, two black pictures would compare equal below and prove nothing.
  ASSERT_NE(expected, Picture(256, 300, test::Black));
  QV::ImageStore::PruneAllTextureReferences();

  Character& second = SameFaceAs(first);
  EXPECT_FALSE(second.WillApplyBeSlow());
  // Clears whatever the setup marked, so the check below reflects Apply alone.
  second.SetModified(false);
  second.Apply();
  EXPECT_FALSE(second.IsModified()) << "Only a new orientation fit modifies a head";
  EXPECT_EQ(DrawTalking(second), expected);
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(FitCache, ANewHeadKeepsItsOneFileThroughItsFirstSave) {
  Character& head = FittedCharacter();
  ASSERT_THAT(CacheFiles(), SizeIs(1));
  head.SetModified();
  Bytes file;
  head.Save(file, true);
  EXPECT_THAT(CacheFiles(), SizeIs(1));
  EXPECT_FALSE(SameFaceAs(head).WillApplyBeSlow());
}

TEST_F(FitCache, EveryInputIsPartOfTheKey) {
  const Character& first = FittedCharacter();
  Character& moved = SameFaceAs(first);
  // Each case starts from the same face and changes one input, so a miss can be put down to that
  // input.
  moved.Landmarks[30].x += 0.001f;
  EXPECT_TRUE(moved.WillApplyBeSlow());

  Character& tuned = SameFaceAs(first);
  tuned.AdjustLightParams(0.1f, 0);
  EXPECT_TRUE(tuned.WillApplyBeSlow());

  Character& otherPhoto = CharacterOnPortrait(1);
  otherPhoto.Landmarks = first.Landmarks;
  otherPhoto.LandmarksSetManually();
  EXPECT_TRUE(otherPhoto.WillApplyBeSlow());

  ++Tuner::Data.SceneThumbHeight;
  EXPECT_TRUE(SameFaceAs(first).WillApplyBeSlow());
  // The head fitted before the change still has nothing slow to do, while a new head with the same
  // face misses.
  EXPECT_FALSE(first.WillApplyBeSlow());
}

TEST_F(FitCache, ADamagedFileIsReplaced) {
  const Character& first = FittedCharacter();
  const Path file = CacheFiles().at(0);
  const Bytes sound = ReadFile(file).value();
  Bytes flipped = sound;
  // Keeps the length intact, so this damage shows only in the content, unlike the empty and cut
  // files tried beside it.
  flipped[flipped.size() - 100] ^= 1;

  for (const Bytes& damaged : {Bytes(), Bytes(sound.begin(), sound.begin() + 30),
                               Bytes(sound.begin(), sound.end() - 1), flipped}) {
    ReplaceFile(file, damaged);
    Character& head = SameFaceAs(first);
    head.Apply();
    EXPECT_TRUE(head.IsReady());
    // Byte equality also requires that fitting the same face again writes identical data. The size
    // tells which damaged variant failed.
    EXPECT_TRUE(ReadFile(file) == sound) << damaged.size();
  }
}

TEST_F(FitCache, IsPrunedBeforeAWrite) {
  for (int i = 0; i < 40; ++i) {
    ReplaceFile(QV::Storage::GetFilePath(QV::Storage::Folder::CharacterInt, std::to_string(i)), {});
  }
  FittedCharacter();
  // The oldest go, and the new fit joins those kept.
  EXPECT_THAT(CacheFiles(), SizeIs(Character::MaxIntermediateFiles + 1));
}

using Wireframe = CharacterFit;

TEST_F(Wireframe, ThickensIntoTheSurfaceAndLeavesNoTrace) {
  Character& head = FittedCharacter();
  head.SetNeutralAndApply();
  const Picture plain = Draw(head);
  const auto& shroud = head.ShroudObject->Owner().Require<render::MeshRenderer>();
  // Until the shroud comes back the head stands on black, and the lines are what is not black.
  const auto lit = [&](float lineBlend, int side) {
    // Multiplying before dividing keeps the integer arithmetic right: 1080 gives 1920, whereas 16
    // / 9 on its own would be 1.
    head.SetWireframe(true, lineBlend, side, side * 16 / 9);
    EXPECT_FALSE(shroud.IsEnabled()) << lineBlend;
    const Picture drawn = Draw(head);
    // Yields the lit share of the picture. A pixel of (8, 8, 8) sums to 24 and still counts as
    // black.
    return std::ranges::count_if(drawn.pixels,
                                 [](Rgba8 pixel) { return pixel.r + pixel.g + pixel.b > 24; }) /
           static_cast<float>(drawn.pixels.size());
  };

  const float thin = lit(0, 1080);
  // Redraws the thin lines that the call above left set, so it must run before the next one
  // changes them.
  EXPECT_LT(test::Psnr(Draw(head), plain), 25);
  const float wider = lit(0.25f, 1080);
  EXPECT_GT(wider, thin * 1.2f);
  EXPECT_GT(lit(0.75f, 1080), wider);
  EXPECT_LT(lit(0.25f, 270), wider) << "Lines for a smaller picture are thinner";

  head.SetWireframe(true, 1, 1080, 1920);
  EXPECT_TRUE(shroud.IsEnabled());
  EXPECT_GT(test::Psnr(Draw(head), plain), 40) << "The surface between the lines is filled";

  head.SetWireframe(false, 1, 1080, 1920);
  EXPECT_EQ(Draw(head), plain);
}

TEST_F(Wireframe, ABlinkLastsThirtySlowFramesUnlessAPerformanceIsRecorded) {
  Character& head = FittedCharacter();
  const auto& wires = head.HeadWiresObject->Require<render::MeshRenderer>();
  // Counts the frames that still had a wire mesh. If the mesh is gone after the first step the
  // result is 0, as expected during a recording.
  const auto framesOfBlink = [&] {
    head.BlinkWireframe();
    for (int frames = 0;; ++frames) {
      world.Step(0.1f);
      head.SetWireframe(false, 1, 540, 960);
      if (!wires.mesh) return frames;
    }
  };
  EXPECT_NEAR(framesOfBlink(), 30, 1);
  HeadHooks::Current().isRecordingPerformance = [] { return true; };
  EXPECT_EQ(framesOfBlink(), 0);
}

TEST_F(Wireframe, ThePreviewFollowsAFaceAndFadesWhenItIsLost) {
  const FaceLandmarks face = FittedCharacter().Landmarks;
  std::vector<Vec2> pixels;
  // Converts to pixels with rows counted from the top: (0.25, 0.75) becomes (128, 150).
  for (const Vec2& point : face) pixels.emplace_back(point.x * 512, (1 - point.y) * 600);
  const auto frame = std::make_shared<render::Texture>(test::LoadPortrait());
  Character& head = NewCharacter();
  head.InitFacetrackPreview();
  const auto& renderer = head.Owner().Require<render::MeshRenderer>();
  const auto dotsAfter = [&](int frames, std::span<const Vec2> landmarks) {
    for (int i = 0; i < frames; ++i) {
      world.Step(0.1f);
      head.UpdateFacetrackPreview(landmarks, 512, 600, false, frame);
    }
    return renderer.materials[0]->GetFloat("_WireDot");
  };

  // One frame with a face is not enough to show the preview; three more, four in all, are.
  dotsAfter(1, pixels);
  EXPECT_FALSE(renderer.IsEnabled());
  EXPECT_GT(dotsAfter(3, pixels), 1);
  EXPECT_TRUE(renderer.IsEnabled());
  EXPECT_THAT(Seen(head, 36), IsNear(face[36], 0.001f));
  // The texture coordinate is mirrored while the mesh position is not: a landmark at x 0.3 samples
  // the frame at 0.7.
  EXPECT_THAT(head.GetDeformProjUncroppedUVs()[headset.LandmarkToEngineVert(36)],
              IsNear(Vec2(1 - face[36].x, face[36].y), 0.001f));
  EXPECT_NE(Draw(head), Picture(256, 300, test::Black));

  // An empty span stands for a lost face. Five steps of 0.1 make half a second, by which time the
  // value must be 0.5.
  EXPECT_NEAR(dotsAfter(5, {}), 0.5f, 1e-4f);
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(CharacterFit, TexturesAreSwappedForAThumbnailAndFreedAtTheEnd) {
  Character& head = FittedCharacter();
  // Returns a weak pointer so that the test itself does not keep the textures alive, which would
  // defeat the expiry check at the end.
  const auto shown = [](const engine::Component& part) -> std::weak_ptr<render::Sampled> {
    return part.Owner().Require<render::MeshRenderer>().materials.at(0)->MainTexture();
  };
  const auto albedo = shown(head), photo = shown(*head.ShroudObject);
  std::vector<render::TexturePtr> originals;
  // The callback gets each texture by reference, keeps the old one and puts white in its place.
  // The order matters below: the shroud's photo comes first, then the head's albedo.
  head.DownsampleTextures([&](render::TexturePtr& texture) {
    originals.push_back(std::exchange(texture, render::Texture::White()));
  });
  EXPECT_THAT(originals, ElementsAre(photo.lock(), albedo.lock()));
  EXPECT_EQ(shown(head).lock(), render::Texture::White());
  EXPECT_EQ(shown(*head.ShroudObject).lock(), render::Texture::White());

  // These are owning pointers, so they must go before the expiry check can succeed.
  originals.clear();
  head.DestroyResources();
  EXPECT_TRUE(albedo.expired() && photo.expired());
  // Posing must still return normally once the resources are gone; there is no value to check.
  Pose(head, "mouth_wide_open");
}

}  // namespace

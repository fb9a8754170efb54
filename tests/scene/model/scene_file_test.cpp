/*
 * Saves scenes to files and undo slots, loads them back and checks what survives, what is refused
 * and what is left on disk. Most loading tests take a valid record from the current scene through
 * an undo slot, alter it, write it with its heads to a file posing as somebody else's scene, and
 * load that into the same scene. The fixture's scene therefore serves both as the source of the
 * record and as the state a refused load must leave alone. Files are kept in storage folders that
 * the tests also inspect and tamper with directly.
 */
#include "core/checksum.h"
#include "core/storage.h"
#include "core/stored_file.h"
#include "head/character_store.h"
#include "platform/media/picture_codec.h"
#include "scene/encode/video_tile.h"
#include "scene/model/scene_hooks.h"
#include "tests/support/stage_fixture.h"

namespace {

namespace Storage = QV::Storage;
using test::IsNear;
using testing::ElementsAre;

// Records hold landmarks as one flat list, x then y for each point and face after face.
constexpr int FloatsPerFace = 2 * Character::LandmarkCount;

class SceneFile : public test::StageFixture {
 protected:
  // Three frames keep the animated thumbnail cheap, as each full save makes one.
  SceneFile() { scene.AnimThumbMaxFrames = 3; }

  /// A scene without faces, which is quick to make.
  void CreatePlain(int width = 200, int height = 100) {
    const auto png = std::make_shared<const Bytes>(media::EncodePng(test::Lopsided(width, height)));
    // ASSERT leaves just this helper, not the calling test, which goes on with whatever the scene
    // holds.
    ASSERT_TRUE(scene.CreateFromImageBytes(png, true, {}));
  }

  // Gives a valid record of the current scene for a test to alter. It overwrites undo slot 0, and
  // value() throws if the slot cannot be read back.
  HeadSceneStore Record() {
    scene.SaveUndo(0);
    return HeadScene::LoadHeadSceneStore(HeadScene::GetSceneUndoPath(0)).value();
  }

  /// A head without a photo, known by its RotOffset.x.
  static Bytes Head(float mark) {
    return Storage::SaveToBytes(CharacterStore{.rotOffset = {mark, 0, 0}}, Storage::Flags::Default);
  }

  // Packs any text the way a real record is packed, so that loading gets past the unpacking and
  // fails, if at all, on the JSON.
  static Bytes Raw(std::string_view json) {
    Bytes record;
    Storage::SaveStreamBytes(AsBytes(json), record, Storage::Flags::Default);
    return record;
  }

  // Writes the record with the heads appended in order. The caller sets nChars to match; the
  // function does not adjust it.
  bool Load(const HeadSceneStore& record, const std::vector<Bytes>& heads = {},
            bool dataOnly = false) {
    Bytes file = Storage::SaveToBytes(record, Storage::Flags::CompressedBest);
    for (const Bytes& head : heads) file.insert(file.end(), head.begin(), head.end());
    ReplaceFile(download, file);
    return scene.Load(download, false, false, dataOnly);
  }

  // Lists the head index of each face in order, with -1 for a face without a head.
  std::vector<int> Links() {
    std::vector<int> links;
    links.reserve(scene.GetDetectedFaceCount());
    for (int i = 0; i < scene.GetDetectedFaceCount(); ++i) {
      links.push_back(scene.GetDetectedFace(i).charPos);
    }
    return links;
  }

  // The file's stem matters: a scene loaded from here takes "theirs" as its guid.
  const Path download = Storage::GetFilePath(Storage::Folder::SceneCache, "theirs.wsc");
};

TEST_F(SceneFile, KeepsEverythingAboutAScene) {
  SceneHooks::Current().identityId = [] { return "region:me"; };
  CreatePlain();
  const TextObjectStore caption{.text = "Grüße", .position = {0.2f, 0.3f}, .times = {1, 2}};
  scene.CreateText(caption);
  scene.SetShareTag1("cats");
  scene.SetMashup("region:other", "abc");
  scene.SetAnimationLoopLength(2.5f);
  scene.SetLoopFrequency(24);
  scene.DisableAnimThumb = true;
  stage.Clock().time = 3.25f;
  scene.Save();
  EXPECT_FALSE(scene.IsModified());
  // Saving also makes an animated thumbnail over the scene's loop of 2.5 seconds, yet the clock
  // must keep its own time and loop length.
  EXPECT_EQ(stage.Clock().time, 3.25f);
  EXPECT_EQ(stage.Clock().loopLength, 4);

  HeadScene& copy = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
  // A different identity at loading time, so the creator checked below can have come from the file
  // alone.
  SceneHooks::Current().identityId = [] { return "region:visitor"; };
  ASSERT_TRUE(copy.Load(scene.GetScenePath(), true, false, false));
  EXPECT_TRUE(copy.CanEdit() && copy.DisableAnimThumb && !copy.IsModified());
  EXPECT_EQ(copy.GetGuid(), scene.GetGuid());
  EXPECT_EQ(copy.GetCreator(), "region:me");
  EXPECT_EQ(copy.GetMashup().userId, "region:other");
  EXPECT_EQ(copy.GetShareTag1(), "cats");
  // A tag that was not set comes back as absent, not as an empty string.
  EXPECT_EQ(copy.GetShareTag2(), std::nullopt);
  // 2.5 seconds at 24 samples a second; had the rate been lost, 30 a second would give 75.
  EXPECT_EQ(copy.GetLoopLength(), 60);
  EXPECT_THAT(copy.GetTexts(), ElementsAre(caption));
  EXPECT_EQ(copy.GetTextureSize(), Vec2(200, 100));

  const Picture still = media::LoadPicture(scene.GetSceneThumbPath()).value();
  // The photo is twice as wide as high, and so is its thumbnail.
  EXPECT_EQ(still.Size(), IVec2(512, 256));
  EXPECT_EQ(still.Size(), IVec2(copy.GetThumbX(), copy.GetThumbY()));
  EXPECT_THAT(still, test::IsLopsided(12));
  QV::VideoTile tile;
  ASSERT_TRUE(tile.Load(scene.GetSceneAnimThumbPath()));
  // Frames count from 0, so this is the last of the three.
  tile.SetFrame(2, false);
  EXPECT_EQ(tile.GetPixels32().Size(), IVec2(copy.GetAnimThumbX(), 144));
  EXPECT_THAT(tile.GetPixels32(), test::IsLopsided(12));
  EXPECT_FLOAT_EQ(copy.GetAnimThumbDt(), 2.5f / 3);

  const Bytes file = ReadFile(scene.GetScenePath()).value();
  const Bytes json = Storage::LoadBytesBytes(file).value();
  // Pins the order of the leading fields as well as their names: moving a member of the record to
  // the front would fail here.
  EXPECT_THAT(std::string(AsText(json)),
              testing::StartsWith(R"({"thumbX":512,"thumbY":256,"animThumbFormat":"VT",)"));
}

TEST_F(SceneFile, IsWrittenOnlyWhenItDiffersFromTheScene) {
  CreatePlain();
  const std::string guid = scene.GetGuid();
  scene.Save();
  // The missing thumbnail is the probe: if the second save wrote anything, it would be back.
  Storage::Delete(scene.GetSceneThumbPath());
  scene.Save();
  EXPECT_FALSE(exists(scene.GetSceneThumbPath()));

  scene.SaveUndo(12);
  EXPECT_FALSE(scene.CanEdit());
  // Changes the guid, so that finding the old one afterwards proves it came from the undo slot.
  scene.NewGuid();
  ASSERT_TRUE(scene.LoadUndo(12));
  EXPECT_EQ(scene.GetGuid(), guid);
  scene.Save();
  // A scene restored from undo counts as differing from its file, so this save does write.
  EXPECT_TRUE(exists(scene.GetSceneThumbPath()));

  HeadScene::DeleteUndo(12);
  EXPECT_FALSE(HeadScene::CheckUndoExists(12));
  HeadScene::DeleteLocalSceneAndThumb(guid);
  EXPECT_THAT(Storage::GetFileNameList(Storage::Folder::Scenes), testing::IsEmpty());
  EXPECT_THAT(Storage::GetFileNameList(Storage::Folder::SceneThumbs), testing::IsEmpty());
}

TEST_F(SceneFile, AFailedSaveKeepsTheOldFileAndIsTriedAgain) {
  CreatePlain();
  scene.Save();
  const auto old = ReadFile(scene.GetScenePath());

  scene.SetShareTag1("new");
  const Path obstacle = QV::ImageStore::GetImagePath(scene.GetBGImageChecksum());
  remove(obstacle);
  // A directory stands where the photo's file belongs. It is not empty, so a plain remove cannot
  // clear it either.
  create_directories(obstacle / "in the way");
  EXPECT_THROW(scene.Save(), std::system_error);
  // The photo could not be stored, so the scene file must not have been replaced by one that
  // refers to it.
  EXPECT_EQ(ReadFile(scene.GetScenePath()), old);

  remove_all(obstacle);
  scene.SetAnimationLoopLength(5000);
  // The length is refused while saving, before the good file is touched.
  EXPECT_THROW(scene.Save(), std::runtime_error) << "It could never be loaded";
  EXPECT_EQ(ReadFile(scene.GetScenePath()), old);

  scene.SetAnimationLoopLength(4);
  scene.Save();
  // The tag set before both failures arrives, so neither of them made the scene pass for saved.
  EXPECT_EQ(HeadScene::LoadHeadSceneStore(scene.GetScenePath())->shareTag1, "new");
}

TEST_F(SceneFile, AnUnsoundOneLeavesTheSceneAsItIs) {
  CreatePlain();
  HeadSceneStore sound = Record();
  // One head and two faces, the first linked to it and the second without one, which leaves room
  // for each kind of bad link below.
  sound.nChars = 1;
  sound.detectedFaceCharPos = {0, -1};
  sound.detectedFaceLandmarks.assign(2 * FloatsPerFace, 0.5f);

  // The faults are plain function pointers, so these lambdas cannot capture anything.
  const std::pair<const char*, void (*)(HeadSceneStore&)> faults[] = {
      {"photo as a path", [](auto& r) { r.bgImageChecksum = "../../secret"; }},
      {"missing photo", [](auto& r) { r.bgImageChecksum.assign(32, 'a'); }},
      {"guid as a path", [](auto& r) { r.guid = "../x"; }},
      {"creator as a path", [](auto& r) { r.creatorUser = "/etc"; }},
      {"mashup as a path", [](auto& r) { r.mashupSceneId = ".."; }},
      {"id too long for a file", [](auto& r) { r.mashupSceneId = std::string(255, 'a'); }},
      {"endless tag", [](auto& r) { r.shareTag2 = std::string(100'000, 'a'); }},
      {"endless caption", [](auto& r) { r.textObjects = {{.text = std::string(100'000, 'a')}}; }},
      {"hours at a low rate", [](auto& r) { r.loopFrequencyHz = 1, r.loopLengthSeconds = 30'000; }},
      {"sliver of a photo",
       [](auto& r) {
         // The picture is stored under its true checksum, so its shape is the one thing left to
         // object to.
         const auto jpeg = std::make_shared<const Bytes>(media::EncodeJpeg(Picture(2000, 2), 75));
         r.bgImageChecksum = Storage::ChecksumBytes(*jpeg);
         QV::ImageStore::AddImage(jpeg);
       }},
      {"no rate", [](auto& r) { r.loopFrequencyHz = 0; }},
      {"no length", [](auto& r) { r.loopLengthSeconds = 0; }},
      {"endless", [](auto& r) { r.loopLengthSeconds = 1e30f; }},
      {"countless heads", [](auto& r) { r.nChars = 2'000'000'000; }},
      {"link past the heads",
       [](auto& r) {
         // With one head, 0 is the sole valid index, so 1 is just past the end.
         r.detectedFaceCharPos = {1, -1};
       }},
      {"negative link",
       [](auto& r) {
         // Of the negative values, -1 alone means no head.
         r.detectedFaceCharPos = {-2, -1};
       }},
      {"one head twice",
       [](auto& r) {
         r.detectedFaceCharPos = {0, 0};
       }},
      {"far landmark", [](auto& r) { r.detectedFaceLandmarks[7] = 1e20f; }},
      {"huge thumbnail", [](auto& r) { r.thumbX = 1'000'000; }},
      {"huge caption",
       [](auto& r) {
         r.textObjects = {{.size = {1e30f, 1}}};
       }},
  };
  const std::string guid = scene.GetGuid();
  for (const auto& [name, spoil] : faults) {
    // Starts from a fresh copy each time, so that no fault hides behind an earlier one.
    HeadSceneStore record = sound;
    spoil(record);
    EXPECT_FALSE(Load(record, {Head(0)})) << name;
  }
  // In turn an empty file, text that was never packed, JSON that breaks off, and sound JSON of the
  // wrong kind.
  for (const Bytes& file : {Bytes(), ToBytes("no scene"), Raw("{\"nChars\":"), Raw("[1]")}) {
    ReplaceFile(download, file);
    EXPECT_FALSE(scene.Load(download, true, false, false));
    EXPECT_FALSE(HeadScene::LoadThumbDims(download));
  }
  EXPECT_FALSE(scene.LoadUndo(5));
  allowedFailures =
      testing::Contains(testing::HasSubstr("Tried to load scene path that didn't exist"));
  EXPECT_EQ(scene.GetGuid(), guid);
  EXPECT_EQ(scene.GetTextureSize(), Vec2(200, 100));

  // The unaltered record loads, which proves that each refusal above was due to its fault and not
  // to the record they share.
  EXPECT_TRUE(Load(sound, {Head(0)}));
  EXPECT_EQ(scene.GetGuid(), "theirs");
}

TEST_F(SceneFile, FacesKeepTheirHeadsWhenOthersCannotBeRead) {
  CreatePlain();
  HeadSceneStore record = Record();
  record.nChars = 4;
  record.detectedFaceCharPos = {3, 2, 1, 0};
  record.detectedFaceLandmarks.assign(4 * FloatsPerFace, 0.5f);

  ASSERT_TRUE(Load(record, {Raw("{"), Head(1), Raw("null"), Head(3)}));
  // Heads 0 and 2 are unreadable, so heads 1 and 3 move up to 0 and 1. Links 3, 2, 1, 0 thus
  // become 1, none, 0, none.
  EXPECT_THAT(Links(), ElementsAre(1, -1, 0, -1));
  ASSERT_EQ(scene.GetCharCount(), 2);
  EXPECT_EQ(scene.GetChar(1).RotOffset.x, 3);
}

TEST_F(SceneFile, OfAnOlderVersionIsBroughtUpToDate) {
  CreatePlain();
  HeadSceneStore record = Record();
  // In this version texts are measured differently across. For a photo twice as wide as high, x
  // positions grow by 2 and widths by the square root of 2, while vertical values stay.
  record.textVersion = 1;
  record.textObjects = {{.position = {0.2f, 0.3f}, .size = {0.5f, 0.1f}}};
  std::vector<Vec2> face = QV::FaceLayout::ReferenceFace();
  for (Vec2& point : face) point /= 400;
  record.detectedFaceCharPos = {-1};
  // Stores the first 109 points alone, as the older layout did. The rest must be worked out on
  // loading, and index 109 is the first of those.
  for (const Vec2& point : std::span(face).first(109)) {
    record.detectedFaceLandmarks.insert(record.detectedFaceLandmarks.end(), {point.x, point.y});
  }

  ASSERT_TRUE(Load(record));
  EXPECT_THAT(scene.GetTexts()[0].position, IsNear(Vec2(0.4f, 0.3f), 1e-5f));
  EXPECT_THAT(scene.GetTexts()[0].size, IsNear(Vec2(0.5f * std::sqrt(2.0f), 0.1f), 1e-5f));
  for (const int generated : {109, 112, 152}) {
    EXPECT_THAT(scene.GetDetectedFace(0).landmarks[generated], IsNear(face[generated], 1e-4f));
  }
}

TEST_F(SceneFile, WithLandmarksOfNoKnownLayoutHasItsFacesFoundAgain) {
  ASSERT_TRUE(scene.CreateFromImageFile(test::Portraits()[0], true));
  const Vec2 nose = scene.GetDetectedFace(0).landmarks[QV::Facetrack::NoseTip];
  HeadSceneStore record = Record();
  record.nChars = 1;
  record.detectedFaceCharPos = {-1, 0};
  // Three floats cannot hold two faces in any layout, which forces a new search of the photo.
  record.detectedFaceLandmarks.assign(3, 0.5f);

  ASSERT_TRUE(Load(record, {Head(0)}));
  // The search finds one face and the record has one head, so they are paired although the
  // recorded link belonged to the second face.
  EXPECT_THAT(Links(), ElementsAre(0));
  EXPECT_THAT(scene.GetChar(0).Landmarks[QV::Facetrack::NoseTip], IsNear(nose, 0.01f));

  // Two heads for one found face cannot be paired with certainty, so the heads are dropped and the
  // face stays without one.
  record.nChars = 2;
  ASSERT_TRUE(Load(record, {Head(0), Head(1)}));
  EXPECT_THAT(Links(), ElementsAre(-1));
  EXPECT_EQ(scene.GetCharCount(), 0);

  // Loading data alone brings no photo to search, so the links stay as recorded and both heads are
  // kept.
  ASSERT_TRUE(Load(record, {Head(0), Head(1)}, true));
  EXPECT_THAT(Links(), ElementsAre(-1, 0));
  EXPECT_EQ(scene.GetImageTexture(), nullptr);
}

TEST_F(SceneFile, IsCheckedForBadWordsInTagsAndCaptions) {
  SceneHooks::Current().profanityCheck = [](const std::string& text) { return text == "darn"; };
  scene.CreateText({.text = "fine"});
  EXPECT_FALSE(scene.CheckSceneForProfanity());
  scene.SetShareTag2("darn");
  EXPECT_TRUE(scene.CheckSceneForProfanity());
  // Clears the bad tag, so that the caption alone must raise the next alarm.
  scene.SetShareTag2(std::nullopt);
  scene.CreateText({.text = "darn"});
  EXPECT_TRUE(scene.CheckSceneForProfanity());
}

TEST_F(SceneFile, KeepsItsPhotoFromBeingCleanedUp) {
  CreatePlain();
  // The scene itself is never saved here, so its photo is kept by undo records alone.
  scene.SaveUndo(1);
  const auto store = [](const std::string& checksum) {
    // The content is no picture at all; the cleanup has to decide by the file's name.
    ReplaceFile(QV::ImageStore::GetImagePath(checksum), AsBytes("photo"));
    return QV::ImageStore::GetImagePath(checksum);
  };
  HeadSceneStore record = Record();
  record.bgImageChecksum.assign(32, 'a');
  Storage::SaveFile(record, download, Storage::Flags::Default);
  // A file named after a referenced checksum with a suffix belongs to that photo and must stay
  // with it.
  const Path copy = store(record.bgImageChecksum + "-rc");
  const Path orphan = store(std::string(32, 'b'));

  // What a damaged scene refers to cannot be known, so the cleanup must delete nothing, not even
  // the orphan.
  ReplaceFile(HeadScene::GetScenePath("damaged"), Raw("{"));
  HeadScene::DeleteUnreferencedImages();
  EXPECT_TRUE(exists(orphan));

  // In the cache folder the same damaged file no longer holds up the cleanup, while the readable
  // record there still protects its photo's copy.
  rename(HeadScene::GetScenePath("damaged"), download.parent_path() / "damaged.wsc");
  HeadScene::DeleteUnreferencedImages();
  EXPECT_FALSE(exists(orphan));
  EXPECT_TRUE(exists(copy));
  EXPECT_TRUE(exists(QV::ImageStore::GetImagePath(scene.GetBGImageChecksum())));
}

}  // namespace

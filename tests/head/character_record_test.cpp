/*
 * Saves heads to bytes, loads them into new characters and checks what comes back, then does the
 * same with records forged by hand. The forged path starts from a CharacterStore, which FileOf
 * serialises and Loaded reads into a fresh head, so a test can set a single field and look at its
 * effect on the loaded character. Sound values must survive, while unusable ones must give way to
 * defaults without failing the load. The last tests call ReadPose and ReadTuning directly on a
 * record, with no head involved.
 */
#include "core/flatten.h"
#include "core/storage.h"
#include "core/stored_file.h"
#include "head/character_store.h"
#include "tests/support/head_fixture.h"
#include "tests/support/matchers.h"

using test::IsNear;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;

namespace Storage = QV::Storage;

namespace {

class CharacterRecord : public test::HeadFixture {
 protected:
  static Bytes Saved(Character& head) {
    Bytes file;
    head.Save(file, false);
    return file;
  }

  // Fails the test when the load is refused but still returns the head. An ASSERT could not be
  // used here, because it returns nothing and so needs a void function.
  static Character& Loaded(const Bytes& file, bool thumbnailMode = false, bool dataOnly = false) {
    Character& head = NewCharacter();
    Storage::InputStream stream(file);
    EXPECT_TRUE(head.Load(stream, thumbnailMode, dataOnly));
    return head;
  }

  static Bytes FileOf(const CharacterStore& record) {
    return Storage::SaveToBytes(record, Storage::Flags::Default);
  }

  // The count is in floats, two to a point, so 306 makes 153 points. The resize cuts the reference
  // face or pads it with zeros, and landmarksValid is raised either way, so a refusal can only
  // come from the count.
  static CharacterStore WithLandmarks(std::size_t floatCount) {
    CharacterStore record;
    record.landmarks = Storage::Vector2sToFloats(QV::FaceLayout::ReferenceFace());
    for (float& value : record.landmarks) value /= 400;
    record.landmarks.resize(floatCount);
    record.landmarksValid = true;
    return record;
  }

  int Handle(std::string_view name) {
    return headset.GetTableControls().GetControlHandleIndex(name);
  }
};

TEST_F(CharacterRecord, AHeadComesBackAsItWasSavedAndFindsItsFit) {
  Character& head = FittedCharacter();
  head.CreateAnimControlTracks(3, false);
  // Samples are stored as bytes between the channel's lowest and highest value. For x from -1 to
  // 1, the middle 0 falls at 127.5 and is stored as 128, which reads back as -1 + 2 * 128 / 255 =
  // 1/255. The ends are exact, and so is the constant y.
  head.GetControlTracks()[Handle("Jaw")].animTrack = {{-1, 0.3f}, {0, 0.3f}, {1, 0.3f}};
  head.AdjustLightParams(0.1f, -0.2f);
  head.RotOffset = {1, 2, 3};
  const Bytes file = Saved(head);
  EXPECT_FALSE(head.IsModified());
  QV::ImageStore::PruneAllTextureReferences();

  Character& copy = Loaded(file);
  EXPECT_EQ(copy.GetImageChecksum(), head.GetImageChecksum());
  EXPECT_EQ(copy.Landmarks, head.Landmarks);
  EXPECT_EQ(copy.GetAdvancedTuning(), head.GetAdvancedTuning());
  EXPECT_EQ(copy.RotOffset, head.RotOffset);
  EXPECT_THAT(copy.GetControlTracks()[Handle("Jaw")].animTrack,
              ElementsAre(Vec2(-1, 0.3f), IsNear(Vec2(1.0f / 255, 0.3f)), Vec2(1, 0.3f)));
  // Asked before Apply, because it tells whether the fit made for the first head is found again or
  // has to be worked out anew.
  EXPECT_FALSE(copy.WillApplyBeSlow());

  copy.Apply();
  EXPECT_TRUE(copy.IsReady());
  EXPECT_EQ(copy.HeadToScene(), head.HeadToScene());
  EXPECT_FALSE(copy.IsModified());
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(CharacterRecord, WithoutARecordTheHeadStaysAsItWas) {
  Character& head = CharacterOnPortrait();
  const Bytes noise(40, 7);
  Storage::InputStream stream(noise);
  EXPECT_FALSE(head.Load(stream, false, false));
  EXPECT_NE(head.GetImageChecksum(), "");
}

// The id of a photo that cannot be found is logged yet kept, so saving the head again does not
// lose the link. Thumbnail mode looks for the same id with "-t" added, data-only mode leaves the
// id empty, and an id that is really a path is dropped.
TEST_F(CharacterRecord, AMissingPhotoKeepsItsLinkAndAForgedOneDoesNot) {
  CharacterStore record;
  record.imgChecksum = std::string(32, 'a');
  const Bytes savedAgain = Saved(Loaded(FileOf(record)));
  Storage::InputStream stream(savedAgain);
  EXPECT_EQ(Character::LoadImageId(stream), record.imgChecksum);
  EXPECT_THAT(log.Failures(),
              testing::Contains("Character SetImage couldn't find image " + record.imgChecksum));

  EXPECT_EQ(Loaded(FileOf(record), true).GetImageChecksum(), record.imgChecksum + "-t");
  EXPECT_EQ(Loaded(FileOf(record), false, true).GetImageChecksum(), "");
  record.imgChecksum = "../../secret";
  EXPECT_EQ(Loaded(FileOf(record)).GetImageChecksum(), "");
}

TEST_F(CharacterRecord, EarlierLandmarkLayoutsAreCompletedAndOthersRefused) {
  // Copied from a full set of 153 points. The shorter layouts lack the last point, so comparing it
  // shows that the missing points were worked out and not left at zero.
  const FaceLandmarks whole = Loaded(FileOf(WithLandmarks(2 * 153))).Landmarks;
  for (const int points : {109, 113, 145}) {
    const Character& head = Loaded(FileOf(WithLandmarks(2 * points)));
    EXPECT_TRUE(head.LandmarksAreValid());
    EXPECT_THAT(head.Landmarks.back(), IsNear(whole.back()));
  }
  // No points, 68 points, half a point too many and one point too many. Each clears the valid flag
  // and zeroes all points, though the record claims that they are valid.
  for (const int floats : {0, 2 * 68, 2 * 153 + 1, 2 * 154}) {
    const Character& head = Loaded(FileOf(WithLandmarks(floats)));
    EXPECT_FALSE(head.LandmarksAreValid()) << floats;
    EXPECT_THAT(head.Landmarks, Each(Vec2(0)));
  }
}

TEST_F(CharacterRecord, UnsoundTracksStandStill) {
  // A channel is its lowest value, its highest value and the bytes between them, so this one reads
  // as 0 and then 1.
  const AnimChannelStore sound{0, 1, {0, 255}};
  CharacterStore record;
  // The unknown name is passed over without harm to the others. Jaw has two x samples but one y
  // sample, and the range of UpperLip, 6e38, is more than a float can hold. Both keep their two
  // samples, at zero, while Tongue plays.
  record.animTracks = {{"NoSuchHandle", sound, sound},
                       {"Jaw", sound, {0, 1, {255}}},
                       {"UpperLip", sound, {-3e38f, 3e38f, {0, 255}}},
                       {"Tongue", sound, sound}};
  const ControlTracks tracks = Loaded(FileOf(record)).GetControlTracks();
  EXPECT_THAT(tracks[Handle("Jaw")].animTrack, ElementsAre(Vec2(0), Vec2(0)));
  EXPECT_THAT(tracks[Handle("UpperLip")].animTrack, ElementsAre(Vec2(0), Vec2(0)));
  EXPECT_THAT(tracks[Handle("Tongue")].animTrack, ElementsAre(Vec2(0), Vec2(1)));

  // Only the x channel of the first entry changes, yet with no samples or a million of them every
  // track comes back unnamed with 120 zero samples, Tongue included.
  for (const std::size_t length : {0, 1'000'000}) {
    record.animTracks.front().x.data.resize(length);
    EXPECT_THAT(Loaded(FileOf(record)).GetControlTracks(),
                Each(ControlTrack{"", std::vector<Vec2>(120)}));
  }
}

TEST_F(CharacterRecord, AbsurdNumbersCanBeFittedAndPosed) {
  const auto sound = Storage::LoadFromBytes<CharacterStore>(Saved(FittedCharacter())).value();
  // Each forgery starts from a sound record and spoils one aspect of it. Landmark indices count
  // floats: 72 is the x of point 36, so filling 24 floats puts points 36 to 47 in one place, and 2
  // * 62 + 1 is the y of point 62.
  const std::vector<std::function<void(CharacterStore&)>> forgeries{
      [](CharacterStore& record) { std::ranges::fill(record.landmarks, 0.5f); },
      [](CharacterStore& record) { std::ranges::reverse(record.landmarks); },
      [](CharacterStore& record) { std::fill_n(record.landmarks.begin() + 72, 24, 0.5f); },
      [](CharacterStore& record) { record.landmarks[2 * 36] = 1e30f; },
      [](CharacterStore& record) { record.landmarks[2 * 36] = record.landmarks[2 * 62 + 1] = 99; },
      [](CharacterStore& record) {
        for (float& value : record.landmarks) value += 50;
      },
      [](CharacterStore& record) {
        record.scaleToImage = {1e-30f, 1e30f, 1};
      },
      [](CharacterStore& record) { record.cameraDist = 1e-3f; },
      [](CharacterStore& record) { record.adv->SmoothPasses = INT_MAX; },
      [](CharacterStore& record) { record.adv->SpecLumPercentile = -1e30f; },
      [](CharacterStore& record) { record.adv->SpecLumPercentile = record.adv->ShSharpen = 1e30f; },
      [](CharacterStore& record) {
        // Close to the largest float, about 3.4e38, so that even doubling either value gives
        // infinity.
        record.adv->MouthYOffset = record.adv->MouthFixedScale = 3e38f;
      },
  };
  for (const auto& forge : forgeries) {
    for (const bool keepsPose : {true, false}) {
      CharacterStore record = sound;
      record.cameraParamsValid = keepsPose;
      forge(record);
      // Emptied before every load, so that nothing an earlier round stored there can take the
      // place of fitting this record.
      QV::Storage::DeleteAllFiles(Storage::Folder::CharacterInt);
      Character& head = Loaded(FileOf(record));
      head.Apply();
      head.SetNeutralAndApply();
      EXPECT_TRUE(head.IsReady());
    }
  }
}

// A raised cameraParamsValid is not enough. With the default scaleToImage the pose is refused,
// with 0.1 it is taken, and under version 3 the same numbers are refused again.
TEST(CharacterStore, OnlyACurrentAndUsablePoseIsTaken) {
  CharacterStore record;
  record.cameraParamsValid = true;
  record.cameraParamsVersion = 4;
  record.cameraDist = 2;
  EXPECT_FALSE(record.ReadPose());
  record.scaleToImage = Vec3(0.1f);
  EXPECT_TRUE(record.ReadPose());
  record.cameraParamsVersion = 3;
  EXPECT_FALSE(record.ReadPose());
}

TEST(CharacterStore, TuningOfEarlierVersionsLosesWhatChangedItsMeaning) {
  // For each version, which of the four tuned parameters below survive.
  const std::vector<std::pair<int, std::array<bool, 4>>> cases{{2, {false, false, false, false}},
                                                               {3, {true, false, false, false}},
                                                               {4, {true, true, false, false}},
                                                               {5, {true, true, true, false}},
                                                               {6, {true, true, true, true}}};
  for (const auto& [version, kept] : cases) {
    CharacterStore record;
    record.adv = {.LoadVersion = version,
                  .SmoothPasses = 9,
                  .MouthXOffset = 9,
                  .MouthFixedScale = 9,
                  .MouthLightMult = 9,
                  .EmojiScale = 9};
    const AdvancedTuningParams adv = record.ReadTuning();
    // The flags follow this order, not that of the initialiser above. A record of version 4, for
    // example, keeps MouthXOffset and MouthFixedScale but loses SmoothPasses and MouthLightMult.
    // EmojiScale survives from every version, and the result is always marked as version 6.
    EXPECT_EQ((std::array{adv.MouthXOffset == 9, adv.MouthFixedScale == 9, adv.SmoothPasses == 9,
                          adv.MouthLightMult == 9}),
              kept)
        << version;
    EXPECT_EQ(adv.EmojiScale, 9);
    EXPECT_EQ(adv.LoadVersion, 6);
  }
}

}  // namespace

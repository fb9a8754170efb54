/*
 * Brings pictures into the app in the two ways a user can: through the add panel's file picker and
 * through the bar of recent photos. PhotoImport answers the picker with a file and steps frames
 * until a scene, a message or the home screen shows, after which a test looks at the result.
 * PhotoBar builds on it and fills the gallery folder with photos of chosen ages, as the bar orders
 * them by file time. Tests that import several files must return to the home screen between them,
 * because an import starts at its add button.
 */
#include <chrono>
#include <filesystem>
#include <functional>

#include "core/hooks.h"
#include "core/storage.h"
#include "platform/base/files.h"
#include "platform/engine/input.h"
#include "platform/host/settings.h"
#include "platform/media/picture_codec.h"
#include "platform/ui/events.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/support/movies.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"
#include "tuning/record/tunables.h"

namespace {

using testing::HasSubstr;
using testing::IsEmpty;

class PhotoImport : public test::ScreenFixture {
 protected:
  /// Chooses the file from the add panel, and waits for the scene or for the app's answer.
  void Import(const std::optional<Path>& file) {
    Tap("AddButton");
    ASSERT_TRUE(screens.IsImportPanelShown());
    Tap("CameraRoll");
    Wait(0.2f);
    // The answer is given only after the panel's button has had time to open the picker. The loop
    // below then pumps the desktop along with the frames to deliver it.
    profile.Desktop().Pick(file);
    // The limit of 600 frames makes an import that hangs end in failed checks and not in an
    // endless test.
    for (int frame = 0; frame < 600 && !IsSettled(); ++frame) {
      profile.Desktop().Pump();
      StepFrames();
    }
    Wait(0.5f);
  }

  // An import ends in a scene, in a message or back at home. Home counts only once the wait dialog
  // is down, since work is still going on while it shows.
  bool IsSettled() const {
    return screens.GetUIState() == UIStates::PresentHeads ||
           screens.GetSingleModalDialog().IsShowing() ||
           (screens.GetUIState() == UIStates::Home &&
            !screens.GetWaitDialog().Owner().IsActiveSelf());
  }

  Path Write(const std::string& name, const Bytes& contents) {
    Path path = folder / name;
    ReplaceFile(path, contents);
    return path;
  }

  /// Whatever came of it, the user can go on.
  void ExpectInputFree() {
    EXPECT_FALSE(screens.IsTimedOut());
    EXPECT_FALSE(screens.GetMovieBlocker().IsActiveSelf());
    EXPECT_FALSE(screens.GetWaitDialog().Owner().IsActiveSelf());
    EXPECT_FALSE(screens.IsBlackedOut());
    EXPECT_FALSE(screens.IsImportPanelShown());
  }

  HeadScene& Scene() { return *screens.GetCurrentHeadScene(); }

  // Holds the files a test writes, and lives as long as the test's fixture.
  test::TempFolder folder;
};

TEST_F(PhotoImport, TheAddPanelHasItsTitleAndABackButtonThatEscapeAlsoReaches) {
  // The two lambdas have different types, so std::function lets them share one array.
  const std::function<void()> ways[] = {
      [&] { Tap("BackButton"); },
      [] { engine::Input::Current().Send(engine::KeyPress{engine::Key::Escape}); }};
  for (const auto& back : ways) {
    Tap("AddButton");
    Wait(0.5f);
    ASSERT_EQ(screens.GetUIState(), UIStates::Adding);
    EXPECT_EQ(screens.GetStudioTitleText().text, "Get a new image");
    EXPECT_TRUE(screens.GetStudioTitle().Owner().IsActiveInTree());
    engine::Object& button = screens.GetBackButton().Owner();
    ASSERT_TRUE(button.IsActiveInTree());
    EXPECT_EQ(ui::Raycast(ui::RectTransform::Of(button).ScreenRect().Center()), &button)
        << "The panel leaves it uncovered";

    back();
    Wait(0.5f);
    // Being home again is also what the second pass needs, as it starts with the add button.
    EXPECT_EQ(screens.GetUIState(), UIStates::Home);
    EXPECT_FALSE(screens.IsImportPanelShown());
    EXPECT_FALSE(screens.IsBlackedOut());
    EXPECT_FALSE(screens.GetBackButton().Owner().IsActiveInTree());
  }
}

TEST_F(PhotoImport, TurnsAStoredOrientationUpright) {
  const Picture upright = test::LoadPortrait(0);
  // The stored picture is the upright one turned back, as a camera leaves it.
  const std::pair<std::uint8_t, std::uint8_t> storedAs[] = {{1, 1}, {3, 3}, {6, 8}, {8, 6}};
  for (const auto& [code, undo] : storedAs) {
    SCOPED_TRACE(int{code});
    const Picture stored = media::ApplyOrientation(upright, undo);
    Import(Write("turned.jpg", test::WithOrientation(media::EncodeJpeg(stored, 95), code)));
    ASSERT_EQ(screens.GetUIState(), UIStates::PresentHeads);
    // For codes 6 and 8 an ignored orientation would swap width and height and fail here. For code
    // 3 the size stays the same, so only the face count below can tell.
    EXPECT_EQ(Scene().GetTextureSize(), Vec2(upright.Size()));
    EXPECT_EQ(Scene().GetCharCount(), 1) << "The face is found only when it is upright";
    ExpectInputFree();
    // The add button for the next code is on the home screen.
    screens.LeaveStudio();
    Wait(0.5f);
  }
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(PhotoImport, TakesAWebpPictureAsAJpegCopy) {
  const Path webp = folder / "portrait.webp";
  // The WebP file is made by the ffmpeg program, which must be installed where the test runs.
  test::RunProgram({"ffmpeg", "-v", "error", "-i", test::Portraits()[0].string(), "-quality", "95",
                    webp.string()});
  Import(webp);
  ASSERT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_EQ(Scene().GetTextureSize(), Vec2(test::LoadPortrait(0).Size()));
  EXPECT_EQ(Scene().GetCharCount(), 1) << "The face is found only when it is upright";
  // Reads the copy the import left in the cache folder. Its size must equal the portrait's, so the
  // conversion may not scale the picture.
  const auto copy = media::LoadPicture(host::CurrentFolders().cache / "ngImportTemp.jpg");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Size(), test::LoadPortrait(0).Size());
  ExpectInputFree();
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(PhotoImport, TheNewFaceWakesUpAndMovesByItself) {
  Import(test::Portraits()[0]);
  ASSERT_EQ(Scene().GetCharCount(), 1);
  const Character& head = Scene().GetChar(0);
  // The bounds start the wrong way round, far beyond any turn, so the first frame sets both of
  // them.
  Vec3 least(1e9f), most(-1e9f);
  for (int frame = 0; frame < 6 * 60; ++frame) {
    StepFrames();
    least = glm::min(least, head.RotOffset);
    most = glm::max(most, head.RotOffset);
  }
  const Vec3 spread = most - least;
  // How much it turns is left to chance; a head that stands still does not turn at all.
  EXPECT_GT(std::max({spread.x, spread.y, spread.z}), 0.05f) << "Degrees of turn while it idles";
  EXPECT_TRUE(screens.Clock().previewing);
}

TEST_F(PhotoImport, TakesAPngWithAlphaAGreyPhotoAndAHugeOne) {
  Picture clear = test::LoadPortrait(1);
  for (Rgba8& pixel : clear.pixels) pixel.a = 128;
  Picture grey = test::LoadPortrait(0);
  for (Rgba8& pixel : grey.pixels) {
    // Weights of 3, 6 and 1 tenths: (200, 100, 50) gives 1250 / 10 = 125. The sum is done in int
    // and is at most 2550, so the result fits a byte.
    const auto luma = static_cast<std::uint8_t>((pixel.r * 3 + pixel.g * 6 + pixel.b) / 10);
    pixel = {luma, luma, luma, 255};
  }
  const struct {
    const char* name;
    Bytes file;
    int heads;
  } cases[] = {
      {"clear.png", media::EncodePng(clear), 1},
      {"grey.jpg", media::EncodeJpeg(grey, 90), 1},
      {"huge.jpg", media::EncodeJpeg(test::Lopsided(6000, 4000), 50), 0},
  };
  // The huge photo takes 6000 x 4000 x 4 bytes, or 96 MB. That is well below 3 % of 16000 MB,
  // which is 480 MB, so it is let in.
  host::CurrentSettings().Set("device.memory_mb", "16000");
  for (const auto& [name, file, heads] : cases) {
    SCOPED_TRACE(name);
    Import(Write(name, file));
    ASSERT_EQ(screens.GetUIState(), UIStates::PresentHeads);
    EXPECT_EQ(Scene().GetCharCount(), heads);
    // The huge photo can meet this only by being scaled down.
    EXPECT_LE(std::max(Scene().GetTextureSize().x, Scene().GetTextureSize().y), 2048);
    ExpectInputFree();
    screens.LeaveStudio();
    Wait(0.5f);
  }
  // Looked at after the loop, so the photo without a face has to stay the last case.
  EXPECT_TRUE(screens.GetQuickMessage().Owner().IsActiveSelf()) << "The empty photo is told of";
  EXPECT_THAT(log.Failures(), IsEmpty());
}

TEST_F(PhotoImport, RefusesWhatNoSceneCanShowWithAMessage) {
  // Here 3 % of the memory is about 61 MB, so the large photo's 96 MB go over the limit.
  host::CurrentSettings().Set("device.memory_mb", "2048");
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"empty.jpg", {}},
      {"text.jpg", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
      {"tiny.png", media::EncodePng(test::Lopsided(32, 32))},
      // 96 MB of pixels are more than 3 % of the memory.
      {"large.jpg", media::EncodeJpeg(test::Lopsided(6000, 4000), 50)},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    Import(Write(name, file));
    EXPECT_EQ(screens.GetUIState(), UIStates::Home);
    // Must hold before the dialog's text is read and its button is tapped.
    ASSERT_TRUE(screens.GetSingleModalDialog().IsShowing());
    EXPECT_THAT(screens.GetSingleModalDialog().dialogText->text, HasSubstr("could not be opened"));
    EXPECT_FALSE(screens.GetCurrentHeadScene());
    ExpectInputFree();
    // The message has to go before the next case: IsSettled takes a showing dialog as the outcome,
    // so the next import would seem finished at once.
    Tap("Accept");
    Wait(0.5f);
  }
}

TEST_F(PhotoImport, ChoosingNothingLeavesAllAsItWas) {
  // An empty choice stands for a picker closed without a file. The import then settles through the
  // home branch of IsSettled.
  Import(std::nullopt);
  EXPECT_EQ(screens.GetUIState(), UIStates::Home);
  EXPECT_FALSE(screens.GetSingleModalDialog().IsShowing());
  ExpectInputFree();
  EXPECT_THAT(log.Failures(), IsEmpty());
}

using namespace std::chrono_literals;

class PhotoBar : public PhotoImport {
 protected:
  /// A photo of the library, `age` seconds old.
  void AddPhoto(const std::string& name, int age, IVec2 size = {300, 200}) {
    const Path path = host::CurrentFolders().gallery / name;
    // The contents are JPEG whatever the name says, so a file with a foreign ending can be turned
    // down for its name alone.
    ReplaceFile(path, media::EncodeJpeg(test::Lopsided(size.x, size.y), 90));
    // The files are written within moments of each other, so their times are set outright to give
    // them a clear order.
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(age));
  }

  // The pointers are borrowed from the bar and must not be used once it has been cleaned.
  std::vector<engine::Object*> Thumbs() const {
    std::vector<engine::Object*> thumbs;
    for (engine::Object& thumb : screens.GetPhotoRollThumbs().Children()) {
      thumbs.push_back(&thumb);
    }
    return thumbs;
  }
};

TEST_F(PhotoBar, ShowsTheNewestPhotosAndLeavesAtTheNextTouch) {
  AddPhoto("old.jpg", 300);
  // The ending in capitals must count as a picture too.
  AddPhoto("new.JPG", 10, {400, 200});
  AddPhoto("middle.png.txt", 20);  // Not a picture of the library
  AddPhoto("middle.jpeg", 100);
  // At 200 seconds it falls between the photos of 100 and 300 seconds. It thereby takes place 2 in
  // the library, which leaves a gap in the thumbnails' numbers.
  ReplaceFile(host::CurrentFolders().gallery / "broken.jpg", Bytes{1, 2, 3});
  std::filesystem::last_write_time(host::CurrentFolders().gallery / "broken.jpg",
                                   std::filesystem::file_time_type::clock::now() - 200s);
  screens.PrepPhotorollBar();
  Wait(1);
  ASSERT_TRUE(screens.GetPhotoRollBar().Owner().IsActiveSelf());
  const std::vector<engine::Object*> thumbs = Thumbs();
  ASSERT_EQ(thumbs.size(), 3u) << "The broken one is passed over";
  // Each is put first, so the newest ends last.
  std::vector<std::string> files;
  for (engine::Object* thumb : thumbs) {
    EXPECT_EQ(thumb->Name(), "photorollButton");
    const auto& button = thumb->Require<PhotorollButtonHandler>();
    files.push_back(button.thumbnailPath);
    const ui::Sprite& sprite = button.image->sprite;
    ASSERT_TRUE(sprite.texture);
    EXPECT_EQ(sprite.texture->Size().y, Tuner::Data.SceneAnimThumbHeight);
  }
  // Named by their place in the library, where the broken one is third.
  EXPECT_THAT(files,
              testing::ElementsAre(HasSubstr("thumb3"), HasSubstr("thumb1"), HasSubstr("thumb0")));
  // The newest is 400 x 200, so its thumbnail is 288 x 144 with a square of 72 in its middle.
  const ui::Sprite& newest = thumbs[2]->Require<PhotorollButtonHandler>().image->sprite;
  // The height is fixed at 144, so the width follows as 400 * 144 / 200 = 288.
  EXPECT_EQ(newest.texture->Size(), IVec2(288, 144));
  ASSERT_TRUE(newest.area);
  // The square's side is half of 144, or 72. Centring it gives (288 - 72) / 2 = 108 and (144 - 72)
  // / 2 = 36, and the far corner lies 72 further on.
  EXPECT_EQ(newest.area->Min(), Vec2(108, 36));
  EXPECT_EQ(newest.area->Max(), Vec2(180, 108));

  screens.PrepPhotorollBar();
  EXPECT_EQ(Thumbs().size(), 3u) << "A full bar is not filled twice";

  Tap("AddButton");
  Wait(1);
  EXPECT_FALSE(screens.GetPhotoRollBar().Owner().IsActiveSelf());
  // Hiding the bar and emptying it are separate steps, so the test asks for the second itself.
  screens.CleanPhotorollBar();
  Wait(0.1f);
  EXPECT_THAT(Thumbs(), IsEmpty());
}

TEST_F(PhotoBar, NeedsTwoPhotosAndGivesOneByItsPlace) {
  AddPhoto("only.jpg", 10, {40, 30});
  screens.PrepPhotorollBar();
  Wait(1);
  EXPECT_FALSE(screens.GetPhotoRollBar().Owner().IsActiveSelf());
  EXPECT_THAT(Thumbs(), IsEmpty());

  // A photo can be fetched by its place even though one alone is too few for the bar.
  const std::optional<Bytes> photo = screens.GetCameraRollImage(0);
  ASSERT_TRUE(photo);
  EXPECT_EQ(media::DecodePicture(*photo)->Size(), IVec2(40, 30));
  // The bytes are handed over directly, and no photo.png may be left in the camera roll folder.
  EXPECT_FALSE(std::filesystem::exists(
      QV::Storage::GetFilePath(QV::Storage::Folder::CameraRoll, "photo.png")));
  // One past the end and below zero both give an empty result.
  EXPECT_FALSE(screens.GetCameraRollImage(1));
  EXPECT_FALSE(screens.GetCameraRollImage(-1));
}

TEST(PhotorollButton, ShowsTheMiddleSquareOfHalfTheShorterSide) {
  // Half of the shorter side is 50, so the corner lies at (200 - 50) / 2 = 75 and (100 - 50) / 2 =
  // 25.
  const Rect square = PhotorollButtonHandler::CentreSquare({200, 100});
  EXPECT_EQ(square.Min(), Vec2(75, 25));
  EXPECT_EQ(square.Max(), Vec2(125, 75));
}

}  // namespace

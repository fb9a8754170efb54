/*
 * Drives exports the way a user does, by tapping buttons, and judges them by what they leave
 * behind: files in the gallery's album, launches on the pretended desktop, stored preferences and
 * the dialogs on screen. The fixture hands the screens one saved scene; Export and ClickByName
 * then press a button and step frames until IsExporting turns false or a deadline passes. Tests
 * read the result through Album and check with ExpectIdle that the screen is free. Files add up in
 * the album over a test, so an expected count covers the earlier exports of that test too.
 */
#include "scene/sharing/exporting.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include "app/kit/widgets.h"
#include "core/localizer.h"
#include "core/native_share.h"
#include "core/storage.h"
#include "platform/base/files.h"
#include "platform/host/preferences.h"
#include "platform/host/profile.h"
#include "platform/host/scripted_desktop.h"
#include "platform/media/movie/movie_reader.h"
#include "platform/media/picture_codec.h"
#include "scene/model/head_scene.h"
#include "tests/app/controller/screen_fixture.h"
#include "tests/support/loopback_server.h"
#include "tuning/record/tunables.h"

namespace {

using namespace std::literals;
using testing::MatchesRegex;
using testing::SizeIs;

/// The width and height in a GIF's header.
IVec2 GifSize(const Path& file) {
  // A file that cannot be read counts as empty, which the length check below turns into the
  // default size, so the caller's comparison fails instead of this helper.
  const Bytes bytes = ReadFile(file).value_or(Bytes{});
  // Ten bytes hold the six of the signature and two sizes of two bytes each, so the length check
  // also guards the indexing in the return.
  if (bytes.size() < 10 || AsText(bytes).substr(0, 6) != "GIF89a") return {};
  // Both sizes are stored low byte first: the bytes 0x40 0x01 give 64 | 1 << 8, which is 320.
  return {bytes[6] | bytes[7] << 8, bytes[8] | bytes[9] << 8};
}

// Holds what the export tests share: a scene of one portrait that is already saved and on show,
// and helpers that run an export to its end.
class Exports : public test::ScreenFixture {
 protected:
  // The members declared at the end of the class are built before this body runs, so the scene is
  // there to be filled. The picture comes before the characters, which are made from its faces.
  // The loop length is set after the clock's own initialisation, so that nothing that call sets
  // can replace it.
  Exports() {
    scene.CreateFromImageFile(test::Portraits()[0], true);
    scene.CreateCharactersFromAllFaces();
    scene.Save();
    screens.SetHeadSceneInstance(scene);
    screens.Clock().InitializeForNewScene(scene);
    screens.Clock().loopLength = 1;
    screens.Playback().SetScene(scene, true);
    screens.SetUIState(UIStates::PresentHeads);
  }

  /// Asks for an export from the export dialog, and waits until it has ended, calling `eachFrame`
  /// after every frame of it.
  void Export(const char* button, const std::function<void()>& eachFrame = {}) {
    // An ask for a review may follow a share; the user declines it.
    if (screens.GetDualModalDialog().IsShowing()) screens.GetDualModalDialog().Decline();
    // The half second after this lets the dialog open, so that the tap finds its button.
    screens.Share();
    Wait(0.5f);
    Tap(button);
    // The limit is in real time and keeps an export that never ends from hanging the test. The
    // loop then just stops with IsExporting still true, which ExpectIdle reports.
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    bool twoCards = false;
    // Steps before it first looks at IsExporting, so an export that begins only in the next frame
    // is not taken for one that has ended.
    do {
      StepFrames();
      // Gathered over all frames, since an overlap in a single one is enough to fail, and checked
      // once after the loop so that it is reported once.
      twoCards |= screens.GetWaitDialog().Owner().IsActiveSelf() &&
                  screens.GetPleaseWait().Owner().IsActiveSelf();
      // Calling an empty function would throw, hence the test. The callback also runs after the
      // last frame, when IsExporting may already be false.
      if (eachFrame) eachFrame();
    } while (screens.IsExporting() && std::chrono::steady_clock::now() < deadline);
    StepFrames();
    EXPECT_FALSE(twoCards) << button << ": the wait and the progress showed at once";
  }

  /// Releases a button that bears only this name, as other screens do, and waits for its export.
  void ClickByName(const std::string& name) {
    // The button is made here with nothing but a name and a label, so ClickUp has only the name to
    // tell one target from another.
    ButtonHandler& button = kit::Dispatched(kit::Button(name, "Label"))
                                .In(screens.Layer(ScreenLayer::Panels))
                                .Find<ButtonHandler>();
    screens.ClickUp(button);
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    do {
      StepFrames();
    } while (screens.IsExporting() && std::chrono::steady_clock::now() < deadline);
    Wait(1.5f);  // Until a dialog has slid all the way
    // Declines whatever two-way question is open, so the next click starts without it. A test that
    // has to read such a question must call ClickUp itself, as the one about unpublished scenes
    // does.
    if (screens.GetDualModalDialog().IsShowing()) screens.GetDualModalDialog().Decline();
  }
  /// From the export dialog's profile picture to the crop.
  void OpenAvatarCrop() {
    screens.Share();
    Wait(0.5f);
    Tap("ExportAvatar");
    Wait(0.5f);
  }

  bool ExportDialogIsOpen() const { return screens.GetExportPanel().IsActiveSelf(); }

  // The filter is a pattern for file names, such as "*.gif"; without one the whole album is
  // listed.
  std::vector<Path> Album(std::string_view filter = "*") const {
    return QV::Storage::GetFilePathListRecursive(host::CurrentFolders().gallery / "Quorvel",
                                                 filter);
  }

  /// That nothing of the export is left on screen, and that the screen takes input again.
  void ExpectIdle() const {
    EXPECT_FALSE(screens.IsExporting());
    EXPECT_FALSE(screens.GetWaitDialog().Owner().IsActiveSelf());
    EXPECT_FALSE(screens.GetPleaseWait().Owner().IsActiveSelf());
    EXPECT_FALSE(screens.IsTimedOut());
    // The clock keeps an exporting flag of its own beside the screen's, and both have to be
    // cleared.
    EXPECT_FALSE(screens.Clock().exporting);
    // The scene shows on the screen again.
    const float size = scene.GetSceneCamera()->orthographicSize;
    // Infinity is greater than zero, so the comparison alone would let it pass.
    EXPECT_TRUE(std::isfinite(size) && size > 0) << size;
  }

  // Members are initialised in the order they are declared, so the pretended desktop is in place
  // before the scene is instantiated. Launched() tells what was opened on it.
  host::ScriptedDesktop desktop{host::ScriptedDesktop::Display::Pretended};
  HeadScene& scene = engine::Instantiate(HeadScene::Template()).Require<HeadScene>();
};

TEST_F(Exports, EachFormatLeavesAWellNamedFileInTheAlbumAndShowsIt) {
  // The review that the fifth share asks for needs a store page.
  host::CurrentSettings().Set("links.store", "https://store.example/quorvel");
  Export("ExportGIF");
  Export("ExportImage");
  Export("ExportMP4");
  ExpectIdle();

  const std::vector<Path> files = Album();
  ASSERT_THAT(files, SizeIs(3));
  for (const Path& file : files) {
    // The pattern has to match the whole name. These three files differ in their extension, so
    // none needs more than the 14 digits of the time to be told apart, even within one second.
    EXPECT_THAT(file.filename().string(), MatchesRegex("Quorvel_[0-9]{14}\\.(gif|jpg|mp4)"));
  }
  const IVec2 photo(scene.GetImageTexture()->Width(), scene.GetImageTexture()->Height());
  const IVec2 gif = GifSize(Album("*.gif").at(0));
  EXPECT_GT(gif.x, 0);
  // The GIF may be smaller than the photo but must keep its shape. For a photo of 600 by 800 the
  // ratio is 0.75, so a GIF 320 high may be 234 to 246 wide.
  EXPECT_NEAR(static_cast<float>(gif.x) / gif.y, static_cast<float>(photo.x) / photo.y, 0.02f);
  // A JPEG file starts with these three bytes, whatever its name says.
  EXPECT_EQ(AsText(ReadFile(Album("*.jpg").at(0)).value()).substr(0, 3), "\xff\xd8\xff");
  // An MP4 file starts with a box whose first four bytes are its length, so the type is read from
  // the fifth byte on.
  EXPECT_EQ(AsText(ReadFile(Album("*.mp4").at(0)).value()).substr(4, 4), "ftyp");
  EXPECT_THAT(desktop.Launched(), SizeIs(3));
  EXPECT_EQ(host::Prefs().GetInt("sharedCount"), 3);
  EXPECT_FALSE(screens.GetDualModalDialog().IsShowing());

  // A second export in the same second takes a name of its own.
  Export("ExportImage");
  // Export declines a question only when it starts, so the one that this fifth share brings up is
  // still on screen for the check below.
  Export("ExportImage");
  // One still from the first round and two from this one; a shared name would have left fewer.
  EXPECT_THAT(Album("*.jpg"), SizeIs(3));
  // The fifth share asks for a review.
  EXPECT_EQ(screens.GetDualModalDialog().dialogText->text,
            Localizer::LocalizeString("askForReview"));
}

TEST_F(Exports, TheFaceRingsStepAsideWhileTheSceneRendersAway) {
  screens.EditImage();
  const auto ringShows = [&] {
    for (int ring = 0; ring < screens.GetFaceButtonCount(); ++ring) {
      if (screens.GetFaceButton(ring).Owner().IsActiveSelf()) return true;
    }
    return false;
  };
  // The rings have to show before the export, or their absence during it would prove nothing.
  ASSERT_TRUE(ringShows());
  bool rendered = false;
  bool ringShown = false;
  Export("ExportGIF", [&] {
    // The first frame of the rendering was laid out before it began.
    if (rendered && screens.IsRecording()) ringShown |= ringShows();
    // Set after the check above, so the frame in which recording is first seen is passed over and
    // the check begins with the next one.
    rendered |= screens.IsRecording();
  });
  // Guards the check that follows: had no recording been seen, ringShown would be false only
  // because nobody looked.
  EXPECT_TRUE(rendered);
  EXPECT_FALSE(ringShown);
  EXPECT_TRUE(ringShows());
}

TEST_F(Exports, TheWatermarkMarksTheLowerRightCornerUnlessItIsTurnedOff) {
  Export("ExportImage");
  host::Prefs().SetInt("RemoveWatermark", 1);
  Export("ExportImage");
  // Which of the two is listed first does not matter, because the comparison below takes absolute
  // differences.
  const std::vector<Path> stills = Album("*.jpg");
  ASSERT_THAT(stills, SizeIs(2));
  const Picture marked = media::LoadPicture(stills[0]).value();
  const Picture plain = media::LoadPicture(stills[1]).value();
  ASSERT_EQ(marked.Size(), plain.Size());

  // The mean difference over a band of rows, from the bottom, in one half.
  const auto difference = [&](float fromRow, float toRow, bool right) {
    // The bounds are cut to whole rows and the upper one is left out: in a picture 1000 high, 0.01
    // to 0.06 covers rows 10 to 59. Red alone stands for the colour. The band has to hold at least
    // one row, since the sum is divided by the count.
    double sum = 0;
    int count = 0;
    for (int y = int(fromRow * marked.height); y < int(toRow * marked.height); ++y) {
      for (int x = right ? marked.width / 2 : 0; x < (right ? marked.width : marked.width / 2);
           ++x) {
        // Pixels lie row after row; the cast comes first so that the product is computed in the
        // wider type.
        const std::size_t at = static_cast<std::size_t>(y) * marked.width + x;
        sum += std::abs(marked.pixels[at].r - plain.pixels[at].r);
        ++count;
      }
    }
    return sum / count;
  };
  // The two halves are judged together: a strong change on the right with next to none on the left
  // shows where the mark is, not merely that something was drawn.
  EXPECT_GT(difference(0.01f, 0.06f, true), 10);
  EXPECT_LT(difference(0.01f, 0.06f, false), 3);
  EXPECT_EQ(engine::Object::Find("CaptionMesh"), nullptr);
}

TEST_F(Exports, ACaptionInTheWatermarksCornerRisesClearOfIt) {
  // Right of the middle and low, where a sample's caption may end.
  const Vec2 size = screens.ConvertWorldRectSizeToHeadspaceRectSize({400, 120});
  scene.SetTexts({{.text = "A WARM WINK",
                   .position = {-0.3f, -0.88f},
                   .size = size,
                   .originalSize = size,
                   .originalPos = {-0.3f, -0.88f},
                   .times = {0, 1}}});
  screens.InitializeText(false);
  // Stops the test before the callback below asks for the first caption box.
  ASSERT_EQ(screens.GetCaptionBoxes().size(), 1u);
  int frames = 0;
  Export("ExportGIF", [&] {
    const std::optional<Rect> mark = screens.WatermarkBounds();
    const std::optional<Rect> caption = screens.GetCaptionBoxes().at(0)->ExportBounds();
    // Either one may have no bounds in a frame, for instance while nothing is being rendered, and
    // such a frame has nothing to compare.
    if (!mark || !caption) return;
    ++frames;
    EXPECT_FALSE(caption->Overlaps(*mark));
  });
  // Without a frame that had both bounds, the overlap check would never have run and the test
  // would pass empty.
  EXPECT_GT(frames, 0);
  ExpectIdle();
}

TEST_F(Exports, TheWatermarkTakesItsWidthAndItsStrengthFromTheTunables) {
  const auto still = [&] {
    // The album's folder comes into being with the first export, so it is listed only if it
    // exists. The new still is then found as the one missing from this list, which depends on
    // neither the names nor their order.
    const std::vector<Path> before =
        std::filesystem::exists(host::CurrentFolders().gallery / "Quorvel") ? Album("*.jpg")
                                                                            : std::vector<Path>{};
    Export("ExportImage");
    for (const Path& file : Album("*.jpg")) {
      if (std::ranges::find(before, file) == before.end()) return media::LoadPicture(file).value();
    }
    // Reached when the export added no file. The empty picture lets the lambda return, and the
    // failure is already recorded.
    ADD_FAILURE() << "No new still";
    return Picture();
  };
  const Picture marked = still();
  // The tunables are shared by the whole program, so the old scale is kept and put back before the
  // still without a mark is taken.
  const float xScale = Tuner::Data.WatermarkXScale;
  Tuner::Data.WatermarkXScale = 2 * xScale;
  const Picture wide = still();
  Tuner::Data.WatermarkXScale = xScale;
  host::Prefs().SetInt("RemoveWatermark", 1);
  const Picture plain = still();
  ASSERT_EQ(marked.Size(), plain.Size());

  // Over the lowest tenth of the photo: the span of the columns that the mark changes, and how
  // far its strongest pixel went of its way to black or white.
  struct Mark {
    int width = 0;
    float strength = 0;
  };
  const auto measure = [&](const Picture& picture) {
    // These starting values make any changed column move both ends. If no column changes, the
    // width comes out negative, -601 for a picture 600 wide, and the assertion on the normal mark
    // stops the test.
    int left = picture.width, right = -1;
    Mark mark;
    for (int y = 0; y < picture.height / 10; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * picture.width + x;
        const float now = picture.pixels[at].r, was = plain.pixels[at].r;
        // Small differences are passed over, so that traces of the JPEG compression do not widen
        // the span.
        if (std::abs(now - was) < 24) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        // The share of the possible way that a pixel went. One that rises from 55 to 155 went 100
        // of 200, a strength of 0.5. The dark end is taken as 25.5 and not 0, so one that falls
        // from 200 to 120 went 80 of 174.5, about 0.46.
        const float way = now > was ? 255 - was : was - 0.1f * 255;
        // A pixel with little way to go is left out, because a small error would count there as a
        // large share.
        if (way > 100) mark.strength = std::max(mark.strength, std::abs(now - was) / way);
      }
    }
    mark.width = right - left;
    return mark;
  };
  const Mark normal = measure(marked), stretched = measure(wide);
  ASSERT_GT(normal.width, 0);
  // A normal mark 120 columns wide allows 204 to 276 for the stretched one. The assertion above
  // keeps the divisor from being zero.
  EXPECT_NEAR(static_cast<float>(stretched.width) / normal.width, 2, 0.3f);
  EXPECT_NEAR(normal.strength, Tuner::Data.WatermarkAlpha, 0.12f);
}

TEST_F(Exports, AMessageGifEndsUnderItsByteLimit) {
  Export("ExportMessage");
  ExpectIdle();
  const std::vector<Path> gifs = Album("*.gif");
  ASSERT_THAT(gifs, SizeIs(1));
  const std::int64_t bytes = QV::Storage::GetFileSize(gifs[0]);
  EXPECT_GT(bytes, 0);
  EXPECT_LE(bytes, Exporting::MessageMaxBytes);
  // Fitting the limit by staying at the first side is not enough: the width has to end above it.
  EXPECT_GT(GifSize(gifs[0]).x, Exporting::MessageFirstSide);
  // If this state outlived the export, the next ordinary GIF would be treated as a message too.
  EXPECT_FALSE(screens.IsMessageExport());
}

TEST_F(Exports, ARefusedMessageExportDoesNotShrinkTheNextGif) {
  screens.Share();
  Wait(0.5f);
  Tap("ExportMessage");
  // Answers the question for permission by calling the handler directly, with a refusal.
  NativeShare::onPermissionGranted(false);
  Wait(0.5f);
  Export("ExportGIF");
  // A single GIF also shows that the refused export wrote none.
  ASSERT_THAT(Album("*.gif"), SizeIs(1));
  EXPECT_GT(GifSize(Album("*.gif")[0]).x, Exporting::MessageFirstSide);
}

TEST_F(Exports, AnUnchangedSceneIsRenderedOnceAndAnEditedOneAgain) {
  // Tells a rendering from a reuse by the write time of the file at GifPath. The album cannot tell
  // them apart, since it gains a file either way.
  const auto rendered = [&] {
    // With no file yet, the default time stands in, and the first rendering counts as a change.
    const auto before = std::filesystem::exists(Exporting::GifPath())
                            ? std::filesystem::last_write_time(Exporting::GifPath())
                            : std::filesystem::file_time_type{};
    Export("ExportGIF");
    return std::filesystem::last_write_time(Exporting::GifPath()) != before;
  };
  EXPECT_TRUE(rendered());
  EXPECT_FALSE(rendered());
  // The scene is the same, but its picture is not, so the GIF rendered with the mark must not be
  // used again.
  host::Prefs().SetInt("RemoveWatermark", 1);
  EXPECT_TRUE(rendered());

  screens.MarkUnsaved();
  EXPECT_TRUE(rendered());
  // While the scene is marked unsaved, each export renders, even with no further edit in between.
  EXPECT_TRUE(rendered());
  screens.MarkSaved();
  // Clearing the cache forces a rendering although the scene now counts as saved.
  screens.ClearExportCache();
  EXPECT_TRUE(rendered());
  // One file for each of the six calls above, including the one that rendered nothing.
  EXPECT_THAT(Album("*.gif"), SizeIs(6));
}

TEST_F(Exports, AWriteThatFailsSaysSoFreesTheScreenAndKeepsTheEarlierFile) {
  Export("ExportGIF");
  const Bytes earlier = ReadFile(Exporting::GifPath()).value();
  // Forces the next export to render and so to write; otherwise it could reuse the GIF that is
  // already there.
  screens.MarkUnsaved();

  // A folder where the file should go makes the write fail, also for the superuser.
  std::filesystem::create_directories(Exporting::GifDraftPath());
  Export("ExportGIF");
  ExpectIdle();
  EXPECT_TRUE(screens.GetSingleModalDialog().Owner().IsActiveSelf());
  screens.GetSingleModalDialog().Confirm();
  Wait(0.5f);
  // The failed write was aimed at the draft path, so the finished GIF must still hold the same
  // bytes.
  EXPECT_EQ(ReadFile(Exporting::GifPath()), earlier);
  EXPECT_THAT(Album(), SizeIs(1));

  std::filesystem::remove_all(host::CurrentFolders().gallery);
  // A plain file where the album's folder belongs lets nothing be stored in it. The draft path is
  // cleared at the same time, so this export fails at saving to the album and not at rendering.
  ReplaceFile(host::CurrentFolders().gallery / "Quorvel", AsBytes("in the way"));
  std::filesystem::remove_all(Exporting::GifDraftPath());
  // Were it counted, this share would be the one that asks for a review.
  Tuner::Data.LocalShareCountReviewRequest = 2;
  Export("ExportGIF");
  ExpectIdle();
  EXPECT_EQ(test::ShownMessage(screens), Localizer::LocalizeString("exportnotsaved"));
  EXPECT_EQ(host::Prefs().GetInt("sharedCount"), 1) << "Only the first export was shared";
  EXPECT_FALSE(screens.GetDualModalDialog().IsShowing());
}

TEST_F(Exports, AUserWhoLeavesTheSceneAsItsExportBeginsStaysOnTheScreenTheyWentTo) {
  screens.Share();
  Wait(0.5f);
  Tap("ExportMP4");
  // Back, in the frame after the tap: the export's set-up finds no scene when it runs.
  screens.LeaveStudio(nullptr, true);
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  do {
    StepFrames();
  } while (screens.IsExporting() && std::chrono::steady_clock::now() < deadline);
  Wait(0.5f);
  // Read after a further half second, so that a late change of screen by the ending export would
  // show.
  EXPECT_EQ(screens.GetUIState(), UIStates::Home);
  EXPECT_FALSE(screens.IsExporting());
}

TEST_F(Exports, ALinkOrAnInvitationEndsWithTheScreenFree) {
  // Sets the mode and starts the export directly, without a button.
  const auto run = [&](ExportMode mode) {
    screens.Share();
    screens.SetExportMode(mode);
    screens.CheckForExport();
    Wait(1);
  };
  run(ExportMode::link);
  EXPECT_TRUE(screens.GetDualModalDialog().IsShowing())
      << "An unpublished scene is published first";
  screens.GetDualModalDialog().Decline();
  Wait(0.5f);
  ExpectIdle();

  // With a scene record whose share state is already cached, the link gets past the question about
  // publishing and fails at the next step, making the link itself.
  screens.SetCurrentScene(std::make_shared<QV::VelvaneScene>());
  screens.GetCurrentScene()->cachedShareState = true;
  run(ExportMode::link);
  ExpectIdle();
  EXPECT_EQ(screens.GetSingleModalDialog().dialogText->text,
            Localizer::LocalizeString("failedtocreatesharelink"));
  screens.GetSingleModalDialog().Confirm();
  Wait(0.5f);
  run(ExportMode::invite);
  ExpectIdle();
  // An invitation ends without a message here, where the link reported its failure.
  EXPECT_FALSE(screens.GetSingleModalDialog().IsShowing());
  // Links and invitations write no file, so the gallery's folder was never created.
  EXPECT_FALSE(std::filesystem::exists(host::CurrentFolders().gallery));
}

TEST_F(Exports, TheTargetsThatOnlyANameReachesExportForThem) {
  for (const char* name : {"ExportTwitter", "ExportFacebook", "ExportInstagram"}) ClickByName(name);
  EXPECT_THAT(Album("*.mp4"), SizeIs(3));
  ClickByName("ExportSMS");
  EXPECT_THAT(Album("*.gif"), SizeIs(1));
  ExpectIdle();

  // The exports above launched things of their own, so only the growth from here on counts.
  const std::size_t launched = desktop.Launched().size();
  ClickByName("OpenCameraRoll");
  ASSERT_THAT(desktop.Launched(), SizeIs(launched + 1));
  EXPECT_THAT(desktop.Launched().back(), testing::EndsWith("/gallery/Quorvel"));
}

TEST_F(Exports, AMovieThatShowsTheWholePhotoFramesItInWhiteAndTheScreenKeepsBlack) {
  // The portrait is taller than the square that this target takes at the least.
  ClickByName("ExportTwitter");
  const std::vector<Path> movies = Album("*.mp4");
  ASSERT_THAT(movies, SizeIs(1));
  const Picture frame = media::MovieReader(ReadFile(movies[0]).value()).FramePicture();
  // Allows for rounding in the frame's size: at a height of 720, a width of 713 still counts as
  // square.
  ASSERT_GT(frame.width, frame.height * 0.99f);

  const auto brightness = [&](int x) {
    const Rgba8 pixel = frame.At(x, frame.height / 2);
    return (pixel.r + pixel.g + pixel.b) / 3;
  };
  // Both columns lie two in from their edge, in the bars beside the photo. The bound is below full
  // white because the movie's compression may shift the colour a little.
  for (const int x : {2, frame.width - 3}) EXPECT_GT(brightness(x), 235) << "column " << x;
  EXPECT_LT(brightness(frame.width / 2), 200) << "The photo";
  // The white belongs to the movie only; the camera must have its black back once the export is
  // over.
  EXPECT_EQ(scene.GetSceneCamera()->background, Color(0, 0, 0, 1));
  ExpectIdle();
}

TEST_F(Exports, TheShareTargetsAndClosesByNameOpenAndShutTheDialog) {
  for (const char* name : {"ExportEmail", "ExportPhotoRoll", "ExportClipboard", "ExportMore"}) {
    ClickByName(name);
    EXPECT_TRUE(ExportDialogIsOpen()) << name;
    ClickByName("CloseSharing");
    EXPECT_FALSE(ExportDialogIsOpen()) << name;
  }
  ClickByName("BackToShare");
  EXPECT_TRUE(ExportDialogIsOpen());
  ClickByName("CloseSaveAndShareDialog");
  EXPECT_FALSE(ExportDialogIsOpen());
  EXPECT_FALSE(std::filesystem::exists(host::CurrentFolders().gallery)) << "Nothing was exported";
}

TEST_F(Exports, AGifLinkWithoutAHostSaysTheUploadFailed) {
  ClickByName("ExportGIFLink");
  EXPECT_EQ(test::ShownMessage(screens), Localizer::LocalizeString("faileduploadgiphy"));
  screens.GetSingleModalDialog().Confirm();
  Wait(0.5f);
  ExpectIdle();
}

TEST_F(Exports, AGifLinkFromTheHostIsNoShareOfTheFile) {
  // Holds one reply, which carries an id, and keeps the requests so that the test can count them.
  const test::LoopbackServer gifHost{
      {test::Reply::Ok(R"({"data":{"id":"Ab12"},"meta":{"status":200,"msg":"OK"}})")}};
  host::CurrentSettings().Set("gif_host.upload_url", gifHost.Url());
  host::CurrentSettings().Set("gif_host.media_url", "https://media.example.org");
  host::CurrentSettings().Set("gif_host.key", "k3y");
  ClickByName("ExportGIFLink");
  ASSERT_THAT(gifHost.Requests(), SizeIs(1));
  EXPECT_EQ(test::ShownMessage(screens), "");
  // Only a link was made and no file handed over, so the count that leads to the review question
  // stays where it was.
  EXPECT_EQ(host::Prefs().GetInt("sharedCount"), 0);
  ExpectIdle();
}

TEST_F(Exports, ALinkOfAnUnpublishedSceneAsksFirstAndEitherAnswerEndsIt) {
  const auto ask = [&](const char* name) {
    // Calls ClickUp directly, because ClickByName would decline the question before its text could
    // be read.
    screens.ClickUp(kit::Dispatched(kit::Button(name, "Label"))
                        .In(screens.Layer(ScreenLayer::Panels))
                        .Find<ButtonHandler>());
    Wait(0.5f);
    return screens.GetDualModalDialog().IsShowing() ? screens.GetDualModalDialog().dialogText->text
                                                    : std::string();
  };
  EXPECT_EQ(ask("ExportInvite"), Localizer::LocalizeString("publishfirst"));
  screens.GetDualModalDialog().Decline();  // "ClosePublishFirst"
  Wait(0.5f);
  ExpectIdle();
  // A mode left standing would let the next publishing carry on with the invitation that was just
  // declined.
  EXPECT_EQ(screens.GetExportMode(), ExportMode::none);

  // "PostNeedsPost" publishes, which needs the cloud that this screen lacks: the scene is saved
  // here, and the link is dropped with the upload.
  EXPECT_EQ(ask("ExportLink"), Localizer::LocalizeString("publishfirst"));
  screens.GetDualModalDialog().Confirm();
  Wait(0.5f);
  EXPECT_EQ(test::ShownMessage(screens), Localizer::LocalizeString("CouldntUploadScene"));
  EXPECT_FALSE(screens.IsExporting());
  EXPECT_TRUE(std::filesystem::exists(HeadScene::GetScenePath(scene.GetGuid())));
}

TEST_F(Exports, TheAvatarsCloseLeavesNothingAndAProfileMovieAMovie) {
  OpenAvatarCrop();
  ASSERT_EQ(screens.GetUIState(), UIStates::AvatarCropping);
  ClickByName("CloseAvatar");
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_FALSE(engine::Object::Find("TopBlind"));
  ExpectIdle();
  EXPECT_FALSE(std::filesystem::exists(host::CurrentFolders().gallery));

  ClickByName("ExportFBAvatar");
  ExpectIdle();
  EXPECT_THAT(Album("*.mp4"), SizeIs(1));
}

TEST_F(Exports, AnAvatarIsTheSquareInTheBlindsAndACancelLeavesNothing) {
  OpenAvatarCrop();
  EXPECT_EQ(screens.GetUIState(), UIStates::AvatarCropping);
  EXPECT_TRUE(engine::Object::Find("TopBlind"));
  screens.CancelAvatarCrop();
  Wait(0.5f);
  ExpectIdle();
  EXPECT_FALSE(engine::Object::Find("TopBlind"));

  screens.ExportAvatar();
  Wait(0.5f);
  Tap("ApplyButton");
  // The loop below looks before it steps, so it relies on IsExporting being true by the time Tap
  // returns.
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  while (screens.IsExporting() && std::chrono::steady_clock::now() < deadline) StepFrames();
  StepFrames();
  ExpectIdle();
  ASSERT_THAT(Album("*.gif"), SizeIs(1));
  // The single value fills both sides, so this checks the square shape along with the size.
  EXPECT_EQ(GifSize(Album("*.gif")[0]), IVec2(ExportLimiter::gifAvatarSize));
  EXPECT_FALSE(engine::Object::Find("TopBlind"));
}

TEST_F(Exports, TheAvatarCropOffersNoFaceToolsAndTheEditorHasThemBackAfterIt) {
  screens.EditImage();
  ASSERT_TRUE(engine::Object::Find("FaceButton0"));
  OpenAvatarCrop();
  ASSERT_EQ(screens.GetUIState(), UIStates::AvatarCropping);
  // A face's tools would take the crop's bars away, and leave it with no way out.
  EXPECT_FALSE(engine::Object::Find("FaceButton0"));
  ClickByName("CloseAvatar");
  EXPECT_EQ(screens.GetUIState(), UIStates::PresentHeads);
  EXPECT_TRUE(engine::Object::Find("FaceButton0"));
}

TEST(ShareNames, AreTheTimeWithoutSeparators) {
  // 5 March 2024 14:07:09 UTC
  EXPECT_EQ(Exporting::ShareName(1709647629000), "Quorvel_03052024140709");
}

}  // namespace

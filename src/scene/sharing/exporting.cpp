/*
 * Turns the current scene into a GIF, movie or still and hands the file to sharing. An export asks
 * for storage access where its target needs it, waits for a cleanup, then fixes size, limits,
 * watermark and captions. Movies and GIFs are rendered one step per app frame while the recording
 * flag is set; stills are written at once. A finished file is kept with a key, so an equal request
 * can reuse it. Message GIFs repeat the whole round at new sizes until light enough. Failures and
 * cancels go through one reset, which gives the screen back.
 */
#include "scene/sharing/exporting.h"

#include <cmath>
#include <random>

#include "animation/playback/character_playback.h"
#include "animation/playback/loop_clock.h"
#include "app/controller/frame_loop.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/indicators.h"
#include "app/kit/notices.h"
#include "app/kit/widgets.h"
#include "cloud/session/session.h"
#include "cloud/social/scene_files.h"
#include "core/checksum.h"
#include "core/image_tools.h"
#include "core/lambda_delay.h"
#include "core/long_time.h"
#include "core/native_share.h"
#include "core/storage.h"
#include "platform/base/log.h"
#include "platform/base/maths.h"
#include "platform/engine/screen.h"
#include "platform/host/preferences.h"
#include "platform/host/profile.h"
#include "scene/model/captions/caption_mesh.h"
#include "scene/model/head_scene.h"
#include "scene/sharing/saving_and_posting.h"
#include "scene/sharing/sharing.h"
#include "studio/mashups.h"
#include "studio/studio_captions.h"
#include "studio/studio_flow.h"
#include "tuning/record/tunables.h"
#include "tutorials/tutorial_control.h"

namespace {

constexpr char RemoveWatermarkKey[] = "RemoveWatermark";
/// Part of every export's key, so that keys of an older way of rendering never match.
constexpr char KeyVersion[] = "140";
/// A message GIF that still weighs too much after this many passes is given up.
constexpr int MaxMessagePasses = 6;
/// Our name, which is the same in every language.
constexpr char WatermarkWord[] = "Quorvel";
/// The progress bar's fill before the first frame: more than none, which would hide it.
constexpr float ProgressAtStart = 0.0001f;
/// The bars that a target of another shape leaves beside the photo.
constexpr Color Black{0, 0, 0, 1}, White{1, 1, 1, 1};

bool IsAvatar(ShareMode mode) {
  return mode == ShareMode::avatar || mode == ShareMode::facebookavatar;
}

// The modes that step through the loop frame by frame; the others finish without the recording
// step.
bool IsRendered(ExportMode mode) {
  return mode == ExportMode::mov || mode == ExportMode::gif || mode == ExportMode::gifLink;
}

bool IsGif(ExportMode mode) { return mode == ExportMode::gif || mode == ExportMode::gifLink; }

const char* Flag(bool value) { return value ? "True" : "False"; }

}  // namespace

// Starting

void Exporting::Build() {
  BuildWatermark();
  // One export frame is made per app frame, so the screen stays alive and the progress card can
  // move.
  Facet<FrameLoop>().EachFrame(FrameStep::Recording, [this] {
    if (!_recording) return;
    if (IsGif(_exportMode)) PumpGif();
    if (_exportMode == ExportMode::mov) ExportRecorderPerFrame();
  });
}

void Exporting::Export() {
  Facet<Sharing>().CloseExportDialog(false, false);
  // These share modes go ahead without asking for access to the camera roll; all others must be
  // granted it first.
  const bool needsStorage = _shareMode != ShareMode::none && _shareMode != ShareMode::sms &&
                            _shareMode != ShareMode::clipboard;
  if (!needsStorage) return Export2();

  Log::Info("Requested Camera Roll, Instagram, Twitter, or Facebook export");
  // The answer may come after the screen is gone, so the reference is tested before use.
  NativeShare::RequestCameraRollAuth([screen = engine::Ref(this)](bool granted) {
    if (!screen) return;
    if (granted) return screen->Export2();
    // Nothing of this export may linger into the next one.
    screen->_gifIsMessageExport = false;
    screen->_messageFileSize = 0;
    screen->ResetExportVals();
  });
}

void Exporting::ExportAs(ExportMode mode) {
  // A message export that was refused or dropped must not shape this one.
  _gifIsMessageExport = false;
  _messageFileSize = 0;
  _exportMode = mode;
  Export();
}

void Exporting::CheckForExport() {
  const OpenScene& open = Facet<OpenScene>();
  const QV::VelvaneScene* record = open.GetCurrentScene();
  const ScreenUser& user = Facet<ScreenUser>();
  // Without a cloud client nobody can be told apart, so the scene does not count as another
  // user's.
  const bool othersScene =
      record && user.HasCloud() && record->UserId != user.Cloud<CloudSession>().GetUserId();
  // A scene already shared, or another user's, is exported at once. For the rest the user is asked
  // to post first, and declining drops the export.
  if ((record && record->cachedShareState) || othersScene) return Export();
  Facet<ScreenDialogs>().GetDualModalDialog().SetDialog(
      "publishfirst", "PostNeedsPost", "cancel", [screen = engine::Ref(this)](bool accepted) {
        if (!screen) return;
        if (accepted) return screen->Facet<SavingAndPosting>().Post(true);
        screen->ResetExportVals();
      });
}

// A message GIF has to stay under a weight that is known only after encoding. A file size of zero
// marks the first pass, which measures; FinishGif then starts further passes, and FitMessageGif
// picks the side for each.
void Exporting::ExportMessage() {
  _gifIsMessageExport = true;
  _exportMode = ExportMode::gif;
  _messageFileSize = 0;
  _messagePasses = 0;
  _lastGifSize = MessageFirstSide;
  Export();
}

void Exporting::Export2() {
  // The card goes up before the cleanup, whose end may come later. StartRendering or
  // ResetExportVals takes it down.
  Facet<ScreenDialogs>().GetWaitDialog().SetWaitDialog("pleasewait", true);
  HeadScene::CleanupAsync([screen = engine::Ref(this)] {
    if (screen) screen->DoExport();
  });
}

// Setting up

void Exporting::DoExport() {
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return FailExport("exportfailed");
  // The kept keys belong to one scene. Clearing them also notes the new scene, so this happens
  // once per change of scene.
  if (_keyScene != scene) ClearExportCache();

  if (!IsAvatar(_shareMode)) PrepCaptions(true);
  const auto limits = ExportLimiter::GetLimits(_shareMode, _exportMode);
  // Avatars bring their own size and length from AvatarParams, so they may lack limits; any other
  // target without them is refused.
  if (!limits && !IsAvatar(_shareMode)) return FailExport("exportfailed");
  if (limits) _exportLimits = *limits;

  Script_LoopProgressionBar& clock = Facet<OpenScene>().Clock();
  bool crop = true;
  if (IsAvatar(_shareMode)) {
    _exportParams = ExportLimiter::AvatarParams(_shareMode, clock.loopLength);
  } else {
    const render::TexturePtr& photo = scene->GetImageTexture();
    _exportParams = {photo ? photo->Width() : 0, photo ? photo->Height() : 0,
                     clock.sampleFrequencyHertz, clock.loopLength};
    // Here the whole photo is kept, and StartRendering frames it in white. Other targets crop it
    // to fill the frame.
    crop = !((_shareMode == ShareMode::facebook && _exportMode == ExportMode::gif) ||
             (_shareMode == ShareMode::twitter && IsRendered(_exportMode)));
    // Must come before ApplyLimits, which reads the sides that this writes.
    if (_exportMode == ExportMode::gif && _gifIsMessageExport) FitMessageGif();
    ExportLimiter::ApplyLimits(_exportLimits, _exportParams);
  }
  if (!PassesLengthTest()) return;

  const bool watermark = CheckUseWatermark();
  // Cleared before any early finish, so that neither an old key nor an old flag is taken for this
  // export's.
  _alreadyHaveFileWritten = false;
  _pendingKey.clear();
  if (IsRendered(_exportMode) || _shareMode == ShareMode::facebookavatar) {
    _pendingKey = ExportKey(crop, watermark);
    // A file that is reused skips rendering, watermark and recorder, and goes straight to sharing.
    if (ReuseExport(_pendingKey)) return FinalizeExport();
  }
  // The mark has to exist before the captions can be moved clear of it, as its bounds come from
  // its mesh. Avatars carry no mark, so their captions can be prepared afterwards.
  ShowWatermark(watermark);
  KeepCaptionsClearOfWatermark();
  if (IsAvatar(_shareMode)) PrepCaptions(true);

  if (IsRendered(_exportMode)) return StartRendering(crop);
  FinalizeExport();
}

bool Exporting::PassesLengthTest() {
  // Stills and links have no length limit; a loop longer than the target allows is refused
  // rather than cut.
  const float longest = _exportLimits.maxSeconds;
  const float length = Facet<OpenScene>().Clock().loopLength;
  // A limit of zero or less means that the target has none.
  if (!IsRendered(_exportMode) || IsAvatar(_shareMode) || longest <= 0 || length <= longest) {
    return true;
  }
  const char* key = _shareMode == ShareMode::instagram  ? "toolonginstagram"
                    : _shareMode == ShareMode::twitter  ? "toolongtwitter"
                    : _shareMode == ShareMode::facebook ? "toolongfacebook"
                                                        : "toolong";
  FailExport(key);
  return false;
}

// Weight is taken to grow with area, so the side follows the square root of the weight, less 5
// percent for safety. A pass at 400 that weighed four times the target gives 0.5 * 400 * 0.95 =
// 190. One that weighed a quarter of it gives 760, so a light first pass grows. The first pass has
// no weight yet and keeps its starting side.
void Exporting::FitMessageGif() {
  int side = _lastGifSize;
  if (_messageFileSize != 0) {
    side = static_cast<int>(
        std::floor(std::sqrt(MessageTargetBytes / _messageFileSize) * _lastGifSize * 0.95f));
    _lastGifSize = side;
  }
  _exportLimits.maxLandscapeWidth = _exportLimits.maxLandscapeHeight = side;
  _exportLimits.maxPortraitWidth = _exportLimits.maxPortraitHeight = side;
}

// The re-export cache. Its key tells apart everything that shapes the file; a scene with unsaved
// changes has no key, as its saved file no longer describes it.

std::string Exporting::ExportKey(bool crop, bool watermark) const {
  const OpenScene& open = Facet<OpenScene>();
  const HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene || open.NeedsSave()) return {};
  // Hashing the saved file makes an edit that was saved change the key as well.
  const std::string checksum = QV::Storage::ChecksumFileBytes(SharedScenePath(*scene));
  if (checksum.empty()) return {};
  return checksum + KeyVersion + _exportParams.GetString() + Flag(crop) + Flag(watermark);
}

Path Exporting::SharedScenePath(const HeadScene& scene) const {
  const QV::VelvaneScene* record = Facet<OpenScene>().GetCurrentScene();
  const ScreenUser& user = Facet<ScreenUser>();
  if (!record || record->UserId.empty() || !user.HasCloud()) return scene.GetScenePath();
  // Another user's scene is in the cache, under their id; an id that is no id has no file.
  try {
    return user.Cloud<CloudSceneFiles>().GetLocalScenePath(record->UserId, scene.GetGuid());
  } catch (const std::invalid_argument&) {
    return {};
  }
}

bool Exporting::ReuseExport(const std::string& key) {
  // An empty key means that the export cannot be identified. It must not match an empty kept key,
  // which stands for no file.
  if (key.empty()) return false;
  const bool gif = IsGif(_exportMode);
  const std::string& last = gif ? gifExportChecksum : movExportChecksum;
  // These targets get a fresh file even on an equal key. For an avatar GIF the key would not do:
  // the camera view chosen in the crop is no part of it.
  const bool alwaysRenders =
      _shareMode == ShareMode::cameraroll ||
      (gif ? _shareMode == ShareMode::avatar : _shareMode == ShareMode::facebookavatar);
  const Path file = gif ? GifPath() : MoviePath();
  // The file lies in a folder that may have been emptied since, so the key alone is not enough.
  if (key != last || alwaysRenders || !std::filesystem::exists(file)) return false;
  _exportFilepath = file;
  // Tells the finishing steps that no encoder was opened, so there is none to close.
  _alreadyHaveFileWritten = true;
  return true;
}

void Exporting::ClearExportCache() {
  gifExportChecksum.clear();
  movExportChecksum.clear();
  _keyScene = Facet<OpenScene>().GetCurrentHeadScene();
}

bool Exporting::CheckUseWatermark() const {
  if (IsAvatar(_shareMode)) return false;
  // An unset preference reads as 0, so the mark is shown until the key holds something else.
  return host::Prefs().GetInt(RemoveWatermarkKey, 0) == 0;
}

// Rendering

void Exporting::StartRendering(bool crop) {
  OpenScene& open = Facet<OpenScene>();
  HeadScene& scene = *open.GetCurrentHeadScene();
  Script_LoopProgressionBar& clock = open.Clock();
  open.SetTimelinePause();
  clock.exporting = true;
  clock.time = 0;
  // Below any loop time, so that the movie's first frame at 0 counts as new.
  _exportLastTimeExported = -1;
  exportFrameTime = 0;
  Facet<ScreenFrame>().ShelvesOff();
  // True from the second message pass on. The first pass skips the cleanup after recording, so its
  // preparation is still in place then.
  const bool isForMessage = _gifIsMessageExport && _messageFileSize != 0;
  open.Playback().PrepForLoopableRecord(1 / _exportParams.fps, false, isForMessage);
  // A target that takes the whole photo frames it in white.
  scene.SetLetterboxColor(crop ? Black : White);
  // Set once more, so that rendering starts at 0 whatever the preparation did to the clock.
  clock.time = 0;

  const IVec2 size(_exportParams.width, _exportParams.height);
  if (IsGif(_exportMode)) {
    // The GIF of the last export stays until this one is complete.
    _exportFilepath = GifDraftPath();
    const AnimGif::Params params{.size = size,
                                 .superSample = true,
                                 .crop = crop,
                                 .filePath = _exportFilepath,
                                 .minTolerance = Tuner::Data.GifQualityMinTol,
                                 .maxTolerance = Tuner::Data.GifQualityMaxTol,
                                 .transparentDeltas = true};
    // Recording is not yet marked as running, so the failure path does not try to end a GIF that
    // never began.
    if (!scene.BeginCreateAnimGif(params)) return FailExport("exportfailed");
  } else {
    _exportFilepath = MoviePath();
    _exportedFrameCount = 0;
    _movieClosing = false;
    Log::Info("Quorvel, Creating Movie at path: {}", _exportFilepath.string());
    scene.BeginCreateMov(
        {.size = size, .superSample = true, .crop = crop, .fps = _exportParams.fps},
        [screen = engine::Ref(this)](const Path& filename) {
          if (screen) screen->FinalizeVideoRecording(filename);
        });
    _exportMovieReady = true;
  }
  // From here the progress card tells how far it has got, in place of the wait card.
  ScreenDialogs& dialogs = Facet<ScreenDialogs>();
  dialogs.GetWaitDialog().ClearWaitDialog();
  dialogs.GetPleaseWait().Wait(ProgressAtStart);
  // Comes last, because from the next frame step on the encoder is fed.
  _recording = true;
}

// Renders one frame of the GIF, or finishes it once the loop is covered. The steps of posing,
// camera offsets and caption meshes come before the frame is taken, so that it shows them at this
// time.
void Exporting::PumpGif() {
  OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  Script_LoopProgressionBar& clock = open.Clock();
  const float length = clock.loopLength;
  const float dt = 1 / _exportParams.fps;
  if (!scene) return FailExport("exportfailed");

  clock.time = exportFrameTime;
  // The half step absorbs the rounding that adds up in the time. For 4 seconds at 10 frames a
  // second the last frame is at 3.9; at about 4.0 the test against 3.95 fails, leaving 40 frames
  // and no second copy of the loop's start.
  if (exportFrameTime <= length - dt / 2) {
    open.Playback().UpdateCharacterPlayback(
        {.timeDelta = dt, .loopable = true, .includeTicks = true});
    open.DoFinalCameraUpdateWithPoseOffsets();
    open.Update3DTextForRendering();
    if (!scene->AnimGifAddFrame(dt)) {
      // The GIF is ended here as well as in the failure path, which sees that recording is still
      // on.
      scene->EndCreateAnimGif();
      return FailExport("exportfailed");
    }
    Facet<ScreenDialogs>().GetPleaseWait().Wait(
        exportFrameTime > length - dt ? 1 : exportFrameTime / length);
  } else {
    Facet<ScreenDialogs>().GetPleaseWait().Wait(0);
    FinalizeExport();
  }
  exportFrameTime += dt;
}

// Feeds the movie recorder one frame per call and closes it after the last. The export time runs
// one step ahead of the clock: the first call moves it to dt, records the frame at 0, and only
// then sets the clock to dt.
void Exporting::ExportRecorderPerFrame() {
  OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  Script_LoopProgressionBar& clock = open.Clock();
  if (!scene) return FailExport("exportfailed");
  const float length = clock.loopLength;
  float dt = 1 / _exportParams.fps;
  if (_exportMovieReady) {
    exportFrameTime += dt;
  } else {
    dt = 0;
  }

  float& loopTime = clock.time;
  // Each time is recorded once: if the clock has not moved past the last exported time, no frame
  // is added. The half step serves as in PumpGif.
  if (loopTime <= length - dt / 2 && loopTime > _exportLastTimeExported) {
    open.Playback().UpdateCharacterPlayback(
        {.timeDelta = dt, .loopable = true, .includeTicks = true});
    open.Update3DTextForRendering();
    Facet<ScreenDialogs>().GetPleaseWait().Wait(exportFrameTime > length - dt ? 1
                                                                              : loopTime / length);
    if (scene->GetRenderTarget() && scene->GetRecorderInstance()) {
      // The recorder takes its timestamps in nanoseconds, so half a second is 500,000,000.
      const float nanoseconds = loopTime * 1e9f;
      scene->RecordVideoFrame(static_cast<std::int64_t>(nanoseconds), true);
      ++_exportedFrameCount;
    }
    _exportLastTimeExported = loopTime;
    loopTime = exportFrameTime;
  }

  // Tested after the clock has moved, so the call that records the last frame also closes the
  // recorder. The flag keeps it from being closed twice.
  if (loopTime > length - dt / 2 && !_movieClosing) {
    // The recorder reports once it has written the file, in a later frame.
    _movieClosing = true;
    // Stops the frame step, but the mode stays, as FinalizeVideoRecording still needs it to finish
    // the export.
    _recording = false;
    scene->CloseRecorderInstance();
  }
}

void Exporting::FinalizeVideoRecording(const Path& filename) {
  const Path destination = MoviePath();
  std::error_code error;
  // Checked before anything touches the destination, so a failed recording cannot replace a good
  // movie.
  if (filename.empty() || !std::filesystem::is_regular_file(filename, error)) {
    // The last good movie stays where it was.
    Log::Error("The movie recorder wrote no file");
    // Recording is already off by now, so FailExport will not close the recorder and the movie has
    // to be ended here.
    if (HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene()) scene->EndCreateMov();
    return FailExport("exportfailed");
  }
  if (filename != destination) {
    // A rename cannot cross file systems; then the file is copied over the old one, and the source
    // is deleted only if that succeeded.
    std::filesystem::rename(filename, destination, error);
    if (error) {
      std::filesystem::copy_file(filename, destination,
                                 std::filesystem::copy_options::overwrite_existing, error);
      if (!error) QV::Storage::Delete(filename);
    }
    if (error) {
      Log::Error("Cannot keep the movie as {}: {}", destination.string(), error.message());
      if (HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene()) scene->EndCreateMov();
      return FailExport("exportfailed");
    }
    Log::Info("Cleaning up source video: {} ...deleting.", filename.string());
  }
  Facet<ScreenDialogs>().GetPleaseWait().Wait(0);
  _exportFilepath = destination;
  FinalizeExport();
}

// Finishing

void Exporting::FinalizeExport() {
  _recording = false;
  // Must be read before the share mode is overwritten just below.
  const bool avatarShare =
      _shareMode == ShareMode::facebookavatar && _exportMode == ExportMode::mov;
  _shareMode = ShareMode::email;
  Log::Info("Exported File Size: {}", QV::Storage::GetFileSize(_exportFilepath));
  Log::Info("Exported File Dimensions: {} X {}", _exportParams.width, _exportParams.height);
  const std::string name = ShareName(QV::LongTime::GetNow());
  OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();

  switch (_exportMode) {
    case ExportMode::mov:
      open.Playback().CleanupAfterLoopRecord();
      // A reused movie opened no recorder, so there is nothing to end.
      if (!_alreadyHaveFileWritten && scene) scene->EndCreateMov();
      // Stored only now that the file is complete. An empty key, as for unsaved changes, makes the
      // next export render again.
      movExportChecksum = _pendingKey;
      Facet<Sharing>().ShareMovie(name + ".mp4");
      break;
    case ExportMode::jpg:
      FinishStill(name + ".jpg");
      break;
    case ExportMode::link:
      // There is no link to a scene on this platform.
      ResetExportVals();
      Facet<ScreenDialogs>().PopMessage("failedtocreatesharelink");
      break;
    case ExportMode::invite:
    case ExportMode::none:
      ResetExportVals();
      break;
    case ExportMode::gif:
    case ExportMode::gifLink:
      FinishGif(name + ".gif");
      break;
  }
  // A message GIF that is still too large goes round again, and only the last pass is the end.
  TutorialControl& tutorials = Facet<TutorialControl>();
  // FinishGif clears the message flag on its last pass or on failure, so the flag tells whether
  // another pass is under way.
  if (!_gifIsMessageExport && Tuner::Data.IntroTut != 1)
    tutorials.RunTutorialOnce("introBackToView");
  if (avatarShare) {
    // Each profile movie comes with the word on where to put it.
    constexpr char AvatarTrack[] = "createdFacebookAvatar";
    tutorials.SetTutorialState(AvatarTrack, 0, false);
    tutorials.SetTutorialState(AvatarTrack, 1, false);
    tutorials.DoManualTutorial(AvatarTrack, 0);
  }
}

void Exporting::FinishGif(const std::string& shareName) {
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  // Has to be worked out before the file size is updated further down. The first pass leaves the
  // playback prepared for the next.
  const bool firstMessagePass = _gifIsMessageExport && _messageFileSize == 0;
  if (!firstMessagePass) Facet<OpenScene>().Playback().CleanupAfterLoopRecord();
  if (!_alreadyHaveFileWritten) {
    std::error_code error;
    const bool written = scene && scene->EndCreateAnimGif();
    // The draft replaces the last GIF only when the encoder reports success, so a broken file
    // never takes its place.
    if (written) std::filesystem::rename(GifDraftPath(), GifPath(), error);
    if (!written || error) {
      _gifIsMessageExport = false;
      _messageFileSize = 0;
      return FailExport("exportfailed");
    }
    _exportFilepath = GifPath();
  }
  gifExportChecksum = _pendingKey;
  if (_exportMode == ExportMode::gifLink) return Facet<Sharing>().UploadGifLink();

  const auto size = static_cast<float>(QV::Storage::GetFileSize(_exportFilepath));
  // The first pass goes round again even when it is light enough, since its size was only a guess.
  // Later ones stop as soon as they are within the maximum.
  if (_gifIsMessageExport && (size > MessageMaxBytes || _messageFileSize == 0)) {
    // The count starts at 0 and rises with each pass that has to be repeated. Six repeats are
    // allowed, and a seventh request for one fails.
    if (++_messagePasses > MaxMessagePasses) {
      _gifIsMessageExport = false;
      _messageFileSize = 0;
      return FailExport("exportfailed");
    }
    // The next pass aims at the target from what this one weighed.
    _messageFileSize = size;
    // Should the next pass come out at the same dimensions, its key would match and this
    // unsuitable file would be reused.
    gifExportChecksum.clear();
    // Clears both modes, so they are set again below. The message flag, size and pass count are
    // left alone and carry over.
    ResetExportVals();
    // The wait card covers the gap until the next pass shows its progress.
    Facet<ScreenDialogs>().GetWaitDialog().SetWaitDialog("pleasewait", true);
    _shareMode = ShareMode::email;
    _exportMode = ExportMode::gif;
    return Export();
  }
  _messageFileSize = 0;
  _gifIsMessageExport = false;
  Facet<Sharing>().ShareGif(shareName);
}

void Exporting::FinishStill(const std::string& shareName) {
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return FailExport("exportfailed");
  try {
    const Path folder = StillFolder();
    // Emptying the folder leaves one still at most, and the random number makes it unlikely that
    // two in a row share a path.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    static std::mt19937 numbers{std::random_device{}()};
    const int number = std::uniform_int_distribution<int>(0, 1999999998)(numbers);
    _exportFilepath = folder / fmt::format("quorvel{}.jpg", number);
    Log::Info("Filepath: {}", _exportFilepath.string());
    scene->CreateSceneJPGFile(HeadScene::WholeScene, _exportParams.width, _exportParams.height,
                              true, Tuner::Data.ImgJpgQuality, _exportFilepath);
  } catch (const std::exception& error) {
    Log::Error("Cannot write the still: {}", error.what());
    return FailExport("exportfailed");
  }
  Facet<Sharing>().ShareImage(shareName);
}

// The common way out of a failed export. It looks at the recording flag and the mode first,
// because the reset clears both and they decide which encoder has to be closed.
void Exporting::FailExport(std::string_view messageKey) {
  if (HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene()) {
    if (_recording && IsGif(_exportMode)) scene->EndCreateAnimGif();
    if (_recording && _exportMode == ExportMode::mov) scene->CloseRecorderInstance();
  }
  _recording = false;
  _pendingKey.clear();
  ResetExportVals();
  Facet<ScreenDialogs>().PopMessage(messageKey);
}

// Undoes what an export changed: modes, cameras, clock, watermark, letterbox, cards and captions.
// It also serves exports that never began rendering, so each step must be harmless when there is
// nothing to undo. Message fields are not touched, as a repeat pass comes through here.
void Exporting::ResetExportVals() {
  _exportMode = ExportMode::none;
  _shareMode = ShareMode::none;
  _recording = false;
  OpenScene& open = Facet<OpenScene>();
  open.RestoreBaselineCameraPoseValues();
  open.Clock().exporting = false;
  open.Clock().time = 0;
  ShowWatermark(false);
  if (HeadScene* scene = open.GetCurrentHeadScene()) {
    // Drops the avatar crop's view, then fits the cameras to the screen again in place of the
    // export's size.
    scene->ClearCameraOverride();
    scene->SetupCameras(engine::Screen::Width(), engine::Screen::Height(), false);
    scene->SetLetterboxColor(Black);
  }
  ScreenDialogs& dialogs = Facet<ScreenDialogs>();
  dialogs.GetPleaseWait().Wait(0);
  dialogs.GetWaitDialog().ClearWaitDialog();
  Facet<InputBlock>().Timein();
  PrepCaptions(false);
  // The profile picture's crop gives the screen back to the scene. A user who left the scene while
  // its export was setting up stays where they went: over the galleries, the scene's state would
  // take their taps for the scene's own.
  if (GetUIState() == UIStates::AvatarCropping)
    Facet<ScreenFrame>().SetUIState(UIStates::PresentHeads);
  // The screen returns to where the export came from: the editor first, then a pending mashup,
  // then the plain view of the scene. Without any of these it stays as it is.
  if (open.IsImageEditMode()) {
    Facet<StudioFlow>().EditImage();
  } else if (Facet<Mashups>().GetMashupPending()) {
    Facet<ScreenFrame>().ShelvesOff();
    Facet<Mashups>().OpenMashup();
  } else if (open.GetCurrentHeadScene()) {
    Facet<StudioFlow>().PreviewScene(false);
  }
  // Pairs with the pause in StartRendering.
  open.SetTimelineContinue();
}

// Pieces

Path Exporting::GifPath() { return host::CurrentFolders().cache / "quorvel.gif"; }
// Lies in the same folder as the finished GIF, so that a plain rename can replace that one.
Path Exporting::GifDraftPath() { return host::CurrentFolders().cache / "quorvel-draft.gif"; }
Path Exporting::MoviePath() { return host::CurrentFolders().files / "quorvel.mov"; }
Path Exporting::StillFolder() { return host::CurrentFolders().cache / "jpgShare"; }

std::string Exporting::ShareName(std::int64_t utcMilliseconds) {
  return "Quorvel_" +
         QV::LongTime::Format(QV::LongTime::ToDateTime(utcMilliseconds), "%m%d%Y%H%M%S");
}

Exporting::WatermarkPlace Exporting::PlaceWatermark(float aspect) {
  // The photo spans -1 to 1 in height and 1 / aspect to either side, aspect being height over
  // width. The mark grows with half the sum of both: a square photo gives 2 * 0.55 = 1.1, one
  // twice as wide as high gives 3 * 0.55 = 1.65.
  const float k = (1 / aspect + 1) * 0.55f;
  // The tunables scale a square; the word keeps its own shape when they are equal.
  const float height = k * Tuner::Data.WatermarkYScale;
  return {Vec3(k * Tuner::Data.WatermarkXOffset - 1 / aspect,
               k * (Tuner::Data.WatermarkYOffset + 1) - 1, 3),
          height, height > 0 ? k * Tuner::Data.WatermarkXScale / height : 0};
}

// The watermark is our name in the captions' face, laid into the scene in front of the photo. It is
// dark over a light corner and light over a dark one.

void Exporting::BuildWatermark() {
  constexpr float LetterSize = 96;
  const ui::TextStyle style{.font = ui::Font::Caption,
                            .size = LetterSize,
                            .alignment = ui::Align::Center,
                            .wraps = false};
  // The label is laid out once and then serves as the source of the letter shapes; ShowWatermark
  // colours it and builds the mesh from it.
  kit::Label("WaterMarkText", WatermarkWord)
      .Size(6 * LetterSize, 2 * LetterSize)
      .In(Facet<ScreenFrame>().Layer(ScreenLayer::Stage))
      .Edit<ui::Text>([&](ui::Text& text) {
        text.style = style;
        text.outline = ui::Text::Outline{.width = LetterSize / 12};
        text.shadow = ui::Text::Shadow{.offset = {0, -LetterSize / 24}};
        text.SetEnabled(false);  // Only its shapes are used.
      })
      .Bind(_watermarkText);
}

// Removes the old mark in any case, so it may be called repeatedly and with false when none is
// shown. A new one needs a scene with a photo, as the place and the colours come from it.
void Exporting::ShowWatermark(bool show) {
  if (_watermark) _watermark->Owner().DestroyNow();
  _watermark = {};
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!show || !scene || !scene->GetImageTexture()) return;

  const render::Texture& photo = *scene->GetImageTexture();
  const float aspect = static_cast<float>(photo.Height()) / std::max(1, photo.Width());
  WatermarkPlace place = PlaceWatermark(aspect);
  ui::Text& text = *_watermarkText;
  const ui::GlyphQuads quads = text.Quads();
  if (quads.vertices.empty()) return;
  // The box around the letters themselves, not the label's larger frame, so that the height and
  // margins fit what is seen.
  Vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (const auto& vertex : quads.vertices) {
    low = glm::min(low, Vec2(vertex.position));
    high = glm::max(high, Vec2(vertex.position));
  }
  const float scale = place.height / (high.y - low.y);
  const float halfWidth = place.widthScale * scale * (high.x - low.x) / 2;
  // A long word would reach past the right edge (at -1 / aspect): keep it as far in as it is up.
  const float margin = place.position.y + 1;
  // On a square photo with a half width of 0.5 and a bottom at -0.9, the margin is 0.1 and x is at
  // least -0.4. The word's right end is then at -0.9, as far from the edge as its foot.
  place.position.x = std::max(place.position.x, halfWidth + margin - 1 / aspect);

  // The corner of the photo under it, in pixels, rows from the bottom; world x grows to the left.
  const auto pixel = [](float share, int size) {
    // Adding a half before cutting off rounds to the nearest pixel, and the clamp keeps a mark
    // that reaches past the photo inside it.
    return static_cast<int>(std::clamp(0.5f + share * size, 0.0f, static_cast<float>(size)));
  };
  // The left end of the word has the larger x, so it gives the smaller column. At x = -1 / aspect
  // the share is 1, the photo's right edge.
  const int x0 = pixel(0.5f - (place.position.x + halfWidth) * aspect * 0.5f, photo.Width());
  const int x1 = pixel(0.5f - (place.position.x - halfWidth) * aspect * 0.5f, photo.Width());
  // World heights from -1 to 1 become shares from 0 to 1, so a foot at -0.9 lies 5 percent up.
  const int y0 = pixel(0.5f + place.position.y * 0.5f, photo.Height());
  const int y1 = pixel(0.5f + (place.position.y + place.height) * 0.5f, photo.Height());
  const bool light = QV::ImageStore::GetImageCropLum(photo, x0, y0, x1 - x0, y1 - y0) > 0.5f;

  const float alpha = Tuner::Data.WatermarkAlpha;
  // The outline and shadow take the opposite tone, so the word stays readable where the corner is
  // mixed.
  const Vec3 ink = light ? Vec3(0.1f) : Vec3(1);
  const Vec3 edge = light ? Vec3(1) : Vec3(0);
  text.color = Color(ink, alpha);
  text.outline->color = Color(edge, alpha * 0.6f);
  text.shadow->color = Color(edge, alpha * 0.4f);

  // Created after the colours are set on the text it is made from.
  _watermark = CaptionMesh::Create(text);
  engine::Object& object = _watermark->Owner();
  // Turned to face the scene's camera, which looks the other way: its x runs against ours.
  object.SetRotation(Euler({0, 180, 0}));
  const Vec3 scales(place.widthScale * scale, scale, scale);
  object.SetLocalScale(scales);
  // The place names the middle of the word's foot, but the mesh has its own origin. The half turn
  // mirrors x, so the foot's middle lands at minus its scaled x; taking that offset away puts it
  // on the place.
  const Vec2 bottomMiddle((low.x + high.x) / 2, low.y);
  object.SetPosition(place.position - Vec3(-scales.x * bottomMiddle.x, scale * bottomMiddle.y, 0));
}

std::optional<Rect> Exporting::WatermarkBounds() const {
  // Nothing while no mark is shown, which lets the captions stay where they are.
  return _watermark ? _watermark->LetterBounds(*_watermarkText) : std::nullopt;
}

void Exporting::KeepCaptionsClearOfWatermark() {
  const std::optional<Rect> mark = WatermarkBounds();
  if (!mark) return;
  // The mark has its fixed corner; a caption that would run into it rises above it.
  const float margin = mark->height / 2;
  const Rect clear = Rect::FromCorners(mark->Min() - margin, mark->Max() + margin);
  for (const auto& box : Facet<StudioCaptions>().GetCaptionBoxes()) {
    // A missing box, or one without letters to export, has no bounds and is passed over.
    const std::optional<Rect> letters = box ? box->ExportBounds() : std::nullopt;
    if (letters && letters->Overlaps(clear)) box->RaiseExport(clear.Max().y - letters->y);
  }
}

// Switches the captions between the meshes that the scene draws and the widgets on the screen.
// Each export that turns them into meshes has to come back through ResetExportVals, which restores
// the widgets.
void Exporting::PrepCaptions(bool forExport) {
  OpenScene& open = Facet<OpenScene>();
  if (forExport) {
    open.ShowTextForRendering(false);
  } else {
    open.ShowTextForUI();
  }
}

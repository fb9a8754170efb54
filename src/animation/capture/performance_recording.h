#pragma once

#include <cstdint>
#include <optional>

#include "app/controller/screen_facet.h"
#include "app/kit/shelf.h"
#include "platform/base/types.h"
#include "platform/media/playback/video_player.h"
#include "platform/ui/image.h"
#include "scene/encode/export_limits.h"

class RecordButtonHandler;
class ScreenFlash;

/// The take of a performance: the record button starts a movie of the scene as the heads are
/// performed, with the user's voice through the chosen effect; the stop writes the movie, adds the
/// voice, keeps a copy in the album and shows it on a screen of its own (MocapPlayback), from which
/// it is played, muted, deleted or shared.
///
/// The movie is in step with its voice: frames are stamped with the engine's unscaled clock, which
/// the microphone follows, and what the microphone heard before the first frame is dropped.
class PerformanceRecording : public virtual ScreenFacet {
 public:
  /// Frames skipped at the start of a take, while the encoder and the camera settle.
  static constexpr int FirstFrameDelay = -10;
  /// Toggles of the record button closer than this count once.
  static constexpr float RecordButtonRest = 0.7f;
  /// The still on the button that opens the album.
  static constexpr int AlbumThumbSide = 60;

  /// Asks for access to the album, then answers.
  void GetCameraRollAccess(std::function<void(bool)> fnGotAccess);
  /// Starts a take, or stops the one that runs.
  void ToggleMocapVideoCapture(bool isOn, bool isCancelling);
  /// A take is being stopped.
  bool IsEndingMocapCapture() const { return _endingMocapCapture; }
  /// The recorder has begun.
  void PrepForRecordingMov();
  /// The recorder has written the silent movie to `videoFilePath`.
  void FinalizeMocapRecordingComplete(const Path& videoFilePath);

  void ShowRecordedMovieAndShare(int targetWidth, int targetHeight);
  void ToggleMocapRecordingPlayback();
  void SetPerfAudio(bool state);
  /// Back from the playback screen to the performance; the take on the screen goes.
  void DeleteMocapSave();
  /// Keeps a copy of the take, with its voice, in the album. Says so only when it did.
  void SaveCurrentPerformanceToCameraRoll(bool automatic);

  /// The take with its voice, as the playback screen shows it and every share hands it on.
  static Path TakePath();
  /// The silent movie of the take.
  static Path SilentTakePath();

  /// Where the last take was kept in the album, once it was.
  const std::optional<Path>& GetSavedTake() const { return savedTake; }
  /// Plays the take on its playback screen.
  const engine::Ref<media::VideoPlayer>& GetTakePlayer() const { return mocapRenderPlayer; }
  /// The record button's own state.
  const RecordButtonHandler& GetRecordButton() const;
  /// Flashes the screen, at the start and the end of a take.
  void FlashScreen(Color color, float seconds);
  /// Where the take shows on the screen while it is recorded, in pixels.
  Rect TakeImageRect() const { return mocapRenderImage->Transform().ScreenRect(); }
  /// The take's picture and its album button go, as the performance is left.
  void HideTake() {
    mocapRenderImage->Owner().SetActive(false);
    perfOpenCameraRollButtonShelf->OffScreen(true);
  }

  // The take's own shelves, which the performance slides too

  Script_Shelf& RecordShelf() const { return *performanceRecordShelf; }
  Script_Shelf& ShareShelf() const { return *performanceShareShelf; }
  /// Null before the playback screen is built.
  Script_Shelf* MuteShelf() const { return audioMuteButtonShelf.Get(); }

 protected:
  void Build();

 private:
  void BuildRecordButton();
  void BuildPlaybackScreen();
  void CommitFrame();
  void StartTake();
  void StopTake();
  void AfterTake(const Path& videoFilePath);
  void ShowAlbumThumb();
  void MergeTake(const Path& videoFilePath);
  /// Reports a share of the take; those that hand it on also give the desktop the file.
  void ShareTake(std::string_view method);
  void CopyTakeToClipboard();
  void OnFocusChanged(bool active);
  /// The size of the part of the screen that the framing shows, in pixels.
  IVec2 RequestedTakeSize() const;

  bool _endingMocapCapture = false;
  IVec2 _targetSize{0};
  int _recordingFrameDelay = FirstFrameDelay;
  ExportLimiter::Limits _exportLimits;

  std::int64_t recordingPerfStartTime = 0;  ///< In the unscaled clock's nanoseconds; 0 before.
  /// Where the last take was kept in the album, once it was.
  std::optional<Path> savedTake;
  engine::Ref<RecordButtonHandler> performanceButtonScript;
  engine::Ref<ui::Image> mocapRenderImage;
  engine::Ref<media::VideoPlayer> mocapRenderPlayer;
  engine::Ref<ui::Image> audioMuteButton;
  engine::Ref<engine::Object> vpIndicator;
  engine::Ref<Script_Shelf> perfOpenCameraRollButtonShelf;
  engine::Ref<ui::Image> perfOpenCameraRollButton;
  engine::Ref<ScreenFlash> screenFlash;  ///< Marks the start and the end of a take.
  engine::Ref<Script_Shelf> performanceRecordShelf, performanceShareShelf, audioMuteButtonShelf;
};

/// The record button of a performance. A tap starts the take, and the next ends it.
class RecordButtonHandler : public engine::Component {
 public:
  engine::Ref<ui::Image> buttonCenter;  ///< Shown while recording.
  bool isOn = false;
  bool allowInput = true;

  void ToggleVideoCapture();
  void TurnOffRecordButton();

 protected:
  void OnDisable() override { isOn = false; }
};

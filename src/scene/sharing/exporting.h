#pragma once

#include <optional>

#include "app/controller/screen_facet.h"
#include "platform/base/types.h"
#include "platform/ui/text.h"
#include "scene/encode/export_limits.h"

class CaptionMesh;
class HeadScene;

/// Turns the open scene into one file: a JPEG still, a GIF or an MP4 movie, fitted to where it
/// goes, with the captions drawn into it and our watermark over it. GIFs and movies are rendered
/// one frame of the loop per frame of the app, under the progress bar; then Sharing takes the file.
///
/// Every way out of an export, finished, refused or failed, ends in ResetExportVals: the wait
/// dialog and the busy overlay go, the captions return to the screen and input is free again. A
/// failure also says so, and leaves the file of the last good export as it was.
class Exporting : public virtual ScreenFacet {
 public:
  /// A message GIF is rendered again, smaller, while it weighs more than this.
  static constexpr float MessageMaxBytes = 1000000;
  /// The weight that each further pass aims at.
  static constexpr float MessageTargetBytes = 900000;
  static constexpr int MessageFirstSide = 150;

  /// The target and the format of the next or the running export.
  ShareMode GetShareMode() const { return _shareMode; }
  void SetShareMode(ShareMode target) { _shareMode = target; }
  ExportMode GetExportMode() const { return _exportMode; }
  void SetExportMode(ExportMode mode) { _exportMode = mode; }
  /// The file being written or handed on.
  const Path& GetExportFilepath() const { return _exportFilepath; }
  /// The export is a GIF kept under MessageMaxBytes.
  bool IsMessageExport() const { return _gifIsMessageExport; }

  /// Starts the export for `_shareMode` and `_exportMode`.
  void Export();
  /// The export that one of the dialog's format buttons asks for.
  void ExportAs(ExportMode mode);
  /// For a link or an invitation, which need the scene in the gallery: exports at once when it is
  /// there or is someone else's, and otherwise offers to publish it first.
  void CheckForExport();
  /// The export that the dialog's message button asks for: a GIF under MessageMaxBytes.
  void ExportMessage();
  /// Forgets what was exported, so that the next export renders again. Whatever changes the scene
  /// calls it.
  void ClearExportCache();
  bool CheckUseWatermark() const;
  /// Back to the scene's preview, from any point of an export.
  void ResetExportVals();

  bool IsExporting() const { return _exportMode != ExportMode::none; }
  bool IsRecording() const { return _recording; }

  /// Where the files of the last export of each kind are.
  static Path GifPath();
  /// Where a GIF is written until it is complete.
  static Path GifDraftPath();
  static Path MoviePath();
  static Path StillFolder();

  /// "Quorvel_" and the time, such as Quorvel_03052024140709 for 5 March 2024 14:07:09 UTC.
  static std::string ShareName(std::int64_t utcMilliseconds);

  /// Where the watermark goes over a photo of this height over width, in the scene's units: the
  /// middle of its lower edge, and its height.
  struct WatermarkPlace {
    Vec3 position;
    float height;
    float widthScale;  ///< The word's width over that of its own shape at this height.
  };
  static WatermarkPlace PlaceWatermark(float aspect);
  /// Where the watermark's letters lie in the scene, while an export shows it.
  std::optional<Rect> WatermarkBounds() const;

 protected:
  void Build();

 private:
  ShareMode _shareMode = ShareMode::none;
  ExportMode _exportMode = ExportMode::none;
  Path _exportFilepath;
  bool _gifIsMessageExport = false;

  void Export2();
  void DoExport();
  bool PassesLengthTest();
  /// The key of an export that would be the same file as the last one; empty when it cannot be
  /// told, as for a scene with unsaved changes.
  std::string ExportKey(bool crop, bool watermark) const;
  /// The file of the scene as it was saved or downloaded, which the key digests.
  Path SharedScenePath(const HeadScene& scene) const;
  bool ReuseExport(const std::string& key);
  void FitMessageGif();
  void StartRendering(bool crop);

  void PumpGif();
  void ExportRecorderPerFrame();
  void FinalizeVideoRecording(const Path& filename);
  void FinalizeExport();
  void FinishGif(const std::string& shareName);
  void FinishStill(const std::string& shareName);

  /// Ends the export with the message under this key.
  void FailExport(std::string_view messageKey);

  void BuildWatermark();
  void ShowWatermark(bool show);
  /// Raises the export's captions that would run into the watermark.
  void KeepCaptionsClearOfWatermark();
  void PrepCaptions(bool forExport);

  bool _recording = false;
  float exportFrameTime = 0;
  float _exportLastTimeExported = -1;
  int _exportedFrameCount = 0;
  bool _exportMovieReady = false;
  bool _movieClosing = false;
  bool _alreadyHaveFileWritten = false;
  int _messagePasses = 0;
  /// The key of the export in progress, which becomes one of those below when it succeeds.
  std::string _pendingKey;
  std::string gifExportChecksum, movExportChecksum;
  /// The scene that the keys were made for.
  const void* _keyScene = nullptr;

  engine::Ref<ui::Text> _watermarkText;
  engine::Ref<CaptionMesh> _watermark;

  ExportLimiter::Limits _exportLimits;
  ExportParams _exportParams;
  float _messageFileSize = 0;  ///< Bytes of the previous pass of a message GIF; 0 before the first.
  int _lastGifSize = MessageFirstSide;
};

#pragma once

#include "app/controller/screen_facet.h"
#include "app/kit/panel_mover.h"
#include "platform/ui/text.h"

/// The front and the back of an export. In front, the export dialog, where the user chooses what to
/// make; at the back, the one route by which every finished file leaves: a copy, under the share
/// name, in the app's album of the user's pictures, shown in the file manager. A GIF may instead go
/// to the GIF host.
class Sharing : public virtual ScreenFacet {
 public:
  static constexpr char SharedCountKey[] = "sharedCount";

  /// Opens the export dialog. `saveStatus`, a key, says under its title how the scene was just
  /// saved; the dialog holds it, where a passing message would cover its buttons.
  void Share(std::string_view saveStatus = {});
  void CloseExportDialog(bool isManualClose, bool backToShare);
  /// A close button: the timeline runs on.
  void CloseShareDialog();

  // The routes of a finished export. Each ends the export.

  void ShareMovie(const std::string& shareName);
  void ShareImage(const std::string& shareName);
  void ShareGif(const std::string& shareName);
  void UploadGifLink();

  /// "quorvel", then each of the scene's share tags that it has, with commas between.
  std::string GetGiphySearchTags() const;
  void IncrementLocalSharedCount();
  bool IsShareCountSufficientToAskForReview() const;

  /// The panel of ways to export and share.
  engine::Object& GetExportPanel() const { return exportDialog->Owner(); }

 protected:
  void Build();

 private:
  void BuildExportDialog();
  /// Keeps the file in the album under `shareName`, and shows it there. False when it could not.
  bool MailAndSaveToGallery(const std::string& shareName);
  /// Reports a share of the open scene in `format`.
  void ReportShare(const std::string& format);
  /// Counts the share and reports it.
  void CountShare(const std::string& format);
  /// The introduction's return to the scene, once, where the short introduction runs.
  void RunBackToViewTutorial();

  engine::Ref<engine::Object> _exportGifLinkButton;
  engine::Ref<ui::Text> saveShareStatusText;

  engine::Ref<Script_UIPanelMover> exportDialog;
};

// The scene menu of an open scene, with its report panels and the block of the scene's creator;
// and the delete and copy buttons of the user's own marked scenes.
#pragma once

#include <string>

#include "app/controller/screen_facet.h"
#include "app/kit/button_handler.h"
#include "app/kit/panel_mover.h"
#include "app/kit/shelf.h"
#include "cloud/session/complaint_kinds.h"
#include "platform/ui/text.h"

/// A report takes two steps, what is wrong and why, and is filed against the scene that was open
/// when it began. A block is the device's own: it holds whatever becomes of its complaint.
class SceneReports : public virtual ScreenFacet {
 public:
  void OpenDocumentSettings();
  void CloseDocumentSettings();
  /// The menu's Wireframe entry is bright while the heads show their mesh.
  void ShowWireframeState(bool on);

  void ReportScene();
  void OpenReportCategoryPanel();
  void CloseReportCategoryPanel();
  void CloseReportElementPanel();
  void SubmitReport();

  /// Blocks the open scene's creator, or unblocks them.
  void BlockUserClicked();
  /// Also files a complaint against the open scene, whose answer does not matter.
  void BlockUser(const std::string& userId);

  // Of the marked tiles of the user's own gallery
  void DeleteGalleryEntries();
  void CopyGalleryEntries();

  engine::Ref<Script_UIPanelMover> documentSettingsDialog, reportElementPanel, reportCategoryPanel;
  engine::Ref<ui::Text> blockUserText;
  engine::Ref<Script_Shelf> sceneSettingsButton;
  engine::Ref<engine::Object> ownScenesBar;

 protected:
  void Build();

 private:
  void BuildMenu();
  void BuildReportPanels();
  void BuildOwnScenesBar();
  void ShowWhatFits();
  /// Whether the reported part is missing from the scene, so that there is nothing to file.
  bool IsReportedContentAbsent() const;
  bool IsOwnScene() const;

  std::string _reportUserId, _reportSceneId;
  QV::VelvaneComplaintElement _reportElement = QV::VelvaneComplaintElement::Image;
  QV::VelvaneComplaintCategory _reportCategory = QV::VelvaneComplaintCategory::Offensive;
  bool _menuButtonShown = false;
  engine::Ref<ButtonHandler> wireframeButton;
};

// The studio's screens around a scene: its preview, its editing (the screen titled "Create", where
// heads and captions are added, swapped and edited), and the ways out of them. The preview and the
// editing are both PresentHeads, told apart by OpenScene::IsImageEditMode().
#pragma once

#include <vector>

#include "app/controller/screen_facet.h"
#include "app/controller/screen_user.h"
#include "app/kit/button_handler.h"
#include "app/kit/shelf.h"

class HeadScene;

class StudioFlow : public virtual ScreenFacet {
 public:
  // Moves between the screens

  /// Shows the open scene playing, with the bars of the preview. Entering it from anywhere but
  /// the camera, the preview itself or the add panel keeps the scene in undo slot 0.
  void PreviewScene(bool flashWire);
  /// `keepPreviewSlot` leaves slot 0 alone whatever the screen: a tool screen's way back to
  /// editing passes through the preview, and slot 0 must keep the scene of the start of editing.
  void PreviewScene2(bool flashWire, bool keepPreviewSlot = false);
  /// The editing screen, with its tool bar and a button on each face.
  void EditImage();
  /// The preview's Edit button: editing, which accepts a waiting remix.
  void GoToCreative(bool viaMashup);
  /// From caption editing back to the heads.
  void GoHeadMode();
  /// From a waiting remix back to the scene as it was.
  void BackToPreview();
  /// After a face's head has been made current: its pose screen.
  void ReturnToStudio(ButtonHandler* callingButton);
  /// Back from editing to the preview, or from the preview to the galleries; `backToGallery`
  /// goes all the way in two steps. The button is not used.
  void LeaveStudio(ButtonHandler* callingButton = nullptr, bool backToGallery = false);
  /// The home screen, as the galleries were left, with the studio's own covers and buttons
  /// put back.
  void BackToHome();

  /// The preview's back with unsaved changes: "discard" brings back the scene as it was saved,
  /// "stay" the editing screen that back left.
  void AskStayOrDiscard();
  void DiscardChanges();

  // The scene

  /// Each frame: a changed scene offers the button that keeps the change.
  void CheckModified();
  void SetSceneDirty();
  void SetSceneClean();
  void DestroyHeadSceneInstance();

  /// The selected user becomes the scene's, whom the preview shows again after editing.
  void CacheSceneUser() { _cachedSceneUser = Facet<ScreenUser>().GetSelectedUser(); }
  const ScreenUser::Account& GetCachedSceneUser() const { return _cachedSceneUser; }

  // The bars

  /// The preview's tool bar, which other features furnish as they are built.
  Script_Shelf& PreviewToolBar() const { return *ImagePresentToolBar; }
  /// The editing screen's tool bar, likewise.
  Script_Shelf& EditingToolBar() const { return *StudioImageToolBar; }
  void SlideEditingToolBarOn() { StudioImageToolBar->OnScreen(ButtonMoveRate); }
  /// The scene's creator, views and date under the top bar of the preview.
  engine::Object& SceneInfoPanel() const { return SceneInfo->Owner(); }
  const engine::Ref<Script_Shelf>& GetShareButton() const { return shareButton; }
  /// The top bar's button that keeps a changed scene.
  const Script_Shelf& SaveButton() const { return *saveButton; }

 protected:
  void Build();

 private:
  bool _editViaMashup = false;
  /// The scene's user, kept while it is edited.
  ScreenUser::Account _cachedSceneUser;

  void BuildPreviewBars();
  void BuildEditingBars();
  /// The scene's creator, views and date, under the top bar of the preview.
  void BuildSceneInfo();
  void ShowEditingShelves();
  /// Where the user came from decides which word the preview has.
  void RunPreviewTutorials(UIStates entry);
  /// Closes in on the first face for a new user. False when it leaves the framing alone.
  bool FrameFirstFace(HeadScene& scene, bool flashWire);
  void StartEditSceneTutorial();
  void StayInEditing();

  engine::Ref<Script_Shelf> ImagePresentToolBar, StudioImageToolBar;
  engine::Ref<Script_Shelf> AddHeadButton, SwapHeadButton, TextModeButton;
  engine::Ref<Script_Shelf> saveButton, shareButton, SceneInfo;
};

#pragma once

#include "app/controller/screen_facet.h"
#include "app/kit/panel_mover.h"
#include "app/kit/shelf.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"

class HeadScene;

/// Keeps a finished scene on the device only (private), or also in the cloud gallery (public),
/// with its two share tags. Another user's scene is saved as a new scene of the user's own, and
/// theirs is left as it was, in the cloud and on the device.
///
/// What the screen shows of the scene's public state follows the cloud's answer, never the wish:
/// a failed upload leaves the scene private, and a failed removal leaves it public.
class SavingAndPosting : public virtual ScreenFacet {
 public:
  static constexpr char LastSavePublicKey[] = "LastSavePublic";
  /// Set once the user has seen the community standards.
  static constexpr char CommunityStandardsKey[] = "communitystandardsdisplayed";

  /// The save dialog, with the tags that the scene has.
  void OpenSaveDialog();
  void SetSavePublic();
  void SetSavePrivate();
  void CloseSave();
  /// The dialog's confirm: by the choice, SavePrivate or Post.
  void ConfirmSave();

  /// Saves on the device. `quietMode` shows nothing, and leaves the remembered choice alone.
  void SavePrivate(bool quietMode);
  /// Publishes; with `isExporting` the export that waited for it follows.
  void Post(bool isExporting);
  /// Takes the scene out of the cloud gallery, and keeps it on the device. `fromShareDialog` closes
  /// the post dialog first.
  void SetPrivate(bool fromShareDialog = false);

  // The post dialog, where a saved scene's tags and public state change

  void OpenPost();
  /// Keeps the tags as they are in the dialog.
  void ClosePost();
  /// Puts back the tags that the dialog opened with.
  void CancelPost();
  /// Publishes from the post dialog.
  void CompletePublicPost();
  void SetPublic() { CompletePublicPost(); }

  /// The preview empties the save dialog's tags, which its opening fills again.
  void EmptySaveTags();

  /// A first tag that is empty takes the second one.
  void MoveTag2ToEmptyTag1();

  // The tags on the preview, each of which opens the gallery of its tag

  /// Shows each tag that has a text.
  void SetPreviewTagVisibility();
  /// The gallery of the open scene's first (1) or second (2) tag, in place of the scene.
  void OpenPreviewTag(int which);

  /// Takes the cloud button off this preview, until the scene is saved again or the preview is
  /// left: a remix that has just been accepted is the user's new scene.
  void HideCloudButton();

  bool IsPublic() const;
  /// Whether the scene that shows is the user's own and has been saved: it has a public state.
  bool HasPublicState() const;

 protected:
  void Build();

 private:
  void BuildSaveDialog();
  void BuildPostDialog();
  /// Where a publication began: the save dialog then opens the export dialog, the post dialog
  /// only says so, and an export that waited for it follows.
  enum class PublishedFor { SaveDialog, PostDialog, Export };
  void Publish(PublishedFor from);
  void BuildPreviewTags();
  /// Each frame: the tags show on the preview of a scene that has them.
  void UpdatePreviewTags();
  void StoreTags();
  /// The scene's first tag, or else the tag or search that the galleries show.
  std::string SuggestedTag1(const HeadScene& scene) const;
  /// Makes another user's scene a new one of the user's own. False when it is the user's already.
  bool TakeOverIfNotMine();
  /// The saved scene is the signed-in user's, and shows as such.
  void ShowAsOwnScene();
  /// Writes the scene file; false, with the message shown, when the disk refused.
  bool SaveSceneFile();
  /// The save dialog's choice, which the open scene brings: a new one the last save's, one from a
  /// gallery its own state.
  bool SavingPublic();
  void ShowChoice();
  void ShowPublicState(bool isPublic);
  /// The cloud button shows on the preview of a scene that has a public state.
  void UpdateCloudButton();

  engine::Ref<Script_UIPanelMover> saveDialog, postDialog;
  engine::Ref<Script_Shelf> CloudButton;
  bool _cloudButtonShown = false;
  bool _cloudButtonHeld = false;  ///< HideCloudButton holds it off.
  engine::Ref<ui::InputField> shareTagFieldShare1, shareTagFieldShare2;
  std::string _cacheTag1, _cacheTag2;
  engine::Ref<ui::InputField> shareTagFieldSave1, shareTagFieldSave2;
  engine::Ref<ui::Text> saveStatusText;
  engine::Ref<Script_Shelf> _previewTags;
  /// The tags' texts, each in a wrapper that shows it or not.
  engine::Ref<ui::Text> previewTag1Button, previewTag2Button;
  bool _previewTagsShown = false;
  engine::Ref<ui::Image> _publicChosen, _privateChosen;  ///< Radio marks beside the choices.
};

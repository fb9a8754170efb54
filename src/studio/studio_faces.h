// The faces of the photo on the editing screen. Each face that the scene knows carries a round
// button; a tap makes its head the current one (making the head if there is none yet), frames the
// camera on it and starts posing it. The badge on a face button opens the face tools, which copy
// and paste the face's animation, remove it, correct its points, pose it, or close.
//
// Face buttons sit on the canvas over their faces and follow the scene camera's pan and zoom. They
// live only on the editing screen: any change of screen destroys them, and a change of the face
// list rebuilds them, because a button knows its face by its index.
#pragma once

#include <optional>

#include "app/controller/screen_facet.h"
#include "app/kit/button_handler.h"
#include "app/kit/dialog_popup.h"
#include "app/kit/theme.h"
#include "head/control_track.h"

class Character;
namespace render {
class MeshRenderer;
class Material;
}  // namespace render

class StudioFaces : public virtual ScreenFacet {
 public:
  static constexpr Color facetoolTextActive = Theme::Ink;
  static constexpr Color facetoolTextInactive = Theme::FaintInk;

  /// The head that the face buttons and the face tools made current; -1 before the first and
  /// after its face was removed.
  int GetCurrentCharPos() const { return _currentCharPos; }
  /// Whose face the tools act on: the one last tapped or opened; null when none is, or its button
  /// is gone.
  const FaceButtonHandler* GetCurrentFaceButton() const { return _currentFaceButton.Get(); }
  /// The parent, on the photo, of the face buttons and of what is carried into the scene camera's
  /// view.
  engine::Object* GetFaceCanvas() const { return canvasInstances.Get(); }

  // Building the buttons

  /// A button on each face of the open scene.
  void FindHeads();
  /// Those buttons, all of which are face buttons; destroyed ones still count.
  int GetFaceButtonCount() const { return static_cast<int>(_faceButtons.size()); }
  FaceButtonHandler& GetFaceButton(int index) const;
  /// The face buttons go, and with them the tools that one of them opened.
  void DestroyFaceButtons();
  /// Each frame on the editing screen: the buttons pulse and follow the camera.
  void UpdatePresentHeads();
  /// Keeps a button that lies over a smaller one from hiding it.
  void CheckForFaceButtonOcclusion(int index);
  /// Shows the face buttons, or takes them away.
  void ToggleHeads();
  /// Whether ToggleHeads takes them away next.
  void SetHeadControlsShowing(bool showing) { _headControlsShowing = showing; }

  // A face becomes the current head

  /// Ignored while the photo is being dragged.
  void NotifyFaceButtonPressed(FaceButtonHandler& button);
  /// Makes `_currentFaceButton`'s face the current head; then, unless `fromUndo`, poses it.
  void CreateHeadFromFaceButton(bool fromUndo);
  /// After the scene was loaded again, whose heads are new objects: the current face's head is
  /// made current again, without posing it. Nothing without a current face.
  void RemakeCurrentFaceHead();
  void SetCurrentChar(int pos);

  // The face tools

  void OpenFaceTools(FaceButtonHandler& button);
  void CloseFaceTools();
  void HideFaceTools();
  void CopyAnim();
  /// Nothing without a copy.
  void PasteAnim();
  void DeleteHead();
  void Wireframe();

 protected:
  void Build();

 private:
  void BuildFaceTools();
  FaceButtonHandler& MakeFaceButton(int face, float side);
  /// Face `face`'s head, made first if it has none; its index among the heads.
  int HeadOfFace(int face, bool* created = nullptr);
  /// The camera goes to this part of the photo.
  void AimCamera(Vec2 center, float size);

  engine::Ref<FaceButtonHandler> _currentFaceButton;

  /// -1 before the first.
  int _currentCharPos = -1;
  engine::Ref<render::MeshRenderer> _currentCharMeshRenderer;
  std::vector<std::shared_ptr<render::Material>> _currentCharMeshRendererMats;
  std::shared_ptr<render::Material> _preRegistrationMaterial;
  engine::Ref<engine::Object> _currentCharShroud;

  /// Copied animation. It outlives scenes, so that it can be pasted onto a face of another, and
  /// is never saved.
  std::optional<ControlTracks> _controlTrackPasteBuffer;

  engine::Ref<Script_DialogPopup> faceControlsPopup;
  engine::Ref<ui::Text> pasteText;  ///< Bright while there is a copy to paste.
  /// The parent of face buttons and caption boxes, on the photo.
  engine::Ref<engine::Object> canvasInstances;

  std::vector<engine::Ref<ButtonHandler>> _faceButtons;  ///< One on each face of the photo.
  bool _headControlsShowing = false;
};

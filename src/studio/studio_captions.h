// The captions of the open scene, and the screen on which they are written.
//
// A caption lives twice. On screen it is a box on the canvas (Script_TextBoxMover), which the user
// types into, drags, pinches and turns; in the scene it is a record in head space
// (HeadScene::TextObjectStore), which is what is saved, undone and sent. SaveTextData writes the
// records from the boxes, and InitializeText builds the boxes again from the records after every
// load, undo and remix.
//
// Every caption shows for a stretch of the loop. Outside the caption screen the boxes come and go
// with the loop's time; on it, those out of their time are greyed, and each has a bar on the
// timeline over its stretch. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "app/controller/screen_facet.h"
#include "app/kit/button_handler.h"
#include "app/kit/shelf.h"
#include "scene/model/captions/text_box_mover.h"
#include "studio/studio_spaces.h"

class HeadScene;

class StudioCaptions : public virtual ScreenFacet {
 public:
  StudioCaptions();
  ~StudioCaptions() override;

  /// The boxes of the open scene, in the order of its records.
  const std::vector<engine::Ref<Script_TextBoxMover>>& GetCaptionBoxes() const {
    return inputMovers;
  }
  /// The box that a pinch sizes and a second tap types into; null without one.
  Script_TextBoxMover* GetSelectedText() const { return _selectedText.Get(); }
  /// The box whose stretch of the loop the timeline's detente shows and moves in its Text state.
  Script_TextBoxMover* GetCurrentText() const { return _currentText.Get(); }
  /// The last press found the box that was already selected, so a release without a drag types.
  bool IsTextInputPending() const { return _pendingTextInput; }
  /// A pinch took the press up: its release types nothing.
  void DropPendingTextInput() { _pendingTextInput = false; }

  /// Under the timeline: the parent of the boxes' bars.
  engine::Object& CaptionTrack() const { return *textTrack; }
  const Script_Shelf& AddCaptionButton() const { return *AddTextButton; }
  const Script_Shelf& DeleteCaptionButton() const { return *deleteTextButton; }

  // The caption screen

  /// Opens it on the open scene; one without a caption gets a first one.
  void GoTextMode();
  /// The caption screen shows, from GoTextMode until editing opens again.
  bool IsTextEditMode() const { return textEditMode; }
  /// Editing opens; the captions show by their times again.
  void LeaveTextEditMode() { textEditMode = false; }
  /// Something was typed, moved, sized or deleted since the screen opened.
  bool HasChanges() const { return _changed; }
  /// What the screen shows is taken as its starting point again.
  void ForgetChanges() { _changed = false; }
  /// A new box in the middle of the photo, selected, for the middle three fifths of the loop. The
  /// first on a group photo goes up or down from the middle to where it hides the fewest faces.
  void CreateMemeText();
  /// The selected box goes.
  void DeleteMemeText();
  void DeselectText();
  /// The box is the selected one now.
  void SetTextDetente(Script_TextBoxMover& box);

  // Touches on the photo, which the photo's own control hands over in the caption screen

  /// A press: the smallest box under the finger is selected. Pixels of the screen.
  void ClickScreen(const ui::PointerEvent& event);
  /// A second finger has come down.
  void MultiClickScreen(const ui::PointerEvent& event);
  /// A release without a drag: a second tap on the selected box starts the typing.
  void ClearDrag();
  void DragText(const ui::PointerEvent& event);

  // Showing them

  void ShowAllText();
  void HideAllText();
  void HideAllTextHints();
  /// Each frame of the caption screen: the "Add text" of a box goes while one lies over its middle.
  void HideCoveredPlaceholders();
  /// Whether a caption of the open scene lies over this rectangle of the screen (pixels, y up),
  /// also one that waits for its time in the loop.
  bool CaptionWithin(const Rect& area) const;
  /// Where the captions of the open scene lie, in the world, the same ones.
  std::vector<Rect> CaptionAreas() const;
  /// The same as ShowAllText, for a scene that is only watched.
  void ShowAllMemeTexts() { ShowAllText(); }
  /// Each frame: they come and go with the loop's time; the selected one pulses.
  void UpdateText();
  /// After the scene's camera has moved: they stay on their spot of the photo.
  void UpdateTextPositions();

  // The scene's renders draw them as meshes

  void ShowTextForRendering(bool isThumb);
  void ShowTextForUI();
  void Update3DTextForRendering();

  // Boxes and records

  void DeleteAllText();
  /// Drops the boxes that were left without a word.
  void ClearEmptyTexts();
  /// The scene's records from the boxes.
  void SaveTextData();
  /// The boxes from the scene's records. `fromThumb` when the scene is only drawn into its
  /// thumbnail.
  void InitializeText(bool fromThumb);
  /// The loop has a new length, and every caption keeps its part of it.
  void ScaleTextTimes(float oldLength, float newLength);

 protected:
  void Build();

 private:
  bool _changed = false;
  class Host;

  void BuildButtons();
  /// The cameras with which the records' sizes are converted.
  studio::SpaceCameras FirstFraming(const HeadScene& scene) const;
  void BuildModeTools();
  void LightModeTools();
  Script_TextBoxMover& MakeBox();
  /// Moves a new box up or down a photo of several faces, off the faces that it would hide.
  void PlaceClearOfFaces(Script_TextBoxMover& box);
  void DestroyBox(Script_TextBoxMover& box);
  void ForEachBox(const std::function<void(Script_TextBoxMover&)>& visit) const;
  /// Reports the message for each box that has gone.
  void ForEachBoxReported(std::string_view missing,
                          const std::function<void(Script_TextBoxMover&)>& visit) const;

  std::unique_ptr<Host> _host;
  engine::Ref<ButtonHandler> _headModeTool, _textModeTool;

  engine::Ref<Script_TextBoxMover> _selectedText;
  engine::Ref<Script_TextBoxMover> _currentText;
  bool _pendingTextInput = false;
  bool textEditMode = false;

  /// The boxes of the open scene, in the order of its records.
  std::vector<engine::Ref<Script_TextBoxMover>> inputMovers;
  /// The parent of every box, on the photo's layer.
  engine::Ref<engine::Object> canvasInstances;
  /// Under the timeline: the parent of the boxes' bars.
  engine::Ref<engine::Object> textTrack;
  engine::Ref<Script_Shelf> AddTextButton, deleteTextButton;
};

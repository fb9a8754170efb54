// One caption of a scene. Main thread only.
//
// On the screen it is a text field over the photo, which the user moves, turns, resizes and types
// into. While the scene draws itself for a thumbnail or an export, a mesh of the same glyphs stands
// in the scene's world instead. Its place is kept in head space, so it stays on its spot of the
// photo as the camera moves.
#pragma once

#include <optional>

#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "scene/model/captions/caption_host.h"
#include "scene/model/captions/caption_mesh.h"
#include "scene/model/captions/text_box_resizer.h"

class Script_TextBoxMover : public engine::Component {
 public:
  /// A box, to be put below a canvas. This component is on its child "SelectBox".
  static const engine::Template& Template();
  /// How far a selected box's bar rises above the caption track, in canvas units.
  static constexpr float RaisedHighlight = 20;

  // Assigned by the template
  engine::Ref<ui::InputField> inputField;
  engine::Ref<ui::Text> text, placeholderText;
  engine::Ref<ui::Image> frame;
  engine::Ref<ui::Image> timelineHighlight;
  engine::Ref<Script_TextBoxResizer> resizer;
  Color textColor{1}, placeholderTextColor{1};
  Color selectedColor{1}, textEntryColor{1};  ///< Of the frame.

  /// Before anything else. The caption shows for the middle three fifths of the loop.
  void Initialize(CaptionHost& host);

  /// The rectangle of the whole box, on the template's root.
  ui::RectTransform& Box() const { return inputField->Transform(); }

  void SetText(std::string_view caption);
  const std::string& GetText() const { return text->text; }

  // Placement

  void SetSize(Vec2 size) { Box().SetSize(size); }
  Vec2 GetSize() const { return Box().Size(); }
  /// In head space.
  void SetPosition(Vec2 position);
  Vec2 GetPosition() const { return _headSpacePos; }
  void SetHeadSpacePosition(Vec3 uiPoint);
  /// In degrees, anticlockwise; read back from 0 to 360.
  void SetRotation(float degrees);
  float GetRotation() const;
  /// The scale at which the box shows while the photo's whole height does.
  void SetScale(Vec2 scale);
  void SetScaleNoOrthoAdjust(Vec2 scale);
  /// After the scene's camera has moved.
  void UpdateTextPosition(Vec3 posOffset, float sizeOffset);

  // When it shows, and its bar on the timeline

  /// The start and the end, in seconds of the loop.
  void SetTimes(Vec2 times) { _times = times; }
  Vec2 GetTimes() const { return _times; }
  /// The same from two places on the track.
  void SetDetenteExtents(Vec2 extents);

  /// Lays the bar over those times.
  void SetTextHint();
  void ShowTextHint();
  void HideTextHint();
  /// Each frame: the selected box's bar rises above the others.
  void UpdateHighlightPosition();
  /// The bar also goes with the box.
  void DeleteTrackHighlight();

  // Selection and gestures

  void Select();
  /// Shrinks the box round its caption. One without a caption stays selected.
  void Deselect();
  bool IsSelected() const { return _isSelected; }

  void OnClickDown();
  /// Starts the typing, if the box is selected and was not dragged.
  void OnClickUp();
  void OnDrag(const ui::PointerEvent& event);
  /// Two fingers have spread, moved (y down) and turned (degrees, clockwise).
  void ZoomDrag(Vec2 sizeDelta, Vec3 delta, float rotation);
  void ClearDragging() { _isDragging = false; }
  /// The typing has ended.
  void Submit();

  // Looks

  void Show();
  void Hide() { Box().Owner().SetActive(false); }
  /// Each frame, for the selected box: it pulses.
  void CycleColor();
  void GreyOut();
  void GreyOutClear() { Tint(textColor); }
  void SetTransparent();

  // In the scene. The mesh covers the same part of the photo however the picture is framed.

  void PrepForExport();
  void PrepForThumbnail() { PrepForExport(); }
  /// Where the letters of the export's copy lie in head space, while there is one.
  std::optional<Rect> ExportBounds() const;
  /// Moves the export's copy up by `headUnits`.
  void RaiseExport(float headUnits);
  /// Each frame of the render: the mesh shows when the box would.
  void UpdateGeomTextFromUI();
  void PrepForUI();
  void FinishedExport() { PrepForUI(); }

 protected:
  void LateUpdate() override { UpdateOutlinesAndShadow(); }
  void OnDestroy() override;

 private:
  void ShrinkToFit();
  void MoveBy(Vec3 pixels);
  void ScaleBox(float factor);
  void Tint(Color color);
  void ShowControls(bool shown);
  void UpdateOutlinesAndShadow();
  float HeadUnitsPerTextUnit() const;

  CaptionHost* _host = nullptr;
  Vec3 _headSpacePos;
  Vec2 _baselineScale{1};
  float _currentRot = 0;  // As far as gestures have turned it.
  Vec2 _times;

  bool _isSelected = false;
  bool _isDragging = false;
  /// The text as the typing began: ending it without a change changes nothing.
  std::string _typedFrom;
  float _desiredHighlightVertPos = 0;

  engine::Ref<CaptionMesh> _mesh;
};

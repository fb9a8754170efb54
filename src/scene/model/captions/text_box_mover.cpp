/*
 * Runs one caption of a scene while it is placed, typed and dragged on the screen, and swaps it
 * for a mesh in the world for export. The true place and scale are _headSpacePos and
 * _baselineScale; the box on the screen is worked out from them through the host, and a move in
 * pixels is written back to head space. Initialize has to come first, since it sets the host that
 * the rest relies on. Gestures select, drag or open the typing, and Submit closes it.
 * PrepForExport builds the mesh, and PrepForUI removes it and shows the UI text again.
 */
#include "scene/model/captions/text_box_mover.h"

#include <cmath>
#include <utility>

#include "core/localizer.h"
#include "platform/base/maths.h"
#include "platform/engine/time.h"

namespace {

constexpr Vec2 FirstTimes{0.2f, 0.8f};  // Of the loop.

constexpr float SnapToUpright = 10;
constexpr float FullTurn = 350;

constexpr float HighlightRiseRate = 5;

constexpr float OutlineWidth = 0.065f;  // Of the font's size.
/// In head space, where x grows to the left.
constexpr Vec2 ShadowOffset{-0.007f, -0.0085f};
constexpr float MeshDepth = 1;

constexpr int MaxShrinkProbes = 32;

/// The least length, to within one unit, for which `suffices` still holds.
float Shrink(float length, const auto& suffices) {
  // Between two huge floats there may be no third, so the gap alone would not end the search.
  float tooShort = 0;
  // If 6.3 is needed, a length of 10 tries 5, 7.5, 6.25 and 6.875 and ends with the last, at a gap
  // of 0.625. A length of 1 or less comes back as it is.
  for (int probe = 0; probe < MaxShrinkProbes && length - tooShort > 1; ++probe) {
    const float middle = (tooShort + length) / 2;
    (suffices(middle) ? length : tooShort) = middle;
  }
  return length;
}

}  // namespace

void Script_TextBoxMover::Initialize(CaptionHost& host) {
  _host = &host;
  const engine::Ref self(this);
  ui::EventTrigger& trigger = ui::EventTrigger::Of(Owner());
  trigger.onDrag.Add(this, &Script_TextBoxMover::OnDrag);
  trigger.onDown.Add([self](const auto&) { self->OnClickDown(); });
  trigger.onUp.Add([self](const auto&) { self->OnClickUp(); });
  inputField->onEndEdit.Add([self](const auto&) { self->Submit(); });
  // The apply button shows as soon as something is typed, not only once the typing ends.
  inputField->onValueChanged.Add([self](const auto&) {
    if (self->inputField->IsEditing()) self->_host->SetSceneDirty();
  });
  resizer->onResized.Add([&host] { host.SetSceneDirty(); });

  timelineHighlight->Owner().SetParent(&host.TextTrack(), engine::Keep::LocalPlacement);
  placeholderText->text = Localizer::LocalizeString("addmemetext");
  _times = FirstTimes * host.LoopLength();
  SetHeadSpacePosition(Box().Owner().Position());
}

void Script_TextBoxMover::OnDestroy() {
  // Cleared first, so that a Submit still to come returns at once. The bar sits under the
  // timeline's track and the mesh has an object of its own, so both are removed here by hand.
  _host = nullptr;
  DeleteTrackHighlight();
  PrepForUI();
}

void Script_TextBoxMover::SetText(std::string_view caption) {
  inputField->SetText(caption);
  text->text = inputField->GetText();
}

// Placement

void Script_TextBoxMover::SetPosition(Vec2 position) {
  _headSpacePos = Vec3(position, 0);
  Box().Owner().SetPosition(_host->ConvertPoint_HeadToUISpace(_headSpacePos));
}

void Script_TextBoxMover::SetHeadSpacePosition(Vec3 uiPoint) {
  _headSpacePos = _host->ConvertPoint_UIToHeadSpace(uiPoint);
}

void Script_TextBoxMover::MoveBy(Vec3 pixels) {
  engine::Object& box = Box().Owner();
  box.SetPosition(box.Position() + pixels);
  SetHeadSpacePosition(box.Position());
  _host->SetSceneDirty();
}

void Script_TextBoxMover::SetRotation(float degrees) {
  Box().Owner().SetRotation(Euler({0, 0, degrees}));
}

float Script_TextBoxMover::GetRotation() const {
  const float degrees = glm::degrees(glm::roll(Box().Owner().Rotation()));
  // The roll lies between -180 and 180 degrees, so -30 comes back as 330.
  return degrees < 0 ? degrees + 360 : degrees;
}

void Script_TextBoxMover::SetScale(Vec2 scale) {
  _baselineScale = scale;
  ScaleBox(_host->GetOrthographicRatio());
}

void Script_TextBoxMover::SetScaleNoOrthoAdjust(Vec2 scale) {
  _baselineScale = scale;
  ScaleBox(1);
}

void Script_TextBoxMover::ScaleBox(float factor) {
  Box().Owner().SetLocalScale(Vec3(_baselineScale * factor, 1));
}

void Script_TextBoxMover::UpdateTextPosition(Vec3 posOffset, float sizeOffset) {
  // An offset of 0.1 zooms to 0.8, for the distance from the origin as for the size. _headSpacePos
  // stays as it is, so repeated calls do not add up.
  const float zoom = 1 - 2 * sizeOffset;
  Box().Owner().SetPosition(_host->ConvertPoint_HeadToUISpace(_headSpacePos * zoom + posOffset));
  ScaleBox(_host->GetOrthographicRatio() * zoom);
}

// The timeline

void Script_TextBoxMover::SetDetenteExtents(Vec2 extents) {
  _times = {_host->ConvertXPositionToTime(extents.x), _host->ConvertXPositionToTime(extents.y)};
}

void Script_TextBoxMover::SetTextHint() {
  if (!timelineHighlight) return;
  const float start = _host->ConvertTimeToXPosition(_times.x);
  const float end = _host->ConvertTimeToXPosition(_times.y);
  engine::Object& bar = timelineHighlight->Owner();
  timelineHighlight->Transform().SetSize({end - start, _host->TextDetenteHeight()});
  // A bar from 100 to 300 is 200 long with its middle at 200. Its height is kept, because
  // UpdateHighlightPosition moves that.
  bar.SetLocalPosition({(start + end) / 2, bar.LocalPosition().y, 0});
  timelineHighlight->SetEnabled(true);
}

void Script_TextBoxMover::ShowTextHint() {
  if (timelineHighlight) timelineHighlight->Owner().SetActive(true);
}

void Script_TextBoxMover::HideTextHint() {
  if (timelineHighlight) timelineHighlight->Owner().SetActive(false);
}

void Script_TextBoxMover::UpdateHighlightPosition() {
  if (!timelineHighlight) return;
  Vec3 position = timelineHighlight->Owner().LocalPosition();
  // Covers a share of what remains: at 60 frames a second one twelfth per frame, so the bar slows
  // as it arrives.
  position.y =
      Lerp(position.y, _desiredHighlightVertPos, HighlightRiseRate * engine::Time::Delta());
  timelineHighlight->Owner().SetLocalPosition(position);
}

void Script_TextBoxMover::DeleteTrackHighlight() {
  if (timelineHighlight) timelineHighlight->Owner().Destroy();
}

// Selection and gestures

void Script_TextBoxMover::Select() {
  if (!_host->IsEditingText()) return;
  _isSelected = true;
  ShowControls(true);
  _host->SetTextDetente(*this);
}

void Script_TextBoxMover::Deselect() {
  // First, or the end of the typing would tell the studio that the box is selected again.
  const bool wasSelected = std::exchange(_isSelected, false);
  inputField->EndEditing();
  ShowControls(false);
  if (!wasSelected) return;
  // A box without text stays marked as selected, so the next tap on it opens the typing at once.
  _isSelected = GetText().empty();
  if (!_isSelected) ShrinkToFit();
}

void Script_TextBoxMover::ShowControls(bool shown) {
  frame->color = shown ? selectedColor : Color(Vec3(selectedColor), 0);
  placeholderText->color = placeholderTextColor;
  resizer->Owner().SetActive(shown);
  _host->ShowDeleteTextButton(shown);
  _desiredHighlightVertPos = shown ? RaisedHighlight : 0;
}

void Script_TextBoxMover::ShrinkToFit() {
  const float fontSize = text->Layout().fontSize;
  const auto suffices = [&](Vec2 extent) {
    // At its smallest size a text stays as it is however much it runs over.
    const ui::TextLayout layout = text->LayoutFor(extent);
    return layout.fontSize == fontSize &&
           glm::all(glm::lessThanEqual(layout.bounds.Size(), extent));
  };
  Vec2 size = GetSize();
  // The width shrinks at the full height, then the height at the new width, so the second search
  // sees the line breaks that the first one settled.
  size.x = Shrink(size.x, [&](float width) { return suffices({width, size.y}); });
  size.y = Shrink(size.y, [&](float height) { return suffices({size.x, height}); });
  SetSize(size);
}

void Script_TextBoxMover::OnClickDown() {
  if (!_isSelected && !_host->IsTutorialShowing()) _host->DeselectText();
}

void Script_TextBoxMover::OnClickUp() {
  // The flag is cleared on each release, and a release that ends a drag does not open the typing.
  const bool wasDragged = std::exchange(_isDragging, false);
  if (!_isSelected || wasDragged || _host->IsTutorialShowing()) return;
  inputField->BeginEditing();
  _typedFrom = inputField->GetText();
  resizer->Owner().SetActive(false);
  frame->color = textEntryColor;
  placeholderText->color = textColor;
  _host->ReCenterStudioImage(true);
}

void Script_TextBoxMover::Submit() {
  if (!_host) return;
  if (inputField->GetText() != _typedFrom) _host->SetSceneDirty();
  _host->ReCenterStudioImage(false);
  // Brings back the frame, the resizer and the colours that OnClickUp changed for the typing.
  if (_isSelected) Select();
}

void Script_TextBoxMover::OnDrag(const ui::PointerEvent& event) {
  Select();
  inputField->EndEditing();
  _isDragging = true;
  if (_isSelected && _host->IsEditingText()) MoveBy(Vec3(event.delta, 0));
}

void Script_TextBoxMover::ZoomDrag(Vec2 sizeDelta, Vec3 delta, float rotation) {
  _isDragging = true;
  MoveBy({delta.x, -delta.y, delta.z});
  // The raw total is kept apart from the angle shown, so small turns can leave the snap: two steps
  // of -6 give totals of 6 and 12, shown as 0 and 12. Past 350 either way the total starts again
  // at 0.
  _currentRot -= rotation;
  if (std::abs(_currentRot) > FullTurn) _currentRot = 0;
  SetRotation(std::abs(_currentRot) < SnapToUpright ? 0 : _currentRot);
  resizer->OnDrag(sizeDelta);
}

// Looks

void Script_TextBoxMover::Show() {
  Box().Owner().SetActive(true);
  if (timelineHighlight) timelineHighlight->color = Color(1);
}

void Script_TextBoxMover::CycleColor() {
  Tint(textColor * (0.9f + 0.1f * std::sin(10 * engine::Time::Fixed())));
}

void Script_TextBoxMover::GreyOut() { Tint({1, 1, 1, 0.2f}); }

void Script_TextBoxMover::SetTransparent() { text->color = {1, 1, 1, 0.01f}; }

void Script_TextBoxMover::Tint(Color color) {
  text->color = color;
  if (timelineHighlight) timelineHighlight->color = color;
}

/// The outline grows with the letters; the shadow falls the same way on all of the photo.
void Script_TextBoxMover::UpdateOutlinesAndShadow() {
  if (!_host) return;
  // Head-space x runs against the screen's, hence the changed sign. Dividing by the size of a text
  // unit cancels the label's scale, and the inverse rotation below cancels its turn, as the offset
  // is given in the label's own frame.
  const Vec3 fall = Vec3(-ShadowOffset.x, ShadowOffset.y, 0) / HeadUnitsPerTextUnit();
  for (const auto& label : {text, placeholderText}) {
    label->outline->width = OutlineWidth * label->Layout().fontSize;
    label->shadow->offset = glm::inverse(Box().Owner().Rotation()) * fall;
  }
}

float Script_TextBoxMover::HeadUnitsPerTextUnit() const {
  const Vec3 unit(text->Owner().WorldScale().x, 0, 0);
  // Measuring from where the origin lands leaves only the length, whatever the centre of the view.
  return glm::distance(_host->ConvertPoint_UIToHeadSpace(unit),
                       _host->ConvertPoint_UIToHeadSpace({}));
}

// In the scene

void Script_TextBoxMover::PrepForExport() {
  // Drops the mesh of an earlier export. The steps down to the text's colour come before
  // CaptionMesh::Create, which copies the glyphs as they are; a leftover tint or zoom would stay
  // in the export.
  PrepForUI();
  UpdateTextPosition({}, 0);
  UpdateOutlinesAndShadow();
  text->color = textColor;
  text->SetEnabled(false);

  _mesh = CaptionMesh::Create(*text);
  engine::Object& object = _mesh->Owner();
  object.SetPosition(Vec3(GetPosition(), MeshDepth));
  // Turned to face the scene's camera, which looks the other way.
  object.SetRotation(Euler({0, 180, GetRotation()}));
  object.SetLocalScale(Vec3(HeadUnitsPerTextUnit()));
  UpdateGeomTextFromUI();
}

std::optional<Rect> Script_TextBoxMover::ExportBounds() const {
  return _mesh ? _mesh->LetterBounds(*text) : std::nullopt;
}

void Script_TextBoxMover::RaiseExport(float headUnits) {
  // Moves only the mesh; _headSpacePos is untouched, so the next PrepForExport starts from the
  // caption's own place.
  if (_mesh) _mesh->Owner().SetPosition(_mesh->Owner().Position() + Vec3(0, headUnits, 0));
}

void Script_TextBoxMover::UpdateGeomTextFromUI() {
  if (_mesh) _mesh->SetEnabled(Box().Owner().IsActiveSelf());
}

void Script_TextBoxMover::PrepForUI() {
  if (!_mesh) return;
  _mesh->Owner().DestroyNow();
  text->SetEnabled(true);
}

/*
 * Runs the screen on which the landmarks of the current head are corrected by hand. GoRegistration
 * saves the scene, takes a span onto the head's own landmarks, puts a handle on each editable one
 * and swaps in the registration materials. A press then picks a handle and its feature; a drag
 * moves handles in UI space, converts their new places back to landmarks and deforms the head.
 * Handles and landmarks therefore describe the same points, and code that moves one has to update
 * the other. ApplyRegistrationStep refits the head and returns to the editing screen, while
 * EndRegistration puts back the look and the input settings that opening changed.
 */
#include "studio/face_registration.h"

#include "animation/capture/performance_mode.h"
#include "animation/pose/pose_screen.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/input_block.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_frame.h"
#include "app/controller/screen_user.h"
#include "app/kit/button_handler.h"
#include "app/kit/widgets.h"
#include "cloud/session/events.h"
#include "core/device_screen_scale.h"
#include "core/localizer.h"
#include "head/facetrack.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/ui/text.h"
#include "studio/studio_faces.h"
#include "studio/studio_flow.h"
#include "studio/studio_framing.h"
#include "studio/studio_spaces.h"
#include "tutorials/tutorial_control.h"

using namespace kit;
using QV::Facetrack;

namespace {

// Also the scale from which a newly selected ring starts its pulse, since ShowSelectedLook sets it
// just before it enables the script.
constexpr float SelectedScale = 2;

}  // namespace

// The pulse of a diagram's ring

void Script_STASMHandle::Update() {
  engine::Object& ring = Owner();
  // At 60 frames a second the ring loses 5/60, about 8%, of its distance to 1 each frame, so from
  // 5 it needs some 51 frames to come down to 1.05. The mix is not clamped: a frame longer than
  // 0.2 s overshoots to below 1, which the test on the next line also turns into a restart.
  const float scale = glm::mix(ring.LocalScale().x, 1.0f, PulseRate * engine::Time::Delta());
  ring.SetLocalScale(Vec3(scale <= PulseRestartScale ? PulseScale : scale));
}

// A panel that the finger moves

void Script_RepositionHeadTemplate::Start() {
  ui::EventTrigger& trigger = ui::EventTrigger::Of(Owner());
  trigger.onDrag.Add([this](const ui::PointerEvent& event) {
    // A blocked drag returns before the flag is set, so a click that follows it still counts as a
    // tap.
    if (isBlocked && isBlocked()) return;
    if (template_) {
      // Pointer movement is in pixels but the anchored position is in canvas units: at a canvas
      // scale of 2, a movement of 10 pixels shifts the panel by 5.
      const Vec2 canvasUnits = event.delta / ScreenFrame::GetMainCanvasScale();
      template_->SetAnchoredPosition(template_->AnchoredPosition() + canvasUnits);
    }
    _wasDragging = true;
  });
  trigger.onClick.Add([this](const ui::PointerEvent&) {
    // The click that ends a drag must not resize the panel. The panel starts big, so the first tap
    // passes 750 and the next one 500; the larger number gives the smaller panel, because
    // SetRegistrationHelpScale divides by it.
    if (!_wasDragging && onResize) {
      onResize(_bigScale ? FaceRegistration::HelpSmallSize : FaceRegistration::HelpSize);
      _bigScale = !_bigScale;
    }
    _wasDragging = false;
  });
  // Clears what a drag left behind when no click followed it; otherwise the next tap would be
  // ignored.
  trigger.onDown.Add([this](const ui::PointerEvent&) { _wasDragging = false; });
}

// Opening

void FaceRegistration::Build() {
  registrationGroups = BuildRegistrationGroups();
  BuildHandles();
  BuildToolBar();
  BuildHelpPanel();

  ButtonDispatch& buttons = Facet<ButtonDispatch>();
  buttons.OnClick("RegistrationMode", [this] { ToggleRegistrationMode(); });
  buttons.OnClick("Reset", [this] { ResetRegistration(); });
  buttons.OnClick("Registration", [this] {
    Facet<ScreenFrame>().SetTitle("Registration");
    GoRegistration(true);
  });
}

void FaceRegistration::Initialize() {
  // Made once and put on every head that registration opens on. They replace the renderer's list
  // in this order, the head first and the mouth second.
  _currentCharMeshRendererRegistrationMats = {render::MakeMaterial("head/registration"),
                                              render::MakeMaterial("head/mouth_registration")};
}

void FaceRegistration::GoRegistration(bool fromFaceButton) {
  OpenScene& open = Facet<OpenScene>();
  ScreenFrame& frame = Facet<ScreenFrame>();
  StudioFaces& faces = Facet<StudioFaces>();
  if (fromFaceButton) {
    // The face of the tools becomes the current head as a tap on its button makes it, by way of
    // the pose screen, whose dots then go.
    faces.CreateHeadFromFaceButton(false);
    if (const auto& puppets = Facet<PoseScreen>().puppetControls) puppets->HideControls();
  }
  // Looked up only after the face button has been handled, since that can change which head is
  // current. From the early return below, none of the registration state has been set yet.
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene || !open.GetCurrentChar()) return Log::Error("Registration needs a scene and a head");
  scene->SetCharacterVisibility(false);
  scene->DisableWireframe = true;
  // Switched on after the scene's characters are hidden, so that the head being registered is the
  // one to see.
  Character& head = *open.GetCurrentChar();
  head.Owner().SetActive(true);
  if (const auto& record = Facet<PerformanceMode>().poseMocapRecordShelf) record->OffScreen(true);
  faces.HideFaceTools();
  // Has to come before any landmark moves: this slot is what Cancel goes back to.
  scene->SaveUndo(1);

  ShowRegistrationBars(fromFaceButton);
  _registeredChar = head;
  _registrationOpen = true;
  // A view of the head's own landmarks, not a copy: writing an element edits the head directly.
  // The next line takes the copy that Reset needs, so it must run before the first edit.
  _currentCharSTASMLandmarks = head.Landmarks;
  _initialCharSTASMLandmarks = head.Landmarks;
  // Needs the span set above, from which each handle gets its place.
  ShowHandles();
  PutOnRegistrationLook(head);

  // ClickScreen ignores presses in any other state, and ApplyRegistrationStep refits the landmarks
  // only in this one.
  Facet<ScreenFrame>().SetUIState(UIStates::Registration);
  Facet<StudioFaces>().DestroyFaceButtons();
  frame.ShowTopBar();
  Facet<InputBlock>().Timein();
  frame.SetTitle("titlealignhead");
  Facet<TutorialControl>().SetTutorialTrackAutoPlay("registration", true);
  if (Facet<ScreenUser>().HasCloud()) Facet<ScreenUser>().Cloud<CloudEvents>().EventRegistration();
  // A low threshold lets small corrections count as drags. It is a global setting, so
  // EndRegistration must put the default back.
  InputBlock::SetDragThresholdValue(HandleDragThreshold);
  RegistrationHelpOn();
}

void FaceRegistration::ShowRegistrationBars(bool fromFaceButton) {
  ScreenFrame& frame = Facet<ScreenFrame>();
  // The photo shows under the handles, whichever screen led here.
  frame.GetMainCamera().clear = render::Clear::Depth;
  frame.HideAllTitlesAndGalleries();
  frame.ShelvesOff();
  RegistrationToolBar->OnScreen(ButtonMoveRate);
  frame.GetCancelButton().OnScreen(ButtonMoveRate);
  // From the face tools nothing has changed yet: the apply button waits for a change.
  if (!fromFaceButton) frame.GetApplyButton().OnScreen(ButtonMoveRate);
}

void FaceRegistration::ShowHandles() {
  for (int j = 0; j < LandmarkCount; ++j) {
    if (!Facetrack::IsUserEditableLandmark(j)) continue;
    engine::Object& handle = _stasmUiHandles[j]->Owner();
    handle.SetActive(true);
    handle.SetParent(STASMcontrolNode.Get());
    // Handles outlive a registration and still wear the look of the last one, so each starts from
    // the normal look before the selection is shown again.
    ShowNormalLook(j);
    PlaceHandle(j, _currentCharSTASMLandmarks[j]);
  }
  // Mode and selection are those of the last registration.
  if (_currentSTASMhandle >= 0) ShowSelectedLook(_currentSTASMhandle);
  if (_registrationBrushMode) SetSTASMHandleColors();
  ShowModeButton();
}

void FaceRegistration::PutOnRegistrationLook(Character& head) {
  _currentCharMeshRenderer = head.Owner().Get<render::MeshRenderer>();
  if (_currentCharMeshRenderer) {
    // Saved before the list is replaced, because RestoreHeadMaterials has no other source for the
    // head's own materials.
    _currentCharMeshRendererMats = _currentCharMeshRenderer->materials;
    _currentCharMeshRenderer->materials.assign(_currentCharMeshRendererRegistrationMats.begin(),
                                               _currentCharMeshRendererRegistrationMats.end());
  }
  head.DeformMeshToLandmarks(true, false);
  head.WriteToMesh();
  head.WriteMaterialParams();
  head.SetToOriginalImgTexture();

  // The head's own shroud, and no other head's; the photo shows plain around the head.
  _currentCharShroud = head.ShroudObject ? engine::Ref(&head.ShroudObject->Owner()) : nullptr;
  if (_currentCharShroud) {
    if (auto* renderer = _currentCharShroud->Get<render::MeshRenderer>()) {
      renderer->SetEnabled(false);
    }
    _currentCharShroud->SetActive(false);
  }
}

// Touches

void FaceRegistration::ClickScreen(const ui::PointerEvent& event) {
  // Both are cleared before the state is tested, so a press outside registration leaves no answer
  // or group from an earlier press.
  stasmHandleProximityClicked = false;
  _currentSTASMgroup = -1;
  if (GetUIState() != UIStates::Registration) return;

  // Moves the origin from the screen's corner to its centre, where handle positions are measured
  // from. On a screen of 1000 by 2000, a press at (600, 900) becomes (100, -100).
  const Vec2 pointer = event.position - Vec2(engine::Screen::Size()) / 2.0f;
  const float scale = ScreenFrame::GetMainCanvasScale();
  const int previous = _currentSTASMhandle;
  for (int j = 0; j < LandmarkCount; ++j) {
    if (Facetrack::IsUserEditableLandmark(j)) ShowNormalLook(j);
  }
  // With none in reach the selection stays.
  if (const int nearest = NearestHandle(pointer, HandleReach * scale, HandleLimit * scale);
      nearest >= 0) {
    _currentSTASMhandle = nearest;
  }
  if (_currentSTASMhandle < 0) return;
  ShowSelectedLook(_currentSTASMhandle);
  // False too when no handle was in reach, since the kept selection equals the previous one.
  stasmHandleProximityClicked = _currentSTASMhandle != previous;
  // Set even when the selection was merely kept, so in brush mode a drag that starts away from the
  // handles moves the feature of the last selected one.
  _currentSTASMgroup = GroupOf(_currentSTASMhandle);
  if (_registrationBrushMode) SetSTASMHandleColors();
}

void FaceRegistration::DoStasmPointDrag(float testSize, const ui::PointerEvent& event,
                                        Vec2 pointer) {
  if (!HasHead()) return;
  // Happens once ClearSTASMHandleIndex has dropped the selection, or before the first one. The
  // handle found stays selected, so later events of the same drag go on moving it.
  if (_currentSTASMhandle < 0) {
    for (int j = 0; j < LandmarkCount; ++j) {
      if (Facetrack::IsUserEditableLandmark(j)) _stasmUiHandles[j]->Owner().SetLocalScale(Vec3(1));
    }
    _currentSTASMhandle =
        NearestHandle(pointer, HandleReach * ScreenFrame::GetMainCanvasScale(), testSize);
    if (_currentSTASMhandle < 0) return;
  }
  engine::Object& handle = _stasmUiHandles[_currentSTASMhandle]->Owner();
  handle.SetLocalScale(Vec3(SelectedScale));
  // Moves by the finger's step instead of jumping to the finger, so the handle keeps its distance
  // from it and is not hidden underneath.
  handle.SetPosition(handle.Position() + Vec3(event.delta, 0));
  // Updates this one landmark only; DragRegistration brings the generated landmarks and the head
  // along afterwards.
  FollowHandle(_currentSTASMhandle);
}

void FaceRegistration::DoGroupStasmDrag(int group, Vec3 delta) {
  // The group is -1 when the last press selected nothing or a landmark outside the groups; the
  // drag then does nothing.
  if (group < 0 || group >= std::ssize(registrationGroups) || !HasHead()) return;
  for (const int k : registrationGroups[group]) {
    engine::Object& handle = _stasmUiHandles[k]->Owner();
    handle.SetPosition(handle.Position() + Vec3(delta.x, delta.y, 0));
    FollowHandle(k);
  }
  // Once, after the loop, so that the generated landmarks are worked out from the whole feature in
  // its new place and the mesh is deformed a single time.
  FollowEditedLandmarks();
}

void FaceRegistration::DragRegistration(const ui::PointerEvent& event) {
  // The group was fixed by the press, so a drag keeps moving the same feature even when the finger
  // passes over another.
  if (_registrationBrushMode) return DoGroupStasmDrag(_currentSTASMgroup, Vec3(event.delta, 0));
  const Vec2 pointer = event.position - Vec2(engine::Screen::Size()) / 2.0f;
  DoStasmPointDrag(PointDragTestSize * ScreenFrame::GetMainCanvasScale(), event, pointer);
  if (HasHead()) FollowEditedLandmarks();
}

void FaceRegistration::ClearSTASMHandleIndex() { _currentSTASMhandle = -1; }

int FaceRegistration::NearestHandle(Vec2 pointer, float reach, float limit) const {
  int nearest = -1;
  // Starting from the reach makes it an exclusive bound: with a reach of 120, a handle at exactly
  // 120 is not taken. Of two at 50 and 30 the second wins, whatever their order.
  float best = reach;
  for (int j = 0; j < LandmarkCount; ++j) {
    if (!Facetrack::IsUserEditableLandmark(j)) continue;
    const float d = glm::distance(Vec2(_stasmUiHandles[j]->Owner().Position()), pointer);
    // On a tie the lower index stays.
    if (d < best && d < limit) {
      nearest = j;
      best = d;
    }
  }
  return nearest;
}

// Modes and looks

void FaceRegistration::ToggleRegistrationMode() {
  _registrationBrushMode = !_registrationBrushMode;
  if (_registrationBrushMode) {
    // Uses the group of the last press; if that is -1, nothing lights up until the next press on a
    // feature.
    SetSTASMHandleColors();
  } else {
    for (int j = 0; j < LandmarkCount; ++j) {
      if (Facetrack::IsUserEditableLandmark(j)) ShowNormalLook(j);
    }
    if (_currentSTASMhandle >= 0) ShowSelectedLook(_currentSTASMhandle);
  }
  ShowModeButton();
}

void FaceRegistration::SetSTASMHandleColors() {
  if (_currentSTASMgroup < 0 || _currentSTASMgroup >= std::ssize(registrationGroups)) return;
  // Only the handles on the photo change. The diagram's rings are left alone, so there the
  // selected landmark still stands out by itself.
  for (const int k : registrationGroups[_currentSTASMgroup]) {
    _stasmUiHandles[k]->Owner().SetLocalScale(Vec3(SelectedScale));
    _stasmUiHandles[k]->color = buttonHighlightColor;
  }
}

void FaceRegistration::ShowNormalLook(int landmark) {
  _stasmUiHandles[landmark]->Owner().SetLocalScale(Vec3(1));
  _stasmUiHandles[landmark]->color = buttonActiveColor;
  // A landmark may have no ring or pulse in the diagram, so both are tested, while the handle on
  // the photo is required.
  if (const auto& ring = _stasmHandles[landmark]) {
    ring->color = buttonActiveColor;
    ring->Owner().SetLocalScale(Vec3(1));
  }
  if (const auto& pulse = _stasmHandleScripts[landmark]) pulse->SetEnabled(false);
}

void FaceRegistration::ShowSelectedLook(int landmark) {
  _stasmUiHandles[landmark]->Owner().SetLocalScale(Vec3(SelectedScale));
  _stasmUiHandles[landmark]->color = buttonHighlightColor;
  if (const auto& ring = _stasmHandles[landmark]) {
    ring->color = buttonHighlightColor;
    ring->Owner().SetLocalScale(Vec3(SelectedScale));
  }
  if (const auto& pulse = _stasmHandleScripts[landmark]) pulse->SetEnabled(true);
}

void FaceRegistration::ShowModeButton() {
  if (!_modeIcon || !_modeLabel) return;
  _modeIcon->sprite = ui::Sprite::Icon(_registrationBrushMode ? "gesture" : "touch_app");
  _modeLabel->text = Localizer::LocalizeString(_registrationBrushMode ? "registrationGroupMode"
                                                                      : "registrationPointMode");
}

// Landmarks and handles

bool FaceRegistration::HasHead() const {
  // The landmarks are a span into the head's memory and must not be read once the head is gone, so
  // every edit asks this first.
  return _registrationOpen && _registeredChar && !_currentCharSTASMLandmarks.empty();
}

// The way is landmark, world, UI; UIToLandmark goes the same way back. Without a scene both answer
// zero, which is also a valid place, so an edit needs an open scene.
Vec3 FaceRegistration::LandmarkToUI(Vec2 landmark) const {
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return {};
  const Vec3 ui =
      Facet<StudioSpaces>().ConvertPoint_HeadToUISpace({scene->LandmarkToWorld(landmark), 0});
  return {ui.x, ui.y, 0};
}

Vec2 FaceRegistration::UIToLandmark(Vec3 ui) const {
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene) return {};
  return scene->WorldToLandmark(Vec2(Facet<StudioSpaces>().ConvertPoint_UIToHeadSpace(ui)));
}

void FaceRegistration::PlaceHandle(int landmark, Vec2 at) {
  engine::Object& handle = _stasmUiHandles[landmark]->Owner();
  const Vec3 place = LandmarkToUI(at);
  // Keeps the handle's own depth, since LandmarkToUI answers a flat place with z at 0.
  handle.SetPosition({place.x, place.y, handle.Position().z});
}

void FaceRegistration::FollowHandle(int landmark) {
  // Writes through the span into the head itself, so the index is valid only while registration is
  // open.
  _currentCharSTASMLandmarks[landmark] =
      UIToLandmark(_stasmUiHandles[landmark]->Owner().Position());
}

void FaceRegistration::FollowEditedLandmarks() {
  // Comes before the deform, which would otherwise use generated landmarks that still belong to
  // the old positions.
  Facetrack::GenerateProceduralLandmarks(_currentCharSTASMLandmarks, 0, false);
  _registeredChar->QuickDeformToNewLandmarks();
}

void FaceRegistration::PlaceSTASMHandles() {
  if (!HasHead()) return;
  for (int j = 0; j < LandmarkCount; ++j) {
    // Only the handles move here. The landmarks are relative to the photo and stay right when its
    // framing changes.
    if (Facetrack::IsUserEditableLandmark(j)) PlaceHandle(j, _currentCharSTASMLandmarks[j]);
  }
}

void FaceRegistration::ResetRegistration() {
  if (!HasHead()) return;
  Facetrack::GenerateProceduralLandmarks(_initialCharSTASMLandmarks, 0, true);
  for (int j = 0; j < LandmarkCount; ++j) {
    if (!Facetrack::IsUserEditableLandmark(j)) continue;
    engine::Object& handle = _stasmUiHandles[j]->Owner();
    handle.SetActive(true);
    handle.SetParent(STASMcontrolNode.Get());
    PlaceHandle(j, _initialCharSTASMLandmarks[j]);
    // Reads the landmark back from the handle just placed, so the two agree as they do after a
    // drag.
    FollowHandle(j);
  }
  _registeredChar->QuickDeformToNewLandmarks();
}

int FaceRegistration::GroupOf(int landmark) const {
  // Landmark 70 is found in group 0, with the jaw and forehead. Landmark 28 is in no group and
  // gives -1, so a brush drag from it would move nothing.
  for (int group = 0; group < std::ssize(registrationGroups); ++group) {
    if (std::ranges::find(registrationGroups[group], landmark) != registrationGroups[group].end()) {
      return group;
    }
  }
  return -1;
}

std::vector<std::vector<int>> FaceRegistration::BuildRegistrationGroups() {
  // Both ends are included: span(36, 41) gives the six points 36 to 41.
  const auto span = [](int first, int last) {
    std::vector<int> points;
    for (int i = first; i <= last; ++i) points.push_back(i);
    return points;
  };
  const auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // clang-format off
  return {
      join(span(0, 16), span(68, 74)),                                  // jaw and forehead
      {18, 19, 20, 21},                                                 // brow on the picture's left
      {22, 23, 24, 25},                                                 // brow on its right
      join(span(36, 41), {107}),                                        // eye on its left
      join(span(42, 47), {108}),                                        // eye on its right
      {27, 29, 30, 31, 33, 35, 75, 76},                                 // nose
      join(span(48, 59), {61, 62, 63, 65, 66, 67, 109, 110, 111, 112}),  // mouth
  };
  // clang-format on
}

// Leaving

void FaceRegistration::UpdateSTASMpoints() {
  Character* head = CurrentHead();
  if (!head) return;
  // Marks the landmarks as set by hand before Apply refits the head on them.
  head->LandmarksSetManually();
  head->Apply();
}

Character* FaceRegistration::CurrentHead() const {
  // Cancel reloads the scene, and with it comes a new current head.
  if (Character* current = Facet<OpenScene>().GetCurrentChar()) return current;
  // Null once that head has gone too, so callers test the result.
  return _registeredChar.Get();
}

void FaceRegistration::RestoreHeadMaterials() {
  // An empty list means that nothing is saved. Because the list is cleared below, a second call
  // changes nothing, and ApplyRegistrationStep relies on that: it restores the materials and then
  // calls EndRegistration, which does so again.
  if (_currentCharMeshRenderer && !_currentCharMeshRendererMats.empty()) {
    _currentCharMeshRenderer->materials = _currentCharMeshRendererMats;
  }
  _currentCharMeshRendererMats.clear();
}

void FaceRegistration::EndRegistration() {
  if (HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene()) {
    scene->DisableWireframe = false;
    scene->SetCharacterVisibility(true);
  }
  // Runs over the whole list without a test, so every entry must hold a handle, for landmarks that
  // cannot be edited as well.
  for (const auto& handle : _stasmUiHandles) handle->Owner().SetActive(false);
  // The head's own materials are back on before WriteMaterialParams runs below, the same order
  // that opening uses for the registration ones.
  RestoreHeadMaterials();
  if (_currentCharShroud) {
    if (auto* renderer = _currentCharShroud->Get<render::MeshRenderer>()) {
      renderer->SetEnabled(true);
    }
    _currentCharShroud->SetActive(true);
  }
  if (Character* head = CurrentHead()) {
    head->Apply();
    head->WriteMaterialParams();
  }
  InputBlock::SetDragThresholdValue(InputBlock::DefaultDragThreshold);
  RegistrationHelpOff();
  // From here on HasHead is false, so a late drag or reset does nothing; the span is dropped with
  // it, because the head may not live on.
  _registrationOpen = false;
  _currentCharSTASMLandmarks = {};
}

void FaceRegistration::ApplyRegistrationStep() {
  OpenScene& open = Facet<OpenScene>();
  ScreenFrame& frame = Facet<ScreenFrame>();
  Facet<InputBlock>().Timeout(0);
  // A frame has passed since Apply: the head, its shroud or the whole scene may be gone by now.
  if (_currentCharShroud) {
    if (auto* renderer = _currentCharShroud->Get<render::MeshRenderer>())
      renderer->SetEnabled(true);
  }
  if (_currentCharMeshRenderer) _currentCharMeshRenderer->SetEnabled(true);

  if (GetUIState() == UIStates::Registration) {
    if (HasHead()) {
      // Must run before EndRegistration, which closes registration and drops the span of
      // landmarks.
      UpdateSTASMpoints();
      RestoreHeadMaterials();
      _registeredChar->Apply();
      _registeredChar->WriteMaterialParams();
    }
    // Runs even if the head has gone, since the handles, the drag threshold and the help panel
    // still have to be put back.
    EndRegistration();
    if (open.GetCurrentHeadScene()) {
      // A time step of 0 brings the characters up to date with the playback without moving it on.
      open.Playback().UpdateCharacterPlayback({.timeDelta = 0, .includeTicks = true});
    }
  } else if (const auto& puppets = Facet<PoseScreen>().puppetControls) {
    puppets->HideControls();
  }

  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene) {
    // Ends the input timeout begun at the top, because the rest of the step is skipped when there
    // is no scene.
    Facet<InputBlock>().Timein();
    return Facet<StudioFlow>().LeaveStudio();
  }
  // Overwrites the state that GoRegistration saved in the same slot, so undoing later returns to
  // the head as applied here.
  scene->SaveUndo(1);
  frame.HideAllTitlesAndGalleries();
  open.GetClockPanel().SetActive(true);
  frame.SetStudioTitleText("Studio");
  Facet<StudioFlow>().PreviewScene(true);
  Facet<StudioFlow>().EditImage();
  Facet<StudioFraming>().ReCenterStudioImage(false);
  open.SetTimelineContinue();
}

// The help panel

void FaceRegistration::RegistrationHelpOn() {
  const bool wide = QV::DeviceScreenScale::GetDevicePointWidth() > 600;
  const float width = (wide ? 0.35f : 0.5f) * static_cast<float>(engine::Screen::Width());
  // On a wide device with a screen of 2000 pixels and a canvas scale of 2, the panel gets 700
  // pixels: 700 / (2 * 500) is a scale of 0.7.
  const float a = width / (ScreenFrame::GetMainCanvasScale() * HelpSize);
  engine::Object& panel = registrationHelp->Owner();
  panel.SetActive(true);
  panel.SetLocalScale({a, a, 1});
  // Opening puts the panel back in its place, wherever it was dragged the last time.
  registrationHelp->SetAnchoredPosition({-Theme::Gap, -Theme::BarHeight - Theme::Gap});
}

void FaceRegistration::RegistrationHelpOff() { registrationHelp->Owner().SetActive(false); }

void FaceRegistration::SetRegistrationHelpScale(float size) {
  const bool wide = QV::DeviceScreenScale::GetDevicePointWidth() > 600;
  const float width = (wide ? 0.4f : 0.5f) * static_cast<float>(engine::Screen::Width());
  // The size is a divisor: on a narrow device with 1200 pixels and a canvas scale of 2, 500 gives
  // a scale of 0.6 and 750 gives 0.4.
  const float a = width / (ScreenFrame::GetMainCanvasScale() * size);
  registrationHelp->Owner().SetLocalScale({a, a, 1});
}

// Masking

void FaceRegistration::EndMask() {
  if (_currentCharShroud) {
    if (auto* renderer = _currentCharShroud->Get<render::MeshRenderer>())
      renderer->SetEnabled(true);
  }
  if (const auto& head = Facet<OpenScene>().GetCurrentChar()) {
    // Takes the current head and not the one that registration opened on, so it also works when
    // registration was never opened.
    if (auto* renderer = head->Owner().Get<render::MeshRenderer>()) renderer->SetEnabled(true);
  }
}

void FaceRegistration::SwapRendererMaterials(render::MeshRenderer& /*renderer*/,
                                             std::span<const render::MaterialPtr> /*materials*/) {
  EndMask();
}

void FaceRegistration::ClearMask() {
  const render::TexturePtr texture = GetBGTexture();
  if (!texture) return;
  // The pixels are changed in a local picture, so the texture shows nothing of it until SetPixels
  // hands them back. Colours stay as they are.
  Picture pixels = texture->Pixels();
  for (Rgba8& pixel : pixels.pixels) pixel.a = 255;
  texture->SetPixels(std::move(pixels));
}

render::TexturePtr FaceRegistration::GetBGTexture() const {
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  return scene ? scene->GetBGTexture() : nullptr;
}

IVec2 FaceRegistration::GetXYCoordFromArray(int xSize, int element) {
  // Also keeps the division below from dividing by zero.
  if (xSize <= 0) throw std::invalid_argument("A grid has at least one column");
  // With 4 columns, element 11 is in row 2, column 3. The element should not be negative: division
  // rounds towards zero, so -1 would give row 0, column -1.
  const int row = element / xSize;
  return {element - xSize * row, row};
}

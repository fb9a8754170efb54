#include "studio/studio_captions.h"

#include <algorithm>
#include <limits>

#include "animation/pose/pose_camera.h"
#include "animation/pose/pose_screen.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/frame_loop.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_frame.h"
#include "app/kit/button_handler.h"
#include "app/kit/widgets.h"
#include "core/report.h"
#include "platform/base/log.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "studio/studio_faces.h"
#include "studio/studio_flow.h"
#include "studio/studio_framing.h"
#include "studio/studio_spaces.h"
#include "tutorials/help_videos.h"
#include "tutorials/tutorial_control.h"

namespace {

constexpr float FarAway = 100000;
/// Boxes whose farthest corners lie this near alike are taken to be the same size, in pixels.
constexpr float AlikeDistance = 0.5f;
/// Of the screen, before the boxes' own scale.
constexpr Vec2 FirstBoxShare{0.25f, 0.1f};
/// Of a caption's bar on the timeline, in canvas units.
constexpr float BarHeight = 8;
constexpr Color TrackColor{1, 1, 1, 0.12f};

float Scale(const engine::Object* object) { return object ? object->LocalScale().x : 1; }

}  // namespace

/// What the boxes ask of the studio.
class StudioCaptions::Host final : public CaptionHost {
 public:
  explicit Host(StudioCaptions& screen) : _screen(screen) {}

  Vec3 ConvertPoint_HeadToUISpace(Vec3 point) const override {
    return _screen.Facet<StudioSpaces>().ConvertPoint_HeadToUISpace(point);
  }
  Vec3 ConvertPoint_UIToHeadSpace(Vec3 point) const override {
    return _screen.Facet<StudioSpaces>().ConvertPoint_UIToHeadSpace(point);
  }
  float GetOrthographicRatio() const override {
    return _screen.Facet<StudioSpaces>().GetOrthographicRatio();
  }

  bool IsEditingText() const override { return _screen.GetUIState() == UIStates::EditText; }
  bool IsTutorialShowing() const override {
    return _screen.Facet<ButtonDispatch>().Tutorial().tutorialDisplaying;
  }
  void SetTextDetente(Script_TextBoxMover& box) override { _screen.SetTextDetente(box); }
  void DeselectText() override { _screen.DeselectText(); }
  void ShowDeleteTextButton(bool shown) override {
    Script_Shelf& button = *_screen.deleteTextButton;
    if (shown) {
      button.OnScreen(ButtonMoveRate);
    } else if (button.Owner().IsActiveSelf()) {
      button.OffScreen(ButtonMoveRate, true);
    }
  }
  void SetSceneDirty() override {
    _screen._changed = true;
    _screen.Facet<StudioFlow>().SetSceneDirty();
  }
  void ReCenterStudioImage(bool adjustForKeyboard) override {
    _screen.Facet<StudioFraming>().ReCenterStudioImage(adjustForKeyboard);
  }

  // The timeline spans the screen: time 0 is at its left edge, and the loop's end at its right.

  engine::Object& TextTrack() const override { return *_screen.textTrack; }
  float TextDetenteHeight() const override { return BarHeight; }
  float LoopLength() const override { return _screen.Facet<OpenScene>().Clock().loopLength; }
  float ConvertTimeToXPosition(float seconds) const override {
    const float width = static_cast<float>(engine::Screen::Width());
    return (-width / 2 + width / LoopLength() * seconds) / ScreenFrame::GetMainCanvasScale();
  }
  float ConvertXPositionToTime(float x) const override {
    const float width = static_cast<float>(engine::Screen::Width());
    return (width / 2 + ScreenFrame::GetMainCanvasScale() * x) * LoopLength() / width;
  }

 private:
  StudioCaptions& _screen;
};

StudioCaptions::StudioCaptions() : _host(std::make_unique<Host>(*this)) {}

StudioCaptions::~StudioCaptions() = default;

void StudioCaptions::Build() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  canvasInstances =
      kit::Box("CaptionInstances").Stretch().In(frame.Layer(ScreenLayer::Stage)).Object();
  // A faint line, on which each caption's bar lies over its stretch of the loop.
  textTrack = kit::Shape("CaptionTrack", TrackColor, BarHeight / 2)
                  .Height(BarHeight)
                  .Dock(ui::Align::Top)
                  .In(Facet<OpenScene>().GetClockPanel())
                  .Object();
  // The line and its bars show on the caption screen alone.
  textTrack->SetActive(false);
  frame.onShelvesOff.Add([this] { textTrack->SetActive(false); });
  BuildButtons();
  BuildModeTools();

  ButtonDispatch& dispatch = Facet<ButtonDispatch>();
  dispatch.OnClick("TextMode", [this] { GoTextMode(); });
  dispatch.OnClick("CreateText", [this] { CreateMemeText(); });
  dispatch.OnClick("DeleteTextButton", [this] { DeleteMemeText(); });

  FrameLoop& frames = Facet<FrameLoop>();
  frames.EachFrame(FrameStep::Overlays, {UIStates::EditText}, [this] {
    ForEachBox([](Script_TextBoxMover& box) { box.UpdateHighlightPosition(); });
    HideCoveredPlaceholders();
  });
  // Whatever moved the camera in this frame, they stay on their spot of the photo.
  frames.EachFrame(
      FrameStep::Overlays,
      {UIStates::Home, UIStates::PresentHeads, UIStates::EditText, UIStates::AvatarCropping},
      [this] {
        UpdateTextPositions();
        UpdateText();
      });
}

void StudioCaptions::BuildModeTools() {
  // The editing tool bar switches between the heads and the captions; the one in use is lit.
  const auto tool = [](std::string name, std::string icon, std::string label) {
    return kit::Highlighting(kit::ToolButton(std::move(name), std::move(icon), std::move(label)))
        .Localized()
        .Grow();
  };
  const kit::Node heads = tool("HeadMode", "face", "HeadModeTool");
  const kit::Node captions = tool("TextMode", "title", "titletextmode");
  kit::Node(Facet<StudioFlow>().EditingToolBar().Owner()).Add({heads, captions});
  _headModeTool = heads.Object().Get<ButtonHandler>();
  _textModeTool = captions.Object().Get<ButtonHandler>();
  Facet<FrameLoop>().EachFrame(FrameStep::Upkeep, {UIStates::PresentHeads, UIStates::EditText},
                               [this] { LightModeTools(); });
}

void StudioCaptions::LightModeTools() {
  for (auto [tool, lit] : {std::pair(_headModeTool, GetUIState() == UIStates::PresentHeads),
                           std::pair(_textModeTool, GetUIState() == UIStates::EditText)}) {
    if (tool && tool->state != lit) tool->SetState(lit);
  }
}

void StudioCaptions::BuildButtons() {
  // In the top bar beside Apply, where they cover neither the photo nor the timeline.
  ScreenFrame& frame = Facet<ScreenFrame>();
  const kit::Node add = kit::Dispatched(kit::IconButton("CreateText", "add_comment"));
  AddTextButton = frame.AddTopBarButton(add, ui::Align::Right, 1);
  const kit::Node remove = kit::Dispatched(kit::IconButton("DeleteTextButton", "delete"));
  deleteTextButton = frame.AddTopBarButton(remove, ui::Align::Right, 2);
}

// The caption screen

void StudioCaptions::GoTextMode() {
  OpenScene& open = Facet<OpenScene>();
  ScreenFrame& frame = Facet<ScreenFrame>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene || GetUIState() == UIStates::EditText) return;
  scene->SaveUndo(1);
  textEditMode = true;
  Facet<ScreenFrame>().SetUIState(UIStates::EditText);
  _changed = false;

  Facet<StudioFaces>().DestroyFaceButtons();
  Facet<StudioFaces>().SetHeadControlsShowing(false);
  DeselectText();
  frame.ShelvesOff();

  open.GetClockPanel().SetActive(true);
  textTrack->SetActive(true);
  open.Clock().SetTimerMode(Script_LoopProgressionBar::timeMode::simple);
  open.Clock().previewing = true;
  open.Clock().recording = false;

  Facet<StudioFlow>().SlideEditingToolBarOn();
  AddTextButton->OnScreen(ButtonMoveRate);
  frame.GetCancelButton().OnScreen(ButtonMoveRate);
  Facet<HelpVideos>().SlideHelpCancelButtonOn();
  frame.ShowTopBar();
  frame.SetTitle("titletextmode");

  ShowAllText();
  if (inputMovers.empty()) CreateMemeText();
  Facet<TutorialControl>().SetTutorialTrackAutoPlay("text", true);
}

void StudioCaptions::CreateMemeText() {
  OpenScene& open = Facet<OpenScene>();
  if (HeadScene* scene = open.GetCurrentHeadScene()) scene->SetModified();
  Facet<StudioFaces>().DestroyFaceButtons();
  Facet<StudioFaces>().SetHeadControlsShowing(false);
  DeselectText();

  Script_TextBoxMover& box = MakeBox();
  const float textScale = Script_TextBoxResizer::globalTextScale;
  box.Box().SetAnchors(Vec2(0.5f), Vec2(0.5f));
  // Its share of the screen whatever the framing: the box's scale follows the camera's.
  const float framing = 1 / Facet<StudioSpaces>().GetOrthographicRatio();
  box.SetSize(FirstBoxShare * Facet<ScreenFrame>().GetCanvasWidthHeight() / textScale * framing);
  box.SetHeadSpacePosition({});
  box.Show();
  box.Select();
  open.Clock().SetTimerMode(Script_LoopProgressionBar::timeMode::simple);
  box.SetScale(Vec2(textScale));
  // In a group photo the first caption finds room between the faces; later ones start where the
  // user expects a new box, in the middle.
  if (inputMovers.size() == 1) PlaceClearOfFaces(box);
  if (GetUIState() == UIStates::EditText) {
    box.SetTextHint();
    box.ShowTextHint();
  }
}

void StudioCaptions::PlaceClearOfFaces(Script_TextBoxMover& box) {
  const OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene || !scene->GetSceneCamera() || open.GetPhotoHeightOverWidth() <= 0) return;
  const render::Camera& camera = *scene->GetSceneCamera();
  // Head-space x grows to the left of the screen.
  const auto onScreen = [&](Vec2 a, Vec2 b) {
    const Vec2 p(camera.WorldToScreen({-a.x, a.y, 0})), q(camera.WorldToScreen({-b.x, b.y, 0}));
    return Rect::FromCorners(glm::min(p, q), glm::max(p, q));
  };
  std::vector<Rect> faces;
  for (int face = 0; face < scene->GetDetectedFaceCount(); ++face) {
    const HeadScene::DetectedFace& detected = scene->GetDetectedFace(face);
    faces.push_back(onScreen(detected.minPos, detected.maxPos));
  }
  if (faces.size() < 2) return;
  // The box stays on the photo and on the screen.
  const float halfWidth = 1 / open.GetPhotoHeightOverWidth();
  const Rect photo = onScreen({-halfWidth, -1}, {halfWidth, 1});
  const float low = std::max(photo.y, 0.0f);
  const float high = std::min(photo.Max().y, static_cast<float>(engine::Screen::Size().y));

  // Upward and downward from the middle in half heights of the box, to the place that covers the
  // fewest faces; of those alike, the nearest the middle.
  const Rect middle = box.Box().ScreenRect();
  const float step = middle.height / 2;
  if (step <= 0) return;
  int fewest = std::numeric_limits<int>::max();
  float best = 0;
  for (int k = 0; k * step <= high - low; ++k) {
    for (const float shift : {k * step, -k * step}) {
      Rect moved = middle;
      moved.y += shift;
      if (k > 0 && (moved.y < low || moved.Max().y > high)) continue;
      const auto covered =
          std::ranges::count_if(faces, [&](const Rect& f) { return moved.Overlaps(f); });
      if (covered < fewest) {
        fewest = static_cast<int>(covered);
        best = shift;
      }
    }
  }
  if (best == 0) return;
  // The canvas counts pixels from the screen's centre, upward, as the screen does.
  engine::Object& owner = box.Box().Owner();
  const Vec3 at = owner.Position() + Vec3(0, best, 0);
  owner.SetPosition(at);
  box.SetHeadSpacePosition(at);
}

void StudioCaptions::DeleteMemeText() {
  if (!_selectedText) return;
  Script_TextBoxMover& box = *_selectedText;
  _selectedText = nullptr;
  DestroyBox(box);
  Facet<PoseScreen>().SetDetenteToPointer();
  _host->SetSceneDirty();
  deleteTextButton->OffScreen(ButtonMoveRate, true);
}

void StudioCaptions::DeselectText() {
  _selectedText = nullptr;
  if (GetUIState() != UIStates::PresentHeads && GetUIState() != UIStates::EditText) return;
  ForEachBox([](Script_TextBoxMover& box) { box.Deselect(); });
  Facet<PoseScreen>().SetDetenteToPointer();
}

void StudioCaptions::SetTextDetente(Script_TextBoxMover& box) {
  Facet<OpenScene>().Clock().previewing = false;
  _currentText = box;
  Facet<PoseScreen>().GetLoopDetente()->SetDetenteState(Script_TrackDetente::detenteStates::Text);
  _selectedText = box;
}

// Touches on the photo

void StudioCaptions::ClickScreen(const ui::PointerEvent& event) {
  const engine::Ref<Script_TextBoxMover> previous = _selectedText;
  DeselectText();
  const Vec3 pointer(event.position - Vec2(engine::Screen::Size()) / 2.0f, 0);

  // Among boxes that overlap under the finger, the one whose farthest corner is nearest wins: the
  // smaller one. Of boxes that lie alike, such as a new one over the first, the selected one keeps
  // the finger, so that the second tap types into it, and otherwise the one drawn on top.
  float best = FarAway;
  engine::Ref<Script_TextBoxMover> chosen;
  ForEachBox([&](Script_TextBoxMover& box) {
    const ui::RectTransform& rect = box.Box();
    if (!rect.LocalRect().Contains(Vec2(rect.Owner().InverseTransformPoint(pointer)))) return;
    float farthest = 0;
    for (const Vec3& corner : rect.WorldCorners()) {
      farthest = std::max(farthest, glm::distance(Vec2(pointer), Vec2(corner)));
    }
    const bool alike = std::abs(farthest - best) <= AlikeDistance;
    if (alike ? chosen != previous : farthest < best) {
      chosen = box;
      best = std::min(best, farthest);
    }
  });
  if (chosen) chosen->Select();
  _selectedText = chosen;
  // Only this press counts: one that began a pinch of the photo must not make a later tap type.
  _pendingTextInput = _selectedText == previous;
}

void StudioCaptions::MultiClickScreen(const ui::PointerEvent&) {
  Facet<StudioFraming>().ForgetPinchSpread();
  if (GetUIState() == UIStates::EditText && _selectedText) _selectedText->resizer->OnClickDown();
}

void StudioCaptions::ClearDrag() {
  if (_selectedText) {
    _selectedText->ClearDragging();
    if (_pendingTextInput) _selectedText->OnClickUp();
  }
  _pendingTextInput = false;
}

void StudioCaptions::DragText(const ui::PointerEvent& event) {
  _pendingTextInput = false;
  if (_selectedText) _selectedText->OnDrag(event);
}

// Showing them

void StudioCaptions::ShowAllText() {
  const bool withBars = GetUIState() == UIStates::EditText;
  ForEachBox([&](Script_TextBoxMover& box) {
    box.Show();
    if (!withBars) return;
    box.SetTextHint();
    box.ShowTextHint();
  });
}

void StudioCaptions::HideAllText() {
  ForEachBox([](Script_TextBoxMover& box) { box.Hide(); });
}

void StudioCaptions::HideCoveredPlaceholders() {
  // The "Add text" of an empty box would show through the words of a box drawn over it.
  for (std::size_t i = 0; i < inputMovers.size(); ++i) {
    const engine::Ref<Script_TextBoxMover>& box = inputMovers[i];
    if (!box) continue;
    const ui::RectTransform& rect = box->Box();
    const Vec3 middle = rect.Owner().TransformPoint(Vec3(rect.LocalRect().Center(), 0));
    const bool covered = std::any_of(inputMovers.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                     inputMovers.end(), [&](const auto& over) {
                                       if (!over || !over->Box().Owner().IsActiveInTree()) {
                                         return false;
                                       }
                                       const ui::RectTransform& above = over->Box();
                                       const Vec3 local =
                                           above.Owner().InverseTransformPoint(middle);
                                       return above.LocalRect().Contains(Vec2(local));
                                     });
    engine::Object& hint = box->placeholderText->Owner();
    if (hint.IsActiveSelf() == covered) hint.SetActive(!covered);
  }
}

void StudioCaptions::HideAllTextHints() {
  ForEachBox([](Script_TextBoxMover& box) { box.HideTextHint(); });
}

void StudioCaptions::UpdateText() {
  if (inputMovers.empty()) return;
  if (_selectedText) return _selectedText->CycleColor();
  const float now = _host->ConvertTimeToXPosition(Facet<OpenScene>().Clock().time);
  const bool editing = textEditMode;
  ForEachBox([&](Script_TextBoxMover& box) {
    const Vec2 times = box.GetTimes();
    const bool inTime = _host->ConvertTimeToXPosition(times.x) <= now &&
                        now <= _host->ConvertTimeToXPosition(times.y);
    if (editing) {
      inTime ? box.GreyOutClear() : box.GreyOut();
    } else if (inTime) {
      box.Show();
      box.GreyOutClear();
    } else {
      box.Hide();
    }
  });
}

bool StudioCaptions::CaptionWithin(const Rect& area) const {
  if (!canvasInstances || !canvasInstances->IsActiveInTree()) return false;
  return std::ranges::any_of(inputMovers, [&](const engine::Ref<Script_TextBoxMover>& box) {
    return box && box->Box().ScreenRect().Overlaps(area);
  });
}

std::vector<Rect> StudioCaptions::CaptionAreas() const {
  std::vector<Rect> areas;
  if (!canvasInstances || !canvasInstances->IsActiveInTree()) return areas;
  for (const engine::Ref<Script_TextBoxMover>& box : inputMovers) {
    if (!box) continue;
    // A turned caption takes the box round its four corners.
    Vec2 min(std::numeric_limits<float>::max()), max(std::numeric_limits<float>::lowest());
    for (const Vec3& corner : box->Box().WorldCorners()) {
      min = glm::min(min, Vec2(corner));
      max = glm::max(max, Vec2(corner));
    }
    areas.push_back(Rect::FromCorners(min, max));
  }
  return areas;
}

void StudioCaptions::UpdateTextPositions() {
  const PoseCamera& pose = Facet<PoseCamera>();
  ForEachBox([&pose](Script_TextBoxMover& box) {
    box.UpdateTextPosition(pose.GetPoseCameraTargetPosOffset(),
                           pose.GetPoseCameraTargetSizeOffset());
  });
}

// Renders

void StudioCaptions::ShowTextForRendering(bool isThumb) {
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  ForEachBoxReported("Found null inputMover in ShowTestForRendering",
                     [&](Script_TextBoxMover& box) {
                       isThumb ? box.PrepForThumbnail() : box.PrepForExport();
                       if (scene) scene->SetModified();
                     });
}

void StudioCaptions::ShowTextForUI() {
  ForEachBoxReported("Found null inputMover in ShowTextForUI()",
                     [](Script_TextBoxMover& box) { box.PrepForUI(); });
}

void StudioCaptions::Update3DTextForRendering() {
  ForEachBoxReported("Found null inputMover in Update3DTextForRendering()",
                     [](Script_TextBoxMover& box) { box.UpdateGeomTextFromUI(); });
}

// Boxes and records

void StudioCaptions::DeleteAllText() {
  while (!inputMovers.empty()) {
    const engine::Ref<Script_TextBoxMover> box = inputMovers.front();
    if (box) {
      DestroyBox(*box);
    } else {
      inputMovers.erase(inputMovers.begin());
    }
  }
  _selectedText = nullptr;
}

void StudioCaptions::ClearEmptyTexts() {
  for (auto box = inputMovers.rbegin(); box != inputMovers.rend();) {
    const engine::Ref<Script_TextBoxMover> mover = *box++;
    if (mover && mover->GetText().empty()) DestroyBox(*mover);
  }
}

void StudioCaptions::SaveTextData() {
  OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene) return;
  const studio::SpaceCameras framing = FirstFraming(*scene);
  const float canvasScale = Facet<ScreenFrame>().GetCanvas().ScaleFactor();
  scene->DeleteTexts();
  ForEachBox([&](Script_TextBoxMover& box) {
    // Stored scenes hold the size as a converted point.
    const Vec2 pixels = box.GetSize() * Scale(canvasInstances.Get()) * canvasScale;
    const Vec2 size(studio::UIToHeadPoint(framing, Vec3(pixels, 0)));
    scene->CreateText({.text = box.GetText(),
                       .position = box.GetPosition(),
                       .size = size,
                       .originalSize = size,
                       .originalPos = box.GetPosition(),
                       .times = box.GetTimes(),
                       .scale = Vec2(Script_TextBoxResizer::globalTextScale),
                       .rotation = box.GetRotation(),
                       .originalAspect = 1 / open.GetPhotoHeightOverWidth()});
  });
}

void StudioCaptions::InitializeText(bool /*fromThumb*/) {
  OpenScene& open = Facet<OpenScene>();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene) return;
  DeleteAllText();

  if (!scene->GetBGTexture()) Log::Error("BGTexture is null while initializing text");
  const float aspect = scene->GetBGTexture() ? scene->GetImageAspect() : 1;
  const studio::SpaceCameras framing = FirstFraming(*scene);
  const float canvasScale = Facet<ScreenFrame>().GetCanvas().ScaleFactor();
  for (const TextObjectStore& record : scene->GetTexts()) {
    Vec2 position = record.position, size = record.size;
    if (scene->GetTextVersion() >= 2 && record.originalAspect != 0) {
      position = record.originalPos;
      size = record.originalSize;
      if (aspect < record.originalAspect) {
        // The photo is narrower now than when the caption was laid out on it.
        const float narrowing = aspect / record.originalAspect;
        size *= narrowing;
        position.x *= narrowing;
      }
    }
    Script_TextBoxMover& box = MakeBox();
    box.SetText(record.text);
    box.SetPosition(position);
    box.SetTimes(record.times);
    box.HideTextHint();
    box.SetScaleNoOrthoAdjust(Vec2(Script_TextBoxResizer::globalTextScale));
    const Vec2 pixels(studio::HeadToUIPoint(framing, Vec3(size, 0)));
    box.SetSize(pixels / Scale(canvasInstances.Get()) / canvasScale);
    box.SetRotation(record.rotation);
    box.SetTransparent();
  }
  UpdateTextPositions();
}

studio::SpaceCameras StudioCaptions::FirstFraming(const HeadScene& scene) const {
  // Sizes go in and out of the records as the photo's first framing on the screen shows them,
  // wherever the camera is now: lifted over the keyboard, zoomed, or framed for a thumbnail.
  // There the camera stands at the photo's centre, as high as the photo, or higher for a photo
  // wider than the screen.
  const float aspect = scene.GetBGTexture() ? scene.GetImageAspect() : 1;
  const Vec2 screen(engine::Screen::Size());
  const float screenAspect = screen.x / screen.y;
  return {.scenePosition = {0, 0},
          .sceneSize = aspect > screenAspect ? aspect / screenAspect : 1,
          .mainSize = Facet<StudioSpaces>().CurrentCameras().mainSize};
}

void StudioCaptions::ScaleTextTimes(float oldLength, float newLength) {
  if (oldLength <= 0) return;
  const float factor = newLength / oldLength;
  ForEachBox([&](Script_TextBoxMover& box) { box.SetTimes(box.GetTimes() * factor); });
  // The records too: the scene is saved from them, and an undo builds the boxes from them.
  if (HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene()) {
    for (TextObjectStore& record : scene->GetTexts()) record.times *= factor;
  }
}

// Helpers

Script_TextBoxMover& StudioCaptions::MakeBox() {
  engine::Object& copy =
      engine::Instantiate(Script_TextBoxMover::Template(), canvasInstances.Get());
  copy.SetActive(true);
  auto* box = copy.GetInChildren<Script_TextBoxMover>();
  if (!box) throw std::logic_error("mover null");
  inputMovers.emplace_back(*box);
  box->Initialize(*_host);
  // The photo under it takes its touches, and hands those of the caption screen over: a tap
  // there picks the smallest box under the finger, and the next one types into it.
  box->frame->catchesTouches = false;
  return *box;
}

void StudioCaptions::DestroyBox(Script_TextBoxMover& box) {
  std::erase(inputMovers, engine::Ref(&box));
  if (_selectedText == engine::Ref(&box)) _selectedText = nullptr;
  box.DeleteTrackHighlight();
  box.Box().Owner().Destroy();
}

void StudioCaptions::ForEachBox(const std::function<void(Script_TextBoxMover&)>& visit) const {
  // A copy, so that a visit may drop boxes.
  const std::vector<engine::Ref<Script_TextBoxMover>> boxes = inputMovers;
  for (const auto& box : boxes) {
    if (box) visit(*box);
  }
}

void StudioCaptions::ForEachBoxReported(
    std::string_view missing, const std::function<void(Script_TextBoxMover&)>& visit) const {
  const std::vector<engine::Ref<Script_TextBoxMover>> boxes = inputMovers;
  for (const auto& box : boxes) {
    if (box) {
      visit(*box);
    } else {
      QV::Report::Error(std::string(missing), "NullInputMover");
    }
  }
}

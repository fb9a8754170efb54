/*
 * Puts a pulsing ring and a tools badge over each detected face of the open scene, and turns a tap
 * on them into a head to pose or into the tools for copying, pasting and removing. FindHeads lays
 * the buttons out, UpdatePresentHeads moves and sizes them with the scene's camera, and
 * DestroyFaceButtons takes them away. A button's place in _faceButtons is its face's index,
 * repeated in genericIndex. Pressing a ring or opening a badge stores the button in
 * _currentFaceButton, and what follows acts on that face, through HeadOfFace and SetCurrentChar
 * where it needs a head.
 */
#include "studio/studio_faces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "animation/pose/pose_screen.h"
#include "app/controller/button_dispatch.h"
#include "app/controller/debug_tools.h"
#include "app/controller/frame_loop.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_frame.h"
#include "app/kit/widgets.h"
#include "core/device_screen_scale.h"
#include "core/report.h"
#include "gallery/scene_reports.h"
#include "head/shroud.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/render/drawable.h"
#include "scene/sharing/exporting.h"
#include "studio/studio_captions.h"
#include "studio/studio_flow.h"
#include "studio/studio_framing.h"
#include "studio/studio_spaces.h"
#include "tutorials/tutorial_control.h"

using namespace kit;

namespace {

constexpr float ToolHeight = 140;
constexpr float RingWidth = 8;
constexpr float ShadeWidth = 3;
/// A face button is never smaller, so that the badge, a finger wide, leaves its middle free.
constexpr float LeastButtonSide = 1.5f * Theme::TouchTarget;

// The pulse of the face buttons.
constexpr float PulseRadiansPerSecond = 4;
// The ring's alpha runs from 0.25 to 0.55 as the wave goes from 0 to 1. The wave is the absolute
// value of a sine at 4 radians a second, so a beat lasts pi / 4, about 0.79 seconds.
constexpr float PulseBaseAlpha = 0.25f, PulseAlpha = 0.3f, PulseGrowth = 0.01f;

// Steps of the edit-scene tutorial: the tap on a face, and the first word in the pose screen.
constexpr int EditScenePickFaceStep = 1;
// FindHeads keeps the badges switched off until this step is completed, if the track exists at
// all.
constexpr int EditSceneToolsStep = 2;

// How closely the camera frames a face that is tapped, in face heights, and how far below its
// middle, in those frames. The face sits in the upper half of the screen, so that the emoji grid
// of the pose screen, four rows over the timeline, leaves the mouth in view with room to open.
constexpr float NarrowDevicePoints = 600;
// The frame is the face's height times one of these, and the camera aims FrameDrop of that frame
// below the face's middle. A face 100 high on a narrow device gives a frame of 150 and an aim 63
// below its middle.
constexpr float FrameNarrow = 1.5f, FrameWide = 1.3f;
constexpr float FrameDrop = 0.42f;

Node FaceTool(std::string name, std::string icon, std::string label) {
  return Dispatched(ToolButton(std::move(name), std::move(icon), std::move(label)))
      .Height(ToolHeight)
      .Grow();
}

Vec2 Middle(const HeadScene::DetectedFace& face) { return (face.minPos + face.maxPos) * 0.5f; }
float Height(const HeadScene::DetectedFace& face) { return face.maxPos.y - face.minPos.y; }

/// Where a face's button and its badge go, in canvas units at the photo's first framing.
struct FacePlace {
  float side = 0;          ///< Of the ring.
  Vec2 badgeOffset{0, 0};  ///< Of the badge's middle from the ring's.
  float badgeSide = 0;
};

Rect Square(Vec2 middle, float side) {
  return Rect::FromCorners(middle - Vec2(side / 2), middle + Vec2(side / 2));
}

/// Rings and badges for faces crowded in a group photo. A ring surrounds its face and reaches no
/// other face or ring, shrinking with the crowd down to the face's narrower side; a badge sits on
/// the ring beside its face, in the first place inside `room` that covers no face and no other
/// button, and is smaller where none is free at its full size.
std::vector<FacePlace> PlaceFaceButtons(const std::vector<Rect>& faces, const Rect& room,
                                        float leastSide, float badgeSide) {
  const std::size_t n = faces.size();
  // Rings are settled for all faces before the first badge is placed, because a badge has to keep
  // off the rings of later faces too.
  std::vector<FacePlace> places(n);
  std::vector<Rect> rings(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Rect& face = faces[i];
    // Starts from the side that surrounds the whole face, or leastSide if that is larger; the loop
    // over the other faces can only lower it.
    float side = std::max(std::max(face.width, face.height), leastSide);
    for (std::size_t j = 0; j < n; ++j) {
      if (j == i) continue;
      const Vec2 apart = glm::abs(faces[j].Center() - face.Center());
      // The side of the largest square around this face's centre that stops short of face j. It is
      // enough to be clear along one axis, hence the larger of the two gaps.
      const float clear = 2 * std::max(apart.x - faces[j].width / 2, apart.y - faces[j].height / 2);
      // Two equal squares touch when their side equals the larger of the two distances between
      // their centres, so that distance is the limit against the other ring. Two faces 100 wide
      // and 120 high, 110 apart sideways, with a leastSide of 130: side starts at 130, clear is 2
      // * (110 - 50) = 120, the distance is 110, and both rings become 110 and just meet.
      side = std::min({side, clear, std::max(apart.x, apart.y)});
    }
    // The floor wins over the limits above, so rings of very close faces can still overlap. It
    // also keeps the side positive when two centres coincide and clear turns negative, which
    // matters because FindHeads divides by it.
    places[i].side = std::max(side, std::min(face.width, face.height));
    rings[i] = Square(face.Center(), places[i].side);
  }

  // Top right first, where a lone face has it; then the other sides and corners.
  constexpr std::array<Vec2, 8> Ways{Vec2{1, 1}, Vec2{1, 0},  Vec2{-1, 1},  Vec2{-1, 0},
                                     Vec2{0, 1}, Vec2{1, -1}, Vec2{-1, -1}, Vec2{0, -1}};
  // Tried from large to small, with all eight ways at one size before the next. A badge of 40 is
  // tried at 40, then 32, then 24.
  constexpr std::array<float, 3> Shrinks{1, 0.8f, 0.6f};
  std::vector<Rect> badges;
  for (std::size_t i = 0; i < n; ++i) {
    const Rect& face = faces[i];
    // Counts what a badge would collide with: one for leaving the room, and one for each face,
    // ring or already placed badge that it overlaps. The face's own ring is left out since the
    // badge is meant to sit on it, but the face itself counts. Badges of later faces are not known
    // yet, so earlier faces choose first.
    const auto covered = [&](const Rect& badge) {
      int count = badge.x < room.x || badge.y < room.y || badge.Max().x > room.Max().x ||
                  badge.Max().y > room.Max().y;
      for (std::size_t j = 0; j < n; ++j) {
        count += badge.Overlaps(faces[j]);
        count += j != i && badge.Overlaps(rings[j]);
      }
      for (const Rect& other : badges) count += badge.Overlaps(other);
      return count;
    };
    int fewest = std::numeric_limits<int>::max();
    Rect chosen;
    for (const float shrink : Shrinks) {
      const float side = shrink * badgeSide;
      for (const Vec2& way : Ways) {
        // Moves the badge out by half the face and half its own side, so that its edge or corner
        // meets that of the face. A face of 100 by 100 with a badge of 40 gives an offset of 70 on
        // each axis the way uses; the smaller badge of 32 moves in to 66.
        const Vec2 offset = way * (face.Size() / 2.0f + Vec2(side / 2));
        const Rect badge = Square(face.Center() + offset, side);
        const int count = covered(badge);
        // Strictly fewer, so a tie keeps the larger size and the earlier way. The first candidate
        // is taken whatever its count, so a badge gets a place even where nothing is free.
        if (count < fewest) {
          fewest = count;
          chosen = badge;
          places[i].badgeOffset = offset;
          places[i].badgeSide = side;
        }
        if (count == 0) break;
      }
      if (fewest == 0) break;
    }
    badges.push_back(chosen);
  }
  return places;
}

}  // namespace

void StudioFaces::Build() {
  ScreenFrame& frame = Facet<ScreenFrame>();
  // Looked up before it is made, so that an object of this name already on the stage layer is
  // shared and not doubled.
  canvasInstances = frame.Layer(ScreenLayer::Stage).FindDescendant("CanvasInstances");
  if (!canvasInstances) {
    canvasInstances = engine::Object::Create("CanvasInstances", &frame.Layer(ScreenLayer::Stage));
  }
  BuildFaceTools();

  ButtonDispatch& buttons = Facet<ButtonDispatch>();
  // Clicks are bound by the buttons' names, so a tool renamed in BuildFaceTools has to be renamed
  // here as well.
  buttons.OnClick("FindHead", [this] { ToggleHeads(); });
  buttons.OnClick("Pose", [this] {
    Facet<ScreenFrame>().SetTitle("pose");
    CreateHeadFromFaceButton(false);
  });
  buttons.OnClick("RemoveFace", [this] { DeleteHead(); });
  buttons.OnClick("CopyAnim", [this] { CopyAnim(); });
  buttons.OnClick("PasteAnim", [this] { PasteAnim(); });
  buttons.OnClick("CloseFaceTools", [this] { CloseFaceTools(); });
  buttons.OnClick("Wireframe", [this] { Wireframe(); });
  Facet<FrameLoop>().EachFrame(FrameStep::Screen, {UIStates::PresentHeads},
                               [this] { UpdatePresentHeads(); });
}

void StudioFaces::BuildFaceTools() {
  const Node heading = Row("FaceToolsHeading", {Label("Title", "faceTools", Theme::Title).Grow(),
                                                Dispatched(IconButton("CloseFaceTools", "close"))});
  const Node paste = FaceTool("PasteAnim", "content_paste", "pasteAnim");
  // Kept because OpenFaceTools recolours this label to show whether there is an animation to
  // paste.
  pasteText = paste.Object().FindDescendant("Label")->Get<ui::Text>();
  const Node content =
      Card("FaceToolsCard",
           {heading,
            Row("Animation", {FaceTool("CopyAnim", "content_copy", "copyAnim"), paste})
                .Spacing(Theme::Gap),
            Row("Fit", {FaceTool("Registration", "scatter_plot", "fixPoints"),
                        FaceTool("RemoveFace", "delete", "removeFace")})
                .Spacing(Theme::Gap),
            Dispatched(Button("Pose", "pose"))})
          .Spacing(Theme::Gap)
          .Pin(ui::Align::Center);
  // The popup sits inside FaceToolsPanel, and HideFaceTools switches off that parent. Another
  // level between the two would leave the panel itself showing.
  const Node panel = Box("FaceControlsPopup", {content}).Pin(ui::Align::Center).Size(600);
  Box("FaceToolsPanel", {panel})
      .Localized()
      .Stretch()
      .In(Facet<ScreenFrame>().Layer(ScreenLayer::Panels));
  faceControlsPopup = panel.Object().Add<Script_DialogPopup>();
  faceControlsPopup->canvasScale = [] { return ScreenFrame::GetMainCanvasScale(); };
  faceControlsPopup->content = content.Object();
}

// The buttons

void StudioFaces::FindHeads() {
  OpenScene& open = Facet<OpenScene>();
  Facet<PoseScreen>().SetDetenteToPointer();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene) return;
  auto& buttons = _faceButtons;
  // The face tools wait until the edit-scene tutorial has led the user into posing a face.
  TutorialControl& tutorials = Facet<TutorialControl>();
  const std::string track = TutorialProgression::GetEditSceneTut();
  const bool badge = !tutorials.DoesTutorialTrackExist(track) ||
                     tutorials.CheckForTutorialCompletion(track, EditSceneToolsStep);
  const StudioSpaces& spaces = Facet<StudioSpaces>();
  const float canvasScale = ScreenFrame::GetMainCanvasScale();
  std::vector<Rect> faces;
  for (int face = 0; face < scene->GetDetectedFaceCount(); ++face) {
    const HeadScene::DetectedFace& detected = scene->GetDetectedFace(face);
    const Vec2 min(spaces.ConvertPoint_HeadSceneWorldToUIWorld({detected.minPos, 0}));
    const Vec2 max(spaces.ConvertPoint_HeadSceneWorldToUIWorld({detected.maxPos, 0}));
    // The corners are sorted again after the conversion, so the rectangle is right even if an axis
    // changes direction on the way. Dividing by the canvas scale brings them to the units of
    // Theme's sizes.
    faces.push_back(
        Rect::FromCorners(glm::min(min, max) / canvasScale, glm::max(min, max) / canvasScale));
  }
  // Badges stay clear of the top bar, and of the tool bar and the timeline below.
  const Vec2 half = Vec2(engine::Screen::Size()) / (2 * canvasScale);
  const Rect room =
      Rect::FromCorners(-half + Vec2(0, 2 * Theme::BarHeight), half - Vec2(0, Theme::BarHeight));
  const std::vector<FacePlace> places =
      PlaceFaceButtons(faces, room, LeastButtonSide, Theme::TouchTarget);
  for (int face = 0; face < scene->GetDetectedFaceCount(); ++face) {
    const FacePlace& place = places[face];
    FaceButtonHandler& button = MakeFaceButton(face, place.side);
    engine::Object& tools = *button.Owner().FindDescendant("FaceTools");
    // Anchors are fractions of the ring, with 0.5 as its middle. An offset of 70 on a ring of 140
    // gives 1.0, so the badge is centred on the ring's edge. As a fraction, the place holds when
    // UpdatePresentHeads resizes the ring.
    const Vec2 at = Vec2(0.5f) + place.badgeOffset / place.side;
    ui::RectTransform& rect = *tools.Get<ui::RectTransform>();
    rect.SetAnchors(at, at);
    rect.SetAnchoredPosition({0, 0});
    rect.SetSize(Vec2(place.badgeSide));
    if (!badge) tools.SetActive(false);
    buttons.push_back(engine::Ref<ButtonHandler>(&button));
    // Has to follow the push_back, since it looks the button up by index and compares it with
    // those made before it.
    CheckForFaceButtonOcclusion(face);
  }
}

FaceButtonHandler& StudioFaces::GetFaceButton(int index) const {
  // An index out of range or a handler of another type throws. A reference whose button has gone
  // must be ruled out by the caller, as UpdatePresentHeads does.
  return dynamic_cast<FaceButtonHandler&>(*_faceButtons.at(index));
}

void StudioFaces::DestroyFaceButtons() {
  // The tools act on the face whose badge opened them, so they go with its button: left open over
  // buttons made anew, they would act on none.
  HideFaceTools();
  while (!_faceButtons.empty()) {
    if (const auto& button = _faceButtons.back()) button->Owner().Destroy();
    _faceButtons.pop_back();
  }
  if (PuppetControls* puppets = Facet<PoseScreen>().GetPuppetControls()) {
    puppets->HideMainSelectionHandle();
    puppets->HidePreviewCurves();
  }
}

// Builds one button, placed and wired but not yet in _faceButtons. Needs an open scene and a valid
// face index. The badge comes with its default place and size, which FindHeads then sets from the
// layout.
FaceButtonHandler& StudioFaces::MakeFaceButton(int face, float side) {
  const StudioSpaces& spaces = Facet<StudioSpaces>();
  const HeadScene::DetectedFace& detected =
      Facet<OpenScene>().GetCurrentHeadScene()->GetDetectedFace(face);
  const Vec2 middle = Middle(detected);
  const Vec3 position = spaces.ConvertPoint_HeadSceneWorldToUIWorld({middle, 0});

  // A soft dark band under the pulsing ring keeps it visible on a pale photo.
  const Node ring =
      Box("FaceButton" + std::to_string(face)).Background(Theme::Shadow, Theme::Round);
  ui::Image& shade = ring.Find<ui::Image>();
  // The shade's stroke is 8 + 2 * 3 = 14 wide and the light ring is inset by 3, which leaves 3
  // units of shade on either side of it.
  shade.strokeWidth = RingWidth + 2 * ShadeWidth;
  shade.softness = ShadeWidth;
  // Does not catch touches, so that presses on the ring reach the button beneath it, which has the
  // handler.
  const Node light = Shape("Ring", Theme::Ink, Theme::Round).CatchesTouches(false);
  light.Find<ui::Image>().strokeWidth = RingWidth;
  light.Find<ui::Image>().padding = ui::Insets::All(ShadeWidth);
  ring.Add({light.Stretch()});
  auto& button = ring.Object().Add<FaceButtonHandler>();
  button.image = light.Find<ui::Image>();
  button.overrideProcColors = true;
  button.state = true;
  button.scalesOnClick = false;
  // The badge sits on the ring beside the face, clear of its middle; FindHeads places it.
  const Node badge = Dispatched(RoundButton("FaceTools", "tune", ButtonStyle::Primary));
  badge.Find<ButtonHandler>().associatedFaceButton = button;
  ring.Add({badge});
  ring.In(*canvasInstances);
  ring.Object().SetParent(canvasInstances.Get(), engine::Keep::LocalPlacement);
  ring.Object().SetPosition({position.x, position.y, 0});

  // Read back only after the parent and the position are set. Together with initialSize it is the
  // base from which UpdatePresentHeads computes every frame, so zooming back and forth adds up no
  // error.
  button.initialPosition = ring.Object().Position();
  button.SetSize(side);
  button.initialSize = side;
  button.genericIndex = face;
  button.onPressed.Add(this, &StudioFaces::NotifyFaceButtonPressed);
  button.onOpenTools.Add(this, &StudioFaces::OpenFaceTools);
  // Drags and the wheel on a face button pan and zoom the photo beneath it.
  button.onDragImage.Add([this](const ui::PointerEvent& event) {
    if (const auto& control = Facet<StudioFraming>().GetImageControl()) control->OnDrag(event);
  });
  button.onScrollImage.Add([this](const ui::PointerEvent& event) {
    if (const auto& control = Facet<StudioFraming>().GetImageControl()) control->MouseScroll(event);
  });
  return button;
}

void StudioFaces::CheckForFaceButtonOcclusion(int index) {
  const auto& buttons = _faceButtons;
  if (std::ssize(buttons) < 2 || index >= std::ssize(buttons)) return;
  const ButtonHandler& button = *buttons[index];
  const ui::RectTransform& rect = button.GetRectTrans();
  // Stops before the last button, which is the new one itself when FindHeads calls this.
  for (int other = 0; other + 1 < std::ssize(buttons); ++other) {
    if (other == index) continue;
    const ButtonHandler& under = *buttons[other];
    // A button that covers another whole is drawn beneath it, so that both can still be hit.
    const auto corners = under.GetRectTrans().WorldCorners();
    const bool covers = std::ranges::all_of(corners, [&](const Vec3& corner) {
      return rect.LocalRect().Contains(Vec2(button.Owner().InverseTransformPoint(corner)));
    });
    if (covers) {
      // Taking the covered button's place among the siblings pushes that one up, so it is drawn
      // later and is hit first.
      button.Owner().SetSiblingIndex(under.Owner().SiblingIndex());
      return;
    }
  }
}

void StudioFaces::UpdatePresentHeads() {
  OpenScene& open = Facet<OpenScene>();
  Facet<PoseScreen>().CheckForDurationMismatch();
  const auto& buttons = _faceButtons;
  if (buttons.empty()) return;
  const float wave = std::abs(std::sin(PulseRadiansPerSecond * engine::Time::Fixed()));

  Vec2 offset{0, 0};
  float size = 1;
  // Without a scene camera the defaults remain: no shift and a size of 1.
  if (const HeadScene* scene = open.GetCurrentHeadScene(); scene && scene->GetSceneCamera()) {
    // The camera's x runs against the scene's, hence the sign; AimCamera's callers negate the
    // face's x for the same reason.
    const Vec3 camera = scene->GetSceneCamera()->Owner().Position();
    offset = {-camera.x, camera.y};
    size = scene->GetSceneCamera()->orthographicSize;
  }
  const Vec2 screen(engine::Screen::Size());
  const float screenAspect = screen.y / screen.x;
  const float fit = screenAspect > open.GetPhotoHeightOverWidth()
                        ? screenAspect / open.GetPhotoHeightOverWidth()
                        : 1;
  const float mainSize = Facet<ScreenFrame>().GetMainCamera().orthographicSize;
  // While an export renders the scene away from the screen, the rings would float over nothing.
  const bool rendering = Facet<Exporting>().IsRecording();

  for (int i = 0; i < std::ssize(buttons); ++i) {
    if (!buttons[i]) continue;
    FaceButtonHandler* button = &GetFaceButton(i);
    button->Owner().SetActive(!rendering);
    if (!button->colorOverride) {
      button->image->color = {1, 1, 1, PulseBaseAlpha + PulseAlpha * wave};
    }
    // A crowded face's button never grows back over its neighbours.
    const float least = std::min(LeastButtonSide, button->initialSize);
    // The ring grows as the camera's size shrinks: with fit at 1, an initial size of 200 becomes
    // 400 at a camera size of 0.5. Zooming out stops at the least side.
    button->SetSize(std::max(fit * button->initialSize / size, least));
    button->OffsetSize(PulseGrowth * fit * wave);
    // Scales the starting place about the middle of the screen by the zoom, then shifts it by the
    // camera's movement converted to the main camera's scale. Going from an initial size of 2 to 1
    // doubles the distance from the middle.
    const Vec3 at = button->initialPosition * (open.GetCameraInitialOrthoSize() / size) -
                    Vec3(offset * mainSize / size, 0);
    button->Owner().SetPosition({at.x, at.y, button->initialPosition.z});
  }
}

void StudioFaces::ToggleHeads() {
  _headControlsShowing = !_headControlsShowing;
  // Runs for both directions of the toggle, so FindHeads starts from an empty list.
  DestroyFaceButtons();
  if (_headControlsShowing) FindHeads();
  Facet<StudioCaptions>().DeselectText();
}

// The current head

void StudioFaces::NotifyFaceButtonPressed(FaceButtonHandler& button) {
  // A drag that began on the button pans the photo, and its end must not count as a tap.
  if (Facet<ButtonDispatch>().IsDragging()) return;
  _currentFaceButton = button;
  // Destroys the face buttons, the pressed one among them, so `button` must not be used after this
  // call.
  CreateHeadFromFaceButton(false);
  Facet<TutorialControl>().SetTutorialState(TutorialProgression::GetEditSceneTut(),
                                            EditScenePickFaceStep, true);
}

// Returns the index of the face's head among the scene's characters, making the head first if the
// face has none. Needs an open scene and a valid face index. `created` may be null; otherwise it
// tells whether a head was made.
int StudioFaces::HeadOfFace(int face, bool* created) {
  HeadScene& scene = *Facet<OpenScene>().GetCurrentHeadScene();
  const bool make = scene.GetDetectedFace(face).charPos == HeadScene::NoCharacter;
  if (make) scene.CreateNewCharacterFromBackgroundFace(face);
  if (created) *created = make;
  // Read again and not remembered from above, because making the head is what gives the face its
  // index.
  return scene.GetDetectedFace(face).charPos;
}

void StudioFaces::CreateHeadFromFaceButton(bool fromUndo) {
  OpenScene& open = Facet<OpenScene>();
  HideFaceTools();
  Facet<StudioCaptions>().HideAllText();
  if (!_currentFaceButton || !open.GetCurrentHeadScene()) return;
  // Copied before DestroyFaceButtons takes away the button that holds it.
  const int face = _currentFaceButton->genericIndex;
  DestroyFaceButtons();
  HeadScene& scene = *open.GetCurrentHeadScene();
  if (face < 0 || face >= scene.GetDetectedFaceCount()) return;

  bool created = false;
  const int head = HeadOfFace(face, &created);
  SetCurrentChar(head);
  open.Playback().InitializePlayback(false);
  if (created) scene.GetChar(head).BlinkWireframe();

  const HeadScene::DetectedFace& detected = scene.GetDetectedFace(face);
  const float points = QV::DeviceScreenScale::GetDevicePointWidth();
  const float frame = Height(detected) * (points < NarrowDevicePoints ? FrameNarrow : FrameWide);
  const Vec2 middle = Middle(detected);
  AimCamera({-middle.x, middle.y - FrameDrop * frame}, frame);

  // After an undo only the head and the camera are set up again, without the step into the studio.
  if (!fromUndo) Facet<StudioFlow>().ReturnToStudio(nullptr);
}

void StudioFaces::RemakeCurrentFaceHead() {
  if (_currentFaceButton) CreateHeadFromFaceButton(true);
}

void StudioFaces::SetCurrentChar(int pos) {
  OpenScene& open = Facet<OpenScene>();
  const DebugTools& debug = Facet<DebugTools>();
  HeadScene* scene = open.GetCurrentHeadScene();
  QV::Report::Assert(scene && pos >= 0 && pos < scene->GetCharCount(),
                     "The current head is one of the scene's");
  _currentCharPos = pos;
  // Everything kept from the former head is cleared before the new one is looked up, so an early
  // return below leaves null and never parts of two heads.
  open.SelectChar(nullptr);
  _currentCharMeshRenderer = nullptr;
  _currentCharMeshRendererMats.clear();
  _preRegistrationMaterial = nullptr;
  _currentCharShroud = nullptr;
  if (!scene || pos < 0 || pos >= scene->GetCharCount()) {
    return debug.DoDebugReport("current character is null");
  }
  Character& head = scene->GetChar(pos);
  open.SelectChar(head);
  _currentCharMeshRenderer = head.Owner().Get<render::MeshRenderer>();
  if (!_currentCharMeshRenderer) return debug.DoDebugReport("_currentCharMeshRenderer is null");
  _currentCharMeshRendererMats = _currentCharMeshRenderer->materials;
  if (_currentCharMeshRendererMats.empty()) {
    // Reported but not fatal: a head without materials still gets its shroud below, while one
    // without a renderer has already returned.
    debug.DoDebugReport("_currentCharMeshRendererMats is null");
  } else {
    _preRegistrationMaterial = _currentCharMeshRendererMats.front();
  }
  if (!_preRegistrationMaterial) debug.DoDebugReport("_preRegistrationMaterial is null");
  if (!head.ShroudObject) return debug.DoDebugReport("_currentChar.ShroudObject is null");
  _currentCharShroud = head.ShroudObject->Owner();
}

void StudioFaces::AimCamera(Vec2 center, float size) {
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  if (!scene || !scene->GetSceneCamera()) return;
  // The camera keeps its depth; only its place in the plane and its size change.
  const float depth = scene->GetSceneCamera()->Owner().Position().z;
  Facet<StudioFraming>().SetCameraSizeAndPos({center, depth}, size);
}

// The face tools

void StudioFaces::OpenFaceTools(FaceButtonHandler& button) {
  const ButtonDispatch& buttons = Facet<ButtonDispatch>();
  if (buttons.Tutorial().isTutorialInProgress) {
    // While a tutorial runs, only the badge of the button it waits for opens the tools, and
    // opening them confirms the step.
    if (button.Name() != buttons.Tutorial().progressionControl) return;
    buttons.Tutorial().confirm();
  }
  faceControlsPopup->PopIn(button.GetRectTrans());
  _currentFaceButton = button;
  Facet<ScreenFrame>().ShelvesOff();
  OpenScene& open = Facet<OpenScene>();
  open.Clock().SetTimerMode(Script_LoopProgressionBar::timeMode::hidden);

  if (HeadScene* scene = open.GetCurrentHeadScene();
      scene && button.genericIndex >= 0 && button.genericIndex < scene->GetDetectedFaceCount()) {
    const HeadScene::DetectedFace& face = scene->GetDetectedFace(button.genericIndex);
    const Vec2 middle = Middle(face);
    // Frames two face heights, aimed one height below the face's middle. A face from 200 to 300
    // has its middle at 250, so the camera goes to 150 with a size of 200.
    AimCamera({-middle.x, middle.y - Height(face)}, 2 * Height(face));
  }
  // Only the colour changes; the tool can still be pressed, and PasteAnim checks the buffer
  // itself.
  pasteText->color = _controlTrackPasteBuffer ? facetoolTextActive : facetoolTextInactive;
}

void StudioFaces::HideFaceTools() {
  if (engine::Object* parent = faceControlsPopup->Owner().Parent()) parent->SetActive(false);
}

// Beyond hiding the panel, this undoes what OpenFaceTools changed: editing resumes, the photo is
// centred again and the loop's timer returns.
void StudioFaces::CloseFaceTools() {
  HideFaceTools();
  Facet<StudioFlow>().EditImage();
  Facet<StudioFraming>().ReCenterStudioImage(false);
  Facet<OpenScene>().Clock().SetTimerMode(Script_LoopProgressionBar::timeMode::simple);
}

void StudioFaces::CopyAnim() {
  OpenScene& open = Facet<OpenScene>();
  if (!_currentFaceButton || !open.GetCurrentHeadScene()) return;
  const int head = HeadOfFace(_currentFaceButton->genericIndex);
  SetCurrentChar(head);
  // The buffer outlives a paste, so one copy can go to several faces in turn.
  _controlTrackPasteBuffer = open.GetCurrentHeadScene()->GetChar(head).GetAnimCopyTrack();
  HideFaceTools();
  CloseFaceTools();
}

void StudioFaces::PasteAnim() {
  OpenScene& open = Facet<OpenScene>();
  if (!_controlTrackPasteBuffer || _controlTrackPasteBuffer->empty()) return;
  if (!_currentFaceButton || !open.GetCurrentHeadScene()) return;
  HeadScene& scene = *open.GetCurrentHeadScene();
  // A lone head takes the copy's length; among others it is fitted to theirs.
  if (scene.GetCharCount() <= 1) {
    // Samples over frequency give the length: 90 samples at 30 a second make a loop of 3 seconds.
    const auto samples = _controlTrackPasteBuffer->front().animTrack.size();
    Facet<PoseScreen>().ResizeSceneLoopLength(samples / scene.GetLoopFrequency());
  }
  const int headIndex = HeadOfFace(_currentFaceButton->genericIndex);
  SetCurrentChar(headIndex);
  Character& head = scene.GetChar(headIndex);
  // Read after the possible resize above, so that the tracks are made for the new length.
  const int samples = open.Clock().GetLoopSampleCount();
  // Existing tracks are kept if their length fits the loop, judged by the first one; otherwise new
  // ones are made before the copy is written into them.
  if (head.GetControlTracks().empty() ||
      std::ssize(head.GetControlTracks().front().animTrack) != samples) {
    head.CreateAnimControlTracks(samples, false);
  }
  Character::CopyAnimDataToNewTracks(*_controlTrackPasteBuffer, head.GetControlTracks());
  open.MarkUnsaved();
  HideFaceTools();
  scene.SetModified();
  CloseFaceTools();
}

void StudioFaces::DeleteHead() {
  OpenScene& open = Facet<OpenScene>();
  if (_currentFaceButton && open.GetCurrentHeadScene()) {
    const int face = _currentFaceButton->genericIndex;
    if (face >= 0 && face < open.GetCurrentHeadScene()->GetDetectedFaceCount()) {
      open.GetCurrentHeadScene()->DestroyDetectedFace(face);
      open.SelectChar(nullptr);
      _currentCharPos = -1;
    }
  }
  // Cleared even when nothing was deleted, as the button is about to be destroyed.
  _currentFaceButton = nullptr;
  CloseFaceTools();
  // Buttons carry the face index they were made with, so after a removal the whole set is made
  // anew.
  DestroyFaceButtons();
  FindHeads();
}

void StudioFaces::Wireframe() {
  OpenScene& open = Facet<OpenScene>();
  open.SetTimelineContinue();
  HeadScene* scene = open.GetCurrentHeadScene();
  if (!scene) return;
  scene->SetWireframe(!scene->GetWireframe());
  TutorialControl& tips = Facet<TutorialControl>();
  // The first time, the menu stays open, so that its tip can point at the entry just pressed.
  if (tips.CheckForTutorialCompletion("wireframe", 0)) {
    Facet<SceneReports>().CloseDocumentSettings();
  }
  Facet<SceneReports>().ShowWireframeState(scene->GetWireframe());
  // Comes after the completion test above, which has to see whether the tip was already done
  // before this press.
  tips.RunTutorialOnce("wireframe");
}

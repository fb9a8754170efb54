/*
 * Lets the user add a face by moving the photo under a fixed outline. CreateHead pauses the
 * timeline and draws the outline from the head asset's landmark mesh; PlaceHeadFromTemplate then
 * searches the photo around it and, on a miss, turns the outline itself into landmarks.
 * TemplateToScreen draws what TemplateToWorld places, so both take the same TemplateMapping, and a
 * change to one formula needs its match in the other. The camera is read on applying, through
 * CurrentView, and each way out of PlaceHeadFromTemplate passes through LeaveTemplate, which ends
 * the pause.
 */
#include "studio/head_placement.h"

#include <algorithm>
#include <cmath>

#include "app/controller/button_dispatch.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "app/controller/screen_frame.h"
#include "app/kit/notices.h"
#include "app/kit/widgets.h"
#include "core/lambda_delay.h"
#include "core/perf.h"
#include "head/facetrack.h"
#include "head/head_hooks.h"
#include "head/head_set.h"
#include "platform/engine/screen.h"
#include "platform/render/mesh.h"
#include "platform/ui/line.h"
#include "studio/face_registration.h"
#include "studio/studio_faces.h"
#include "studio/studio_flow.h"
#include "studio/studio_framing.h"
#include "studio/studio_undo.h"
#include "tutorials/help_videos.h"
#include "tutorials/tutorial_control.h"

namespace studio {
namespace {

/// The depth at which the template's points lie before the camera's offset, in head space.
constexpr float TemplateDepth = 5;
/// The screen's width in the template's scale.
constexpr float ScaleUnit = 1000;

}  // namespace

// Maps a centred square of the screen, as wide as its shorter side, to pixels of the photo. For a
// photo of 1000 by 2000 on a screen of 1000 by 1500, with the camera at the origin and a size of
// 0.5, c is 3000 and w is 1500. The square covers columns 166 to 833 and rows 666 to 1333 from the
// bottom. Widened, it gives left 83, right 916, top 334 and bottom 1667.
zq::FaceRect TemplateSearchRect(const PlacementView& view) {
  const float W = static_cast<float>(view.photo.x), H = static_cast<float>(view.photo.y);
  const float m = std::min(view.screen.x, view.screen.y);
  // Pixels of the screen over the photo's height, and its width. A photo less tall than the
  // screen is searched in a smaller square around the middle; the widening below still takes in
  // a face that fills the outline.
  const float screenAspect = view.screen.y / view.screen.x, photoAspect = H / W;
  // A photo of 4000 by 3000 on a screen of 1000 by 2000 has aspects 0.75 and 2, so k is 1.5 and
  // the same square spans fewer of its pixels.
  const float k = photoAspect > screenAspect ? 1 : photoAspect * screenAspect;
  const float c = k * view.screen.y / view.cameraSize;
  const float w = c * W / H;
  // The camera's offset, in the screen's pixels, twice.
  const float ax = view.cameraPos.x * c, ay = view.cameraPos.y * c;

  // The camera's x is subtracted here while its y is added in row, because the camera's half turn
  // about y makes its right the negative x of head space.
  const auto column = [&](float screenX) {
    return static_cast<int>(std::floor((screenX - ax / 2 + w / 2) / w * W));
  };
  const auto row = [&](float screenY) {
    return static_cast<int>(std::floor((screenY + ay / 2 + c / 2) / c * H));
  };
  int left = column(-m / 2), right = column(m / 2);
  int bottom = row(-m / 2), top = row(m / 2);

  // A face's box leaves out the forehead and the chin, and the finder wants some room around it.
  const int grow = (top - bottom) / 2, widen = (right - left) / 8;
  // Half the height at either end doubles it, and an eighth at either side adds a quarter to the
  // width. Rows still count from the bottom here, so top is the larger number.
  top += grow;
  bottom -= grow;
  right += widen;
  left -= widen;

  const int photoWidth = view.photo.x, photoHeight = view.photo.y;
  // Turns the rows over to count from the top. Each edge is held at one end of the photo only, so
  // a square that lies wholly off the photo comes out with right not above left, or bottom not
  // above top. The caller has to test for that before searching.
  return {.left = std::max(left, 0),
          .top = std::max(photoHeight - top, 0),
          .right = std::min(right, photoWidth),
          .bottom = std::min(photoHeight - bottom, photoHeight)};
}

// The scale works out as the pixels a centimetre takes on the screen, times the head-space size of
// a pixel. With a scale of 36, a screen of 1000 by 2000 and a camera size of 1, a centimetre takes
// 36 pixels of 0.001 each, which is 0.036 in head space.
Vec3 TemplateToWorld(Vec3 vertex, const TemplateMapping& mapping, const PlacementView& view,
                     Quat cameraRotation) {
  // Mirrored as the camera sees it; the camera's half turn about y takes it back to head space,
  // and a turn about the viewing axis, made while placing, carries the points with it.
  Vec3 q(-vertex.x + mapping.offset.x, vertex.y - mapping.offset.y, TemplateDepth);
  q = glm::mat3_cast(cameraRotation) * q;
  // The canvas camera's half height is half the screen's, one unit a pixel.
  const float mainSize = view.screen.y / 2;
  q *= mapping.scale / mainSize * view.cameraSize * (view.screen.x / view.screen.y) *
       (view.screen.y / ScaleUnit);
  // Set after the scaling, which also multiplied z, so the depth stays the same at every zoom.
  q.z = -TemplateDepth;
  return q + Vec3(view.cameraPos, 0);
}

// Gives x to the right and y up. With the default mapping on a screen 1000 pixels wide, a vertex
// at the origin of the mesh lands 3.5 * 36 = 126 pixels above the middle.
Vec2 TemplateToScreen(Vec3 vertex, const TemplateMapping& mapping, Vec2 screen) {
  const float pixels = mapping.scale * screen.x / ScaleUnit;
  return Vec2(mapping.offset.x - vertex.x, vertex.y - mapping.offset.y) * pixels;
}

}  // namespace studio

namespace {

using QV::FaceLayout;

constexpr float TemplateLineWidth = 4;

/// The lines of the outline, through landmarks of the layout; closed where the last repeats the
/// first.
const std::vector<std::vector<int>>& TemplateStrokes() {
  // Built on the first call and kept, so the reference that is returned stays valid for later
  // callers.
  static const std::vector<std::vector<int>> strokes = [] {
    std::vector<std::vector<int>> all;
    std::vector<int> head;
    for (int i = 0; i <= 16; ++i) head.push_back(i);
    // Runs downwards so that the line goes on from landmark 16 over the top and ends beside
    // landmark 0. Upwards, it would cut across the head twice.
    for (int i = FaceLayout::SkullEnd; i >= FaceLayout::SkullStart; --i) head.push_back(i);
    head.push_back(0);
    all.push_back(head);
    all.push_back({17, 18, 19, 20, 21});
    all.push_back({22, 23, 24, 25, 26});
    all.push_back({27, 28, 29, 30});
    all.push_back({31, 32, 33, 34, 35});
    all.push_back({36, 37, 38, 39, 40, 41, 36});
    all.push_back({42, 43, 44, 45, 46, 47, 42});
    all.push_back({48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 48});
    return all;
  }();
  return strokes;
}

}  // namespace

void HeadPlacement::Build() {
  BuildTemplate();
  BuildToolButton();
  ButtonDispatch& buttons = Facet<ButtonDispatch>();
  buttons.OnClick("CreateHead", [this] { CreateHead(); });
  ScreenFrame& frame = Facet<ScreenFrame>();
  // Both callbacks just hide the outline; they do not resume the timeline as LeaveTemplate does.
  frame.onHideGalleries.Add([this] { headTemplate->SetActive(false); });
  frame.onInitialUI.Add([this] { headTemplate->SetActive(false); });
}

void HeadPlacement::BuildToolButton() {
  using namespace kit;
  // The editing screen's tool bar, which StudioFlow builds first.
  engine::Object* bar =
      Facet<StudioFlow>().EditingToolBar().Owner().FindDescendant("StudioImageToolBar");
  // Without a tool bar of that name the button goes straight into the object that owns the editing
  // bar.
  if (!bar) bar = &Facet<StudioFlow>().EditingToolBar().Owner();
  Dispatched(ToolButton("CreateHead", "person_add", "addHead")).Grow().Localized().In(*bar);
}

void HeadPlacement::BuildTemplate() {
  using namespace kit;
  // On a pill of its own, to be read over any photo.
  const Node hint =
      Row("PlaceHeadHint", {Label("Text", "placeHeadHint", Theme::Body).Align(ui::Align::Center)})
          .Padding(ui::Insets::Symmetric(Theme::Gap, Theme::Tight))
          .Background(Theme::Scrim, Theme::Round)
          .CatchesTouches(false)
          .Pin(ui::Align::Bottom, {0, Theme::BarHeight + Theme::Margin});
  hint.Bind(_hint);
  // The hint is a child of the outline's object, so hiding the outline hides the hint too, and
  // DrawTemplate must leave it alone when it clears the old lines.
  Box("HeadTemplate", {hint})
      .Localized()
      .Hidden()
      .Stretch()
      .In(Facet<ScreenFrame>().Layer(ScreenLayer::Stage))
      .Bind(headTemplate);
}

// Replaces the lines with new ones for the present screen size, canvas scale and mapping. The old
// ones are gathered first and then destroyed, so that the children are not removed while the loop
// walks them. The name "Stroke" is what tells a line from the hint.
void HeadPlacement::DrawTemplate() {
  std::vector<engine::Object*> strokes;
  for (engine::Object& stroke : headTemplate->Children()) {
    if (stroke.Name() == "Stroke") strokes.push_back(&stroke);
  }
  for (engine::Object* stroke : strokes) stroke->DestroyNow();
  // Without the head asset the old lines are already gone, and the outline stays empty.
  if (!HeadSet::s_headset) return;
  const auto vertices = HeadSet::s_headset->LandmarkMesh->Vertices();
  const Vec2 screen(engine::Screen::Size());
  const float canvasScale = ScreenFrame::GetMainCanvasScale();
  for (const std::vector<int>& landmarks : TemplateStrokes()) {
    auto& line = headTemplate->CreateChild("Stroke").Add<ui::Line>();
    for (const int landmark : landmarks) {
      // TemplateToScreen gives screen pixels, while a line's points are in canvas units. The
      // landmark number is used directly as the vertex number, so the mesh has to keep its
      // vertices in the order of the layout.
      line.points.push_back(
          studio::TemplateToScreen(vertices[landmark], TemplateMappingNow(), screen) / canvasScale);
    }
    line.width = TemplateLineWidth;
    line.color = TemplateColor;
  }
}

// The hint tells how to place a head, so it stays off here; CreateHead turns it on. Hiding does
// not touch the lines, which are drawn anew at the next showing.
void HeadPlacement::ShowHeadOutline(bool show) {
  headTemplate->SetActive(show);
  _hint->SetActive(false);
  if (show) DrawTemplate();
}

// Placing

void HeadPlacement::CreateHead() {
  OpenScene& open = Facet<OpenScene>();
  ScreenFrame& frame = Facet<ScreenFrame>();
  // Paired with SetTimelineContinue in LeaveTemplate.
  open.SetTimelinePause();
  Facet<StudioFaces>().DestroyFaceButtons();
  frame.ShelvesOff();
  frame.GetCancelButton().OnScreen(ButtonMoveRate);
  frame.ShowTopBar();

  headTemplate->SetActive(true);
  _hint->SetActive(true);
  DrawTemplate();

  Facet<ScreenFrame>().SetUIState(UIStates::FindHead);
  frame.SetTitle("titleaddhead");
  frame.GetApplyButton().OnScreen(ButtonMoveRate);
  Facet<HelpVideos>().SlideHelpButtonOn();
  Facet<TutorialControl>().RunTutorialOnce("addFace");
}

void HeadPlacement::LeaveTemplate() {
  headTemplate->SetActive(false);
  // The placing paused the loop, and either way out of it lets the heads move again.
  Facet<OpenScene>().SetTimelineContinue();
}

// Reads the scene and its camera without testing them, so a caller must first know that both
// exist, as PlaceHeadFromTemplate does.
studio::PlacementView HeadPlacement::CurrentView() const {
  const HeadScene& scene = *Facet<OpenScene>().GetCurrentHeadScene();
  const render::Camera& camera = *scene.GetSceneCamera();
  return {.photo = IVec2(scene.GetTextureSize()),
          .screen = Vec2(engine::Screen::Size()),
          .cameraPos = Vec2(camera.Owner().Position()),
          .cameraSize = camera.orthographicSize};
}

void HeadPlacement::LogTemplateMapping(const studio::PlacementView& view) const {
  Log::Info("outputting new points");
  Log::Info("LANDMARK DATA: headTemplateScale{}", headTemplateScale);
  Log::Info("LANDMARK DATA: mainCamOrthoSize{}",
            Facet<ScreenFrame>().GetMainCamera().orthographicSize);
  Log::Info("LANDMARK DATA: headCamOrthoSize{}", view.cameraSize);
  Log::Info("LANDMARK DATA: cameraAspect{}", view.screen.x / view.screen.y);
  Log::Info("LANDMARK DATA: CanvasScale{}", ScreenFrame::GetMainCanvasScale());
}

// Sends each vertex through TemplateToWorld and on to the scene's landmark coordinates, so the
// result needs no Normalize, unlike what the finder returns. It needs a current scene, its camera,
// and a landmark mesh with at least 153 vertices.
std::array<Vec2, 153> HeadPlacement::TemplateLandmarks() const {
  const HeadScene& scene = *Facet<OpenScene>().GetCurrentHeadScene();
  const studio::PlacementView view = CurrentView();
  const Quat turn = scene.GetSceneCamera()->Owner().Rotation();
  const auto vertices = HeadSet::s_headset->LandmarkMesh->Vertices();
  std::array<Vec2, 153> landmarks{};
  for (std::size_t i = 0; i < landmarks.size(); ++i) {
    const Vec3 world = studio::TemplateToWorld(vertices[i], TemplateMappingNow(), view, turn);
    landmarks[i] = scene.WorldToLandmark(Vec2(world));
  }
  // Runs last, as it works on the whole array in landmark coordinates.
  FaceLayout::GenerateProceduralLandmarks(landmarks, 0, true);
  return landmarks;
}

void HeadPlacement::PlaceHeadFromTemplate() {
  OpenScene& open = Facet<OpenScene>();
  ScreenDialogs& dialogs = Facet<ScreenDialogs>();
  HeadScene* scene = open.GetCurrentHeadScene();
  // The scene may be gone by the time this step runs. The wait dialog is cleared and the outline
  // left here as well, or the user would be stuck behind them.
  if (!scene || !scene->GetSceneCamera() || !scene->GetImageTexture() || !HeadSet::s_headset) {
    dialogs.GetWaitDialog().ClearWaitDialog();
    return LeaveTemplate();
  }
  Log::Info("printing stasm points");
  const auto corners = ui::RectTransform::Of(*headTemplate).WorldCorners();
  for (std::size_t i = 0; i < corners.size(); ++i) {
    Log::Info("Corner {}: {}", i,
              fmt::format("({}, {}, {})", corners[i].x, corners[i].y, corners[i].z));
  }
  const studio::PlacementView view = CurrentView();
  const zq::FaceRect rect = studio::TemplateSearchRect(view);
  Log::Info("Left, Right, Bottom, Top: {}, {}, {}, {}", rect.left, rect.right, rect.bottom,
            rect.top);

  std::array<Vec2, 153> landmarks{};
  // Loaded for the one search; a device short of memory lets go of it again.
  const HeadHooks& hooks = HeadHooks::Current();
  // The tests run from left to right: if the model does not load, or the rectangle is empty, the
  // finder is not called and the outline is used instead.
  const bool found = hooks.loadFaceModel() && rect.right > rect.left && rect.bottom > rect.top &&
                     QV::Facetrack::DlibFindFaceRect(
                         QV::Facetrack::Upright(scene->GetImageTexture()->Pixels()), rect,
                         {QV::Facetrack::DlibMinRez, Perf::GetDlibMaxRez()}, false, landmarks);
  // Called whatever the outcome, even when the load failed.
  hooks.unloadFaceModel();

  if (found) {
    Log::Info("Found Face");
    // The finder answers in pixels, and the scene takes landmarks relative to the photo's size, so
    // this comes before AddDetectedFace. The new face is the last in the list, hence the count
    // less one.
    QV::Facetrack::Normalize(landmarks, view.photo);
    scene->AddDetectedFace(landmarks);
    scene->CreateNewCharacterFromBackgroundFace(scene->GetDetectedFaceCount() - 1);
    LeaveTemplate();
    Facet<StudioFlow>().EditImage();
    open.Clock().previewing = true;
  } else {
    // Must come before ZoomStudioImage below, which moves the camera that the outline's landmarks
    // are worked out from.
    scene->AddDetectedFace(TemplateLandmarks());
    LogTemplateMapping(view);
    LeaveTemplate();
    const int face = scene->GetDetectedFaceCount() - 1;
    // A face that already has a character keeps it; creating one regardless would give it a
    // second.
    if (scene->GetDetectedFace(face).charPos == HeadScene::NoCharacter) {
      scene->CreateNewCharacterFromBackgroundFace(face);
    }
    Facet<StudioFaces>().SetCurrentChar(scene->GetDetectedFace(face).charPos);
    const HeadScene::DetectedFace& placed = scene->GetDetectedFace(face);
    const Vec2 middle = (placed.minPos + placed.maxPos) / 2.0f;
    // Frames the new face by the middle and the height of its bounds. The x is negated to go from
    // landmark to head space, and the camera keeps its depth.
    Facet<StudioFraming>().ZoomStudioImage(
        {-middle.x, middle.y, scene->GetSceneCamera()->Owner().Position().z},
        placed.maxPos.y - placed.minPos.y);
    // Saved once the face and its character exist and before registration opens, so the saved
    // state holds the points as the outline placed them.
    scene->SaveUndo(StudioUndo::ToolSlot);
    Facet<FaceRegistration>().GoRegistration(false);
  }
  Facet<StudioFlow>().SetSceneDirty();
  Facet<StudioFraming>().UpdateBlinds();
  dialogs.GetWaitDialog().ClearWaitDialog();
}

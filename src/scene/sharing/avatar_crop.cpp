/*
 * Lets the user frame an avatar in a square window and exports what the square shows. Starting
 * sets the export and share modes, clears the editor's tools away and lays four blinds around the
 * window. Applying narrows the scene's cameras to the window's share of the screen and hands over
 * to the exporter; cancelling resets the exporter instead. The blinds and the camera view both
 * derive from the same window side, so they agree on what is framed.
 */
#include "scene/sharing/avatar_crop.h"

#include "app/controller/button_dispatch.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_frame.h"
#include "app/kit/shelf.h"
#include "app/kit/widgets.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "scene/model/head_scene.h"
#include "scene/sharing/exporting.h"
#include "scene/sharing/sharing.h"
#include "studio/studio_faces.h"

namespace {

/// Far past any screen: a blind covers everything beyond its inner edge.
constexpr float BlindLength = 8000;

}  // namespace

void AvatarCrop::Build() {
  using namespace kit;
  // The size is a placeholder; SetCropBlinds gives each blind its real one before showing it.
  const auto blind = [](const char* name) { return Shape(name, Color(0, 0, 0, 1)).Size(1); };
  Box("CropBlinds", {blind("TopBlind").Bind(topBlind), blind("BottomBlind").Bind(bottomBlind),
                     blind("LeftBlind").Bind(leftBlind), blind("RightBlind").Bind(rightBlind)})
      .Stretch()
      .In(Facet<ScreenFrame>().Layer(ScreenLayer::Stage));
  HideCropBlinds();

  ButtonDispatch& buttons = Facet<ButtonDispatch>();
  buttons.OnClick("ExportAvatar", [this] { ExportAvatar(); });
  buttons.OnClickIn(UIStates::AvatarCropping, "ApplyButton", [this] { ApplyAvatarCrop(); });
  buttons.OnClickIn(UIStates::AvatarCropping, "CancelButton", [this] { CancelAvatarCrop(); });
  buttons.OnClickIn(UIStates::AvatarCropping, "CloseAvatar", [this] { CancelAvatarCrop(); });
}

void AvatarCrop::ExportAvatar() {
  Exporting& exporting = Facet<Exporting>();
  exporting.SetExportMode(ExportMode::gif);
  exporting.SetShareMode(ShareMode::avatar);
  Facet<Sharing>().CloseExportDialog(false, false);
  StartAvatarCrop();
}

void AvatarCrop::StartAvatarCrop() {
  Facet<ScreenFrame>().SetUIState(UIStates::AvatarCropping);
  // The crop only frames the picture: the faces' rings and tools belong to the editor, which
  // makes them again on the way back.
  Facet<StudioFaces>().HideFaceTools();
  Facet<StudioFaces>().DestroyFaceButtons();
  SetCropBlinds();
  ScreenFrame& frame = Facet<ScreenFrame>();
  frame.HideAllTitlesAndGalleries();
  frame.ShelvesOff();
  frame.GetApplyButton().OnScreen(ButtonMoveRate);
  frame.GetCancelButton().OnScreen(ButtonMoveRate);
  frame.ShowTopBar();
  frame.SetTitle("positioncrop");
}

void AvatarCrop::ApplyAvatarCrop() {
  HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  // Without a scene there is nothing to frame, so this ends as a cancel does and the modes are
  // reset.
  if (!scene) return CancelAvatarCrop();
  // The square shows this share of the screen's height; the cameras take that view.
  const render::Camera& camera = *scene->GetSceneCamera();
  // On a canvas of 1000 by 2000 the window is 500 high, a share of 0.25, so the cameras'
  // orthographic size shrinks to a quarter. The centre stays, as the window is in the middle.
  const float share = WindowSide() / Facet<ScreenFrame>().GetCanvasWidthHeight().y;
  const Vec3 position = camera.Owner().Position();
  // The override outlasts this call, as rendering goes on over later frames; ResetExportVals
  // clears it.
  scene->OverrideCamera(Vec2(position), camera.orthographicSize * share);
  HideCropBlinds();
  Facet<ScreenFrame>().ShelvesOff();
  Facet<ScreenFrame>().SetUIState(UIStates::PresentHeads);
  Facet<Exporting>().Export();
}

void AvatarCrop::CancelAvatarCrop() {
  HideCropBlinds();
  Facet<ScreenFrame>().ShelvesOff();
  // The screen state is still AvatarCropping here, and by that the reset knows to return to the
  // scene.
  Facet<Exporting>().ResetExportVals();
}

void AvatarCrop::SetCropBlinds() {
  // Dark blinds over a light photo, and light ones over a dark one.
  const HeadScene* scene = Facet<OpenScene>().GetCurrentHeadScene();
  // Without a scene the blinds are light.
  const float grey = scene && scene->GetImageLum() > 0.5f ? 0.1f : 0.9f;
  const float half = WindowSide() / 2;
  struct Edge {
    engine::Ref<ui::Image>& blind;
    Vec2 pivot, position, size;
  };
  // Each pivot is the middle of the blind's inner edge, so the position places that edge and the
  // length runs outwards. With a half of 250 the top blind starts 250 above the centre. The side
  // blinds are only as high as the window, since the other two cover the rest.
  const Edge edges[] = {
      {topBlind, {0.5f, 0}, {0, half}, {BlindLength, BlindLength}},
      {bottomBlind, {0.5f, 1}, {0, -half}, {BlindLength, BlindLength}},
      {leftBlind, {1, 0.5f}, {-half, 0}, {BlindLength, 2 * half}},
      {rightBlind, {0, 0.5f}, {half, 0}, {BlindLength, 2 * half}},
  };
  for (const Edge& edge : edges) {
    edge.blind->color = Color(Vec3(grey), 1);
    auto& rect = ui::RectTransform::Of(edge.blind->Owner());
    rect.SetPivot(edge.pivot);
    rect.SetSize(edge.size);
    rect.SetAnchoredPosition(edge.position);
    edge.blind->Owner().SetActive(true);
  }
}

void AvatarCrop::HideCropBlinds() {
  for (auto* blind : {&topBlind, &bottomBlind, &leftBlind, &rightBlind}) {
    (*blind)->Owner().SetActive(false);
  }
}

float AvatarCrop::WindowSide() {
  const Vec2 canvas = ScreenFacet::Current()->Facet<ScreenFrame>().GetCanvasWidthHeight();
  // Half the shorter side of the canvas, so the square fits in either orientation.
  return std::min(canvas.x, canvas.y) / 2;
}

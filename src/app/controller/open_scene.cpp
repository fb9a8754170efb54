/*
 * Builds the loop clock with the playback that it drives, and moves the heads in each frame while
 * the clock previews or is dragged. Build makes both before any head set is known; Initialize
 * finds that set later and hands it over. Opening a scene notes its camera framing and photo
 * shape, and drops a pending pause. A pause saves the clock's two flags, and a continue puts them
 * back.
 */
#include "app/controller/open_scene.h"

#include "app/controller/frame_loop.h"
#include "app/controller/gallery_status.h"
#include "app/controller/screen_frame.h"
#include "core/hooks.h"
#include "core/report.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

void OpenScene::Build() {
  // ScreenFrame must be built earlier: its Layer looks the sheet up with at(), which throws while
  // the map is empty.
  ScreenFrame& frame = Facet<ScreenFrame>();
  const kit::Node clock = kit::Box("LoopTimer").With<Script_LoopProgressionBar>().Bind(loopTimer);
  const kit::Node panel = kit::Box("LoopTimerPanel", {clock}).Hidden().Bind(loopTimerPanel);
  panel.Height(Theme::BarHeight).Dock(ui::Align::Bottom).In(frame.Layer(ScreenLayer::Bars));
  // Lifts the panel by its own height, so a strip as high as a bar stays free beneath it.
  panel.Transform().SetAnchoredPosition({0, Theme::BarHeight});
  loopTimer->previewing = true;
  frame.onShelvesOff.Add(
      [this] { loopTimer->SetTimerMode(Script_LoopProgressionBar::timeMode::hidden); });

  _characterPlayback = Owner().Add<Script_CharacterPlayback>(*loopTimer);
  _characterPlayback->host.idles = [this] { return IsSwitchOn(Switch::idles); };
  _characterPlayback->host.isInPerformance = [this] {
    return GetUIState() == UIStates::Performance;
  };
  Facet<FrameLoop>().EachFrame(
      FrameStep::Playback, {UIStates::PresentHeads, UIStates::EditText, UIStates::AvatarCropping},
      [this] { PlayHeads(); });

  QV::Hooks::Current().useHighRes = UseHighRes;
}

void OpenScene::Initialize() {
  headSetObject = engine::FindFirst<HeadSet>();
  if (!headSetObject) return QV::Report::Error("head set null during IM init");
  _characterPlayback->SetHeadSet(*headSetObject);
}

void OpenScene::PlayHeads() {
  // Only PresentHeads waits for the gallery's result. Dragging the clock plays the heads even
  // during that wait.
  const bool isLoading =
      GetUIState() == UIStates::PresentHeads && !Facet<GalleryStatus>().GotResult();
  if ((loopTimer->previewing && !isLoading) || loopTimer->isDragging) {
    _characterPlayback->UpdateCharacterPlayback(
        {.timeDelta = engine::Time::Delta(), .includeTicks = true});
  }
}

void OpenScene::CloseHeadScene() {
  if (_headSceneInstance) _headSceneInstance->Owner().Destroy();
  _headSceneInstance = nullptr;
}

void OpenScene::SetHeadSceneInstance(HeadScene& scene) {
  _headSceneInstance = scene;
  // A pause kept the clock of the scene that was open. The new one starts its own, and a continue
  // must not stop it again: a photo added from the home screen would stand still.
  _beforePause.reset();
  InitializeHeadSceneInstance();
}

void OpenScene::InitializeHeadSceneInstance() {
  if (!_headSceneInstance) return;
  // Without a camera, the framing noted for the previous scene stays.
  if (const auto camera = _headSceneInstance->GetSceneCamera()) {
    _headSceneCameraRotation = camera->Owner().Rotation();
    _cameraInitialPos = camera->Owner().Position();
    _cameraInitialOrthoSize = camera->orthographicSize;
  }
  // A photo 1000 wide and 1500 high gives 1.5, which GetCurrentImageAspect turns into about 0.67.
  // A width of 0 counts as square.
  const Vec2 size = _headSceneInstance->GetTextureSize();
  _currentImageAspect = size.x > 0 ? size.y / size.x : 1;
}

void OpenScene::SetTimelinePause() {
  // A second pause would save two flags that are already false, and the continue would then leave
  // the clock stopped.
  if (_beforePause) return;
  _beforePause = {std::exchange(loopTimer->previewing, false),
                  std::exchange(loopTimer->recording, false)};
}

void OpenScene::SetTimelineContinue() {
  if (!_beforePause) return;
  loopTimer->previewing = _beforePause->previewing;
  loopTimer->recording = _beforePause->recording;
  _beforePause.reset();
}

bool OpenScene::UseHighRes() {
  const auto* scene = FindScreen<OpenScene>();
  return scene && scene->IsSwitchOn(Switch::hires);
}

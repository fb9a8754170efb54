/*
 * Helpers for diagnosis that mostly read other features and change little themselves. The error
 * report joins the UI state with the last button, the last gallery scene and the open scene.
 * Screenshots are put off to the end of the frame, and the numbered ones advance their index only
 * after their toast. The test loop keeps its own timer and position between calls and clicks real
 * buttons through ButtonDispatch.
 */
#include "app/controller/debug_tools.h"

#include "app/controller/button_dispatch.h"
#include "app/controller/gallery_status.h"
#include "app/controller/open_scene.h"
#include "app/controller/screen_dialogs.h"
#include "core/lambda_delay.h"
#include "core/localizer.h"
#include "core/report.h"
#include "core/storage.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/host/profile.h"
#include "platform/media/picture_codec.h"

namespace {

constexpr int LanguageCount = 7;
constexpr float SlowMotionScale = 0.15f;

// Each line has a fallback where the scene, the head or its tracks are absent, so a report can be
// made at any moment. The animation length is the number of entries in the first control track,
// not a time.
std::string DescribeScene(const OpenScene& open) {
  const HeadScene* scene = open.GetCurrentHeadScene();
  const Character* head = open.GetCurrentChar();
  return fmt::format(
      "{}\n{}\n{}",
      scene ? fmt::format("Character Count: {}", scene->GetCharCount()) : "No head scene instance",
      fmt::format("Scene Time Length: {}", open.Clock().loopLength),
      head && !head->GetControlTracks().empty()
          ? fmt::format("Current Character Animation Length: {}",
                        head->GetControlTracks()[0].animTrack.size())
          : "No character, control track, or anim track");
}

// The pixels are read at the end of the frame, after this call has returned, which is why the
// closure owns the path.
void SaveScreen(Path file) {
  QV::LambdaDelay::EndOfFrame(
      [file = std::move(file)] { media::SavePng(render::ScreenTexture()->ReadPixels(), file); });
}

}  // namespace

void DebugTools::DoDebugReport(const std::string& message) const {
  const engine::Ref<ButtonHandler>& button = Facet<ButtonDispatch>().GetLastButtonPressed();
  const std::optional<std::string>& sceneId = Facet<GalleryStatus>().GetLastPressedSceneId();
  QV::Report::Error(
      fmt::format("{}\n"
                  "***** Error details **************************\n"
                  "UIState: {}\n{}\n{}\n{}\n"
                  "*******************************",
                  message, QV::EnumName(GetUIState()),
                  button ? "Last Button: " + button->Name() : "No previous button press recorded",
                  sceneId ? "Last Scene: " + *sceneId : "no previous gallery button pressed",
                  DescribeScene(Facet<OpenScene>())),
      "DebugReport");
}

// Texts

void DebugTools::FindUnlocalizedTexts() {
  std::string found;
  for (const ui::Text* text : engine::FindAll<ui::Text>(engine::Among::All)) {
    // Only a Localize on the same object counts; one on a parent does not take the text off the
    // list.
    if (text->Owner().Get<Localize>()) continue;
    found += fmt::format("::::{} Text Field: {}\n", GetObjectPath(text->Owner()), text->text);
  }
  Log::Info("{}", found);
}

void DebugTools::PerformChildLocalization(const engine::Object& object) {
  for (Localize* label : object.GetAllInChildren<Localize>()) label->UseLocalizer();
}

void DebugTools::IncrementLocalize() {
  // The index starts at 0, so the first call chooses language 1, and after 6 it wraps round to 0.
  _currentLocalizeIndex = (_currentLocalizeIndex + 1) % LanguageCount;
  Localizer::SetLanguageByIndex(_currentLocalizeIndex);
}

// Pictures

void DebugTools::TakeScreenShot() {
  SaveScreen(QV::Storage::GetFilePath(QV::Storage::Folder::Debug, "Screenshot.png"));
}

void DebugTools::TakeLocalizationScreenShot() {
  constexpr float SecondsUntilToast = 0.5f;  // It must not get into the picture.

  const Path folder = host::CurrentSettings().Text(
      "debug.screenshots", QV::Storage::GetFolderPath(QV::Storage::Folder::Debug).string());
  const std::string name = fmt::format("{}.png", _localizationIndex);
  // An existing picture is kept and the index stays where it is, so the same message returns until
  // that file is moved away.
  if (std::filesystem::exists(folder / name)) {
    return Facet<ScreenDialogs>().GetQuickMessage().SetMessage("Screenshot File Exists", 1, true);
  }

  SaveScreen(folder / name);
  // The object may be gone when the delay ends, hence the check of the reference. The index rises
  // only then, so a call made within that half second still uses the old number.
  QV::LambdaDelay::Seconds(SecondsUntilToast, [self = engine::Ref(this), name] {
    if (!self) return;
    self->Facet<ScreenDialogs>().GetQuickMessage().SetMessage("Screenshot: " + name, 4, true);
    ++self->_localizationIndex;
  });
}

// Time

void DebugTools::ToggleSlowMotion() {
  // Any scale other than exactly 1 goes back to 1.
  engine::Time::SetScale(engine::Time::Scale() == 1 ? SlowMotionScale : 1);
}

void DebugTools::ExecuteTestLoop() {
  constexpr std::string_view Clicks[] = {"GalleryButton0", "OpenMashupBar", "Mashup",
                                         "GalleryButton0", "Mashup"};
  // The first three clicks run once. After the fifth, one interval passes without a click while
  // the position returns to 3, and from then on GalleryButton0, Mashup and that pause repeat.
  constexpr std::size_t RepeatFrom = 3;

  _testLoopTimer += engine::Time::Delta();
  if (_testLoopTimer <= clickInterval) return;
  _testLoopTimer = 0;

  if (_testClickEvent == std::size(Clicks)) {
    _testClickEvent = RepeatFrom;
  } else if (engine::Object* button = engine::Object::Find(Clicks[_testClickEvent++])) {
    ButtonDispatch::SimulateClick(button->Require<ButtonHandler>());
  }
}

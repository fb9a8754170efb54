/*
 * Puts caption boxes over a HeadStage and answers, as their CaptionHost, what they ask about
 * scale, time and the text track. AddCaption instantiates a box under the canvas and hands it this
 * object as its host. The Show, Update and Deselect overrides then pass a call on to each box that
 * still exists. Edits and selections are merely counted, so that the user of the class can read
 * them afterwards.
 */
#pragma once

#include "platform/engine/screen.h"
#include "platform/ui/canvas.h"
#include "scene/model/captions/text_box_mover.h"
#include "tools/head-sheet/head_stage.h"

/// A stage with captions over it: the least that the app's studio does for them. Whoever uses it
/// links `head_sheet` and `scene_model_captions`.
class CaptionStudio : public HeadStage, public CaptionHost {
 public:
  static constexpr float TrackUnitsPerSecond = 100;

  // The canvas is held by reference, so its object has to be destroyed by hand. This body runs
  // before ~HeadStage, so the captions go while the scene is still there.
  ~CaptionStudio() override { _canvas.Owner().DestroyNow(); }

  Script_TextBoxMover& AddCaption(std::string_view caption, Vec2 position, Vec2 size) {
    engine::Object& instance =
        engine::Instantiate(Script_TextBoxMover::Template(), &_canvas.Owner());
    // The root of the instance is kept for destruction and the mover inside it for calls, as the
    // mover may sit on a child.
    _instances.emplace_back(&instance);
    auto& box = *instance.GetInChildren<Script_TextBoxMover>();
    box.Initialize(*this);
    box.SetText(caption);
    box.SetPosition(position);
    box.SetSize(size);
    box.SetScale(Vec2(Script_TextBoxResizer::globalTextScale));
    return *_boxes.emplace_back(box);
  }

  /// Takes every caption away at once.
  void ClearCaptions() {
    // A caption may already be gone, so each reference is tested first. Both lists are emptied
    // together, since they describe the same captions.
    for (const auto& instance : _instances) {
      if (instance) instance->DestroyNow();
    }
    _instances.clear();
    _boxes.clear();
  }

  bool editingText = true;
  // Goes up with each SetSceneDirty and is never reset here; compare it before and after an
  // action.
  int edits = 0;
  int selections = 0;

  void ShowTextForRendering(bool) override { ForEachBox(&Script_TextBoxMover::PrepForExport); }
  void ShowTextForUI() override { ForEachBox(&Script_TextBoxMover::PrepForUI); }
  void Update3DTextForRendering() override {
    ForEachBox(&Script_TextBoxMover::UpdateGeomTextFromUI);
  }
  void UpdateText() override {
    ForEachBox([&](Script_TextBoxMover& box) {
      // Both ends count: a caption with times 1 to 3 is shown at exactly 1 and exactly 3.
      const float now = GetAnimCurrentTime();
      now >= box.GetTimes().x&& now <= box.GetTimes().y ? box.Show() : box.Hide();
    });
  }

  Vec3 ConvertPoint_HeadToUISpace(Vec3 point) const override { return point / PixelSize(); }
  Vec3 ConvertPoint_UIToHeadSpace(Vec3 point) const override { return point * PixelSize(); }
  float GetOrthographicRatio() const override {
    return 1 / Scene().GetSceneCamera()->orthographicSize;
  }

  bool IsEditingText() const override { return editingText; }
  bool IsTutorialShowing() const override { return false; }
  void SetTextDetente(Script_TextBoxMover&) override { ++selections; }
  void DeselectText() override { ForEachBox(&Script_TextBoxMover::Deselect); }
  void ShowDeleteTextButton(bool) override {}
  void SetSceneDirty() override { ++edits; }
  void ReCenterStudioImage(bool) override {}

  engine::Object& TextTrack() const override { return _canvas.Owner(); }
  float TextDetenteHeight() const override { return 20; }
  float LoopLength() const override { return GetAnimLength(); }
  // At 100 units a second, 2.5 seconds lie at x = 250; ConvertXPositionToTime is the exact
  // inverse.
  float ConvertTimeToXPosition(float seconds) const override {
    return seconds * TrackUnitsPerSecond;
  }
  float ConvertXPositionToTime(float x) const override { return x / TrackUnitsPerSecond; }

 private:
  // Head-space units per UI pixel. With an orthographicSize of 5 and a screen 1000 high, the ratio
  // is 0.2 and the result 2 / (0.2 * 1000) = 0.01. The minus sign mirrors x between the two
  // spaces.
  Vec3 PixelSize() const {
    return Vec3(-2, 2, 2) / (GetOrthographicRatio() * engine::Screen::Height());
  }

  // `visit` must not add or clear captions, as that would change the list under the loop.
  void ForEachBox(const std::function<void(Script_TextBoxMover&)>& visit) {
    for (const auto& box : _boxes) {
      if (box) visit(*box);
    }
  }

  ui::Canvas& _canvas = ui::Canvas::Create("Canvas", &ui::CreateCamera("Camera"));
  std::vector<engine::Ref<engine::Object>> _instances;
  std::vector<engine::Ref<Script_TextBoxMover>> _boxes;
};

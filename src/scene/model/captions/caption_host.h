#pragma once

#include "platform/engine/object.h"

class Script_TextBoxMover;

/// What a caption's box needs from the studio around it, which must outlive the box.
///
/// UI space is the screen's pixels, from its centre. Head space is the scene's world.
class CaptionHost {
 public:
  virtual ~CaptionHost() = default;

  virtual Vec3 ConvertPoint_HeadToUISpace(Vec3 point) const = 0;
  virtual Vec3 ConvertPoint_UIToHeadSpace(Vec3 point) const = 0;
  /// 1 over the scene camera's size.
  virtual float GetOrthographicRatio() const = 0;

  /// Only then can a box be selected.
  virtual bool IsEditingText() const = 0;
  virtual bool IsTutorialShowing() const = 0;
  /// The box has become the selected one.
  virtual void SetTextDetente(Script_TextBoxMover& box) = 0;
  /// Deselects every box.
  virtual void DeselectText() = 0;
  virtual void ShowDeleteTextButton(bool shown) = 0;
  virtual void SetSceneDirty() = 0;
  virtual void ReCenterStudioImage(bool adjustForKeyboard) = 0;

  // The timeline's track, on which a bar shows when each caption appears. Lengths are canvas units.

  virtual engine::Object& TextTrack() const = 0;
  virtual float TextDetenteHeight() const = 0;
  /// In seconds.
  virtual float LoopLength() const = 0;
  virtual float ConvertTimeToXPosition(float seconds) const = 0;
  virtual float ConvertXPositionToTime(float x) const = 0;
};

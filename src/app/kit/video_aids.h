// Helpers of the screens that play a clip.
#pragma once

#include <utility>
#include <vector>

#include "platform/media/playback/video_player.h"
#include "platform/ui/animation.h"
#include "platform/ui/text.h"

/// Plays an animation as soon as the clip does, or after a second without it.
class WaitForVideoPlayer : public engine::Component {
 public:
  engine::Ref<media::VideoPlayer> vp;
  engine::Ref<ui::Animation> startAnim;

 protected:
  void Update() override;

 private:
  bool _hasStarted = false;
  float _timeSinceStart = 0;
};

/// Lets an event of one animation, or a button, start another animation.
class ShowSubButtonsEvent : public engine::Component {
 public:
  engine::Ref<ui::Animation> targetAnim;

  void StartSubButtons() { targetAnim->Play(); }
};

/// Makes its object the largest 9:16 frame that the canvas holds, and scales the texts in it.
class sizeVidElement : public ui::Element {
 public:
  /// The width of the frame for which its texts' sizes are given.
  static constexpr float AuthoredWidth = 542;

  engine::Ref<media::VideoPlayer> vp;
  /// A caption, if any. It is white with a shadow, but black over the bright frames of the clip.
  engine::Ref<ui::Text> customControlText;
  std::vector<std::pair<int, int>> brightFrames{{0, 63}, {407, 518}};  ///< First and last.

 protected:
  void Start() override;
  void Update() override;

 private:
  std::optional<ui::Text::Shadow> _textShadow;
};

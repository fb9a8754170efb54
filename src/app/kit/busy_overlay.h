#pragma once

#include "app/kit/node.h"
#include "platform/ui/image.h"

/// Stops every touch while a request or slow work runs, and dims the screen behind an hourglass.
/// It has no time limit: each Timeout needs a Timein.
class timeoutNew : public engine::Component {
 public:
  /// Hidden. It covers its parent.
  static kit::Node Build();

  float timeScale = 4;   ///< Full fades a second.
  float scaleTweak = 1;  ///< Of the hourglass.

  /// Stops touches at once, and begins to show after `delay` seconds. With `instant` the fade
  /// starts from a veil, which is `black` or else white.
  void Timeout(float delay, bool instant = false, bool black = false);
  /// Lets touches through at once, and fades out.
  void Timein();

  /// Also while it waits to show, and while it fades out.
  bool IsUp() const { return Owner().IsActiveSelf(); }

 protected:
  void Update() override;

 private:
  engine::Ref<ui::Image> _background;
  engine::Ref<ui::Group> _hourglassGraphic;

  bool _isOn = false;
  float _timeDisplayed = 0;  // Negative during the delay.
  float _scaleTime = 0;      // How far it has faded in, 0 to 1.
  Color _backgroundCurrentColor;
};

// Flashes, fades and idle movements. Each runs by itself on the object that it is added to.
#pragma once

#include <functional>

#include "app/kit/theme.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

/// Flashes its object's image, and is hidden in between.
class ScreenFlash : public engine::Component {
 public:
  Color target = Theme::Clear;

  /// Fades from `color` to `target` in `time` seconds, ever faster.
  void Flash(Color color, float time);

 protected:
  void Wake() override;
  void Update() override;

 private:
  float _timer = 0;
  float _time = 0;
};

/// A cover whose graphic eases towards a colour. It is clear and hidden at first.
class Script_BlackoutObject : public ui::Element {
 public:
  void SetTargetColor(Color color, float speed);
  void SetCurrentColor(Color color) { Cover().color = color; }
  ui::Graphic& Cover() const { return Owner().Require<ui::Graphic>(); }

 protected:
  void OnAttach() override;
  void FixedUpdate() override;

 private:
  Color _targetColor = Theme::Clear;
  float _fadeSpeed = 1;
};

/// Eases a text, an image or both from one colour to another.
class FlashColor : public engine::Component {
 public:
  Color startColor{1}, endColor{1};
  float speed = 1;
  engine::Ref<ui::Text> textObject;
  engine::Ref<ui::Image> imageObject;

  void Flash();

 protected:
  void Update() override;

 private:
  float _interp = 1;
};

/// Swings its object's text between two colours.
class TextColorAnimate : public engine::Component {
 public:
  Color colorA{1}, colorB{1};
  float speed = 1;  ///< Radians a second.

 protected:
  void Update() override;
};

/// Swings the alpha of its object's image about that of `baseColor`.
class flickerColor : public engine::Component {
 public:
  Color baseColor{1};
  float flickerExponent = 2;  ///< Radians a second.
  float flickerMax = 0.5f;

 protected:
  void Update() override;
};

/// Gives the outline of its object's text a random colour between two, in every frame.
class flickerOutline : public engine::Component {
 public:
  Color baseColor{0, 0, 0, 1}, targetColor{1};

 protected:
  void Update() override;
};

class Script_AnimateRotate : public engine::Component {
 public:
  explicit Script_AnimateRotate(float degreesPerSecond) : RotationSpeed(degreesPerSecond) {}

  float RotationSpeed;  ///< Anticlockwise.

 protected:
  void Update() override;
};

/// Draws the eye to the like button, until the user has liked the open scene.
class WiggleLikeButton : public engine::Component {
 public:
  enum class Scene { NotLiked, LikedByUser, OwnAndLiked };

  explicit WiggleLikeButton(std::function<Scene()> openScene) : _openScene(std::move(openScene)) {}

 protected:
  void Update() override;

 private:
  std::function<Scene()> _openScene;
};

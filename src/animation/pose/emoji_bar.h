#pragma once

#include <optional>
#include <string>
#include <vector>

#include "animation/puppets/emoji_animation.h"
#include "app/controller/screen_facet.h"
#include "platform/engine/object.h"
#include "platform/ui/events.h"
#include "platform/ui/text.h"

/// The strength over an emoji's button. It shows at once, at the size and colour it is given, and
/// once hidden it shrinks and fades to its base look, and then goes.
class Script_EmojiStrText : public engine::Component {
 public:
  Color baseColor{0.7f, 0.7f, 0.7f, 0};
  Vec3 baseSize{1};
  engine::Ref<ui::Text> textObject;

  void SetAnim(float scale, Color color);
  void Show() { _isDone = false; }
  void Hide() { _isDone = true; }

 protected:
  void Update() override;

 private:
  bool _isAnimating = false;
  bool _isDone = false;
};

/// The emoji of the pose screen: four rows of buttons that play an expression while held. A drag
/// up or down on one sets its strength, and on "clear" that of all.
class EmojiBar : public virtual ScreenFacet {
 public:
  struct EmojiData {
    std::string name;
    int sprite = 0;  ///< In the list of pictures.
  };

  /// Shows the bar, which slides aside outside the emoji set.
  void ShowEmojiBar();
  void ClearEmojiBar();
  /// Every button but "smile".
  void SetEmojiVisibleState(bool state);
  bool GetEmojiVisibleState() const { return _emojiVisible; }
  /// Of one button, in canvas units.
  float GetEmojiWidth() const { return _buttonSize; }

 protected:
  void Build();

 private:
  struct Button {
    std::string name;
    engine::Ref<engine::Object> object;
    engine::Ref<Script_EmojiStrText> label;
    std::optional<EmojiAnimation> play;
    float initialTouchY = 0;
  };

  void LoadEmojiData();
  void SetupEmojiBar();
  void Press(Button& button, const ui::PointerEvent& event);
  void Release(Button& button);
  void Click();
  void Drag(Button& button, const ui::PointerEvent& event);
  void ShowStrength(Button& button);
  void Slide();
  bool InEmojiSet() const;

  engine::Ref<engine::Object> _emojiBar;
  std::vector<std::string> _pictures;
  std::vector<Button> _buttons;  // Never resized once built, so listeners may hold an index.
  float _buttonSize = 0;
  bool _emojiVisible = true;

  std::vector<EmojiData> emojiList;
};

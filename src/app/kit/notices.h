// What tells the user something and asks nothing. Both are built hidden.
#pragma once

#include <string_view>

#include "app/kit/node.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

/// Covers its parent, and stops every touch, until it is cleared. It shows in full in its first
/// frame, since slow work often follows in the next.
class Script_WaitDialog : public engine::Component {
 public:
  static kit::Node Build();

  /// `dialog` is a localisation key.
  void SetWaitDialog(std::string_view dialog, bool showText = true);
  void ClearWaitDialog() { Owner().SetActive(false); }

  engine::Ref<ui::Text> dialogText;
};

/// The toast. It lets touches through, and fades by itself.
class Script_QuickMessage : public engine::Component {
 public:
  static kit::Node Build();

  /// Replaces the message that shows. It stays for a time that suits its length, and `addTime`
  /// seconds more. `dialog` is a localisation key, unless it is `preLocalized`.
  void SetMessage(std::string_view dialog, float addTime = 0, bool preLocalized = false);
  /// Shows it below the top bar instead of above the bottom bars, out of the way of a card in the
  /// lower half of the screen, such as a tutorial's.
  void SetRaised(bool raised);
  bool IsRaised() const { return _raised; }
  /// Where its bubble lies on the screen, in pixels, y up, when it is raised or not.
  Rect BubbleRect(bool raised) const;

  engine::Ref<ui::Text> dialogText;

 protected:
  void Update() override;

 private:
  engine::Ref<ui::Group> _fade;
  engine::Ref<ui::RectTransform> _bubble;
  float _messageTime = 0;
  float _fadeTime = 0;
  float _messageTimer = 0;
  bool _raised = false;
};

// Modal dialogs. Each is built hidden, and covers its parent while it shows:
//
//   Script_DualModalDialog::Build().Bind(_dialog).In(canvas);
//   _dialog->SetDialog("DialogStayOrDiscard", "discard", "stay", [](bool discard) { ... });
//
// Texts are localisation keys, unless `preLocalize` says that they are ready. The callback may be
// empty. It runs once, after the dialog has closed, so it may open the dialog again. The buttons
// are named "Accept", "Decline" and "Cancel".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/kit/node.h"
#include "platform/ui/animation.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

/// What a dialog of the main scene needs from it.
class DialogHost {
 public:
  virtual void SetTimelinePause() = 0;
  virtual void SetTimelineContinue() = 0;

  /// A dialog's `garnish` is an index into these.
  const std::vector<ui::Sprite>& EmojiSprites() const { return _emojiSprites; }

 protected:
  ~DialogHost() = default;

 private:
  std::vector<ui::Sprite> _emojiSprites;
};

/// What the dialogs have in common: a card with a message, over a scrim.
class ModalDialog : public engine::Component {
 public:
  static constexpr int NoGarnish = -1;

  /// `host` must outlive the dialog. One without a host pauses nothing and shows no garnish.
  void Initialize(DialogHost& host);

  bool IsShowing() const { return Owner().IsActiveSelf(); }

  engine::Ref<ui::Text> dialogText, acceptText;

 protected:
  /// The scrim and the card, with `controls` below the message.
  void Furnish(const kit::Nodes& controls);
  void Show(std::string_view dialog, std::string_view accept, int garnish, bool preLocalize);

  /// Closes the dialog, and only then hands `answer` to the pending callback.
  template <class Callback, class... Answer>
  void Reply(Callback& pending, Answer... answer) {
    Close();
    if (const Callback callback = std::exchange(pending, {})) callback(answer...);
  }

 private:
  void Close();

  DialogHost* _host = nullptr;
  engine::Ref<ui::Image> _garnishSprite;
  engine::Ref<ui::RectTransform> _layoutRect;
  engine::Ref<ui::Animation> _entrance;
};

class Script_SingleModalDialog final : public ModalDialog {
 public:
  /// `result` is always true.
  using InputCallback = std::function<void(bool result)>;

  static kit::Node Build();

  /// While the dialog shows, another request is dropped, and its callback never runs.
  void SetDialog(std::string_view dialog, std::string_view accept,
                 InputCallback fnInputFunction = {}, int garnish = NoGarnish,
                 bool preLocalize = false);
  void Confirm() { Reply(_fnInputCallback, true); }

 private:
  InputCallback _fnInputCallback;
};

class Script_DualModalDialog final : public ModalDialog {
 public:
  using InputCallback = std::function<void(bool accepted)>;

  static kit::Node Build();

  /// Replaces a request that is showing, whose callback then never runs.
  void SetDialog(std::string_view dialog, std::string_view accept, std::string_view decline,
                 InputCallback fnInputFunction, int garnish = NoGarnish, bool preLocalize = false);
  void Confirm() { CallReturn(true); }
  void Decline() { CallReturn(false); }
  /// Makes the decline the emphasised choice of the dialog that shows, for one whose accept loses
  /// something. The next SetDialog makes the accept that again.
  void PreferDecline();

  engine::Ref<ui::Text> declineText;

 private:
  void CallReturn(bool success) { Reply(_fnInputCallback, success); }

  InputCallback _fnInputCallback;
};

enum class TriModalReply { confirm, decline, cancel };

class Script_TripleModalDialog final : public ModalDialog {
 public:
  using InputCallback = std::function<void(TriModalReply)>;

  static kit::Node Build();

  /// Replaces a request that is showing, whose callback then never runs.
  void SetDialog(std::string_view dialog, std::string_view accept, std::string_view decline,
                 std::string_view cancel, InputCallback fnInputFunction, int garnish = NoGarnish,
                 bool preLocalize = false);
  void Confirm() { CallReturn(TriModalReply::confirm); }
  void Decline() { CallReturn(TriModalReply::decline); }
  void Cancel() { CallReturn(TriModalReply::cancel); }

  engine::Ref<ui::Text> declineText, cancelText;

 private:
  void CallReturn(TriModalReply reply) { Reply(_fnInputCallback, reply); }

  InputCallback _fnInputCallback;
};

/// Asks for a line of text, in a field named "Answer".
class Script_DualResponseTextField final : public ModalDialog {
 public:
  /// `text` is empty when the user declines.
  using InputCallback = std::function<void(bool accepted, const std::string& text)>;

  static kit::Node Build();

  void SetDialog(std::string_view dialog, std::string_view accept, std::string_view decline,
                 InputCallback fnInputFunction);
  void Confirm() { Reply(_fnInputCallback, true, inputField->GetText()); }
  void Decline() { Reply(_fnInputCallback, false, std::string()); }

  engine::Ref<ui::Text> declineText;
  engine::Ref<ui::InputField> inputField;

 private:
  InputCallback _fnInputCallback;
};

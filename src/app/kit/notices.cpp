/*
 * Shows passing notices: a wait cover with a spinner, and a toast that fades by itself.
 * SetWaitDialog and SetMessage fill in a text and activate an object that Build left hidden. The
 * toast's Update then counts the time until it deactivates its object. Margins serves both the
 * toast's layout and BubbleRect, so that the predicted place matches the real one.
 */
#include "app/kit/notices.h"

#include "app/kit/indicators.h"
#include "app/kit/widgets.h"
#include "core/localizer.h"
#include "core/unicode.h"
#include "platform/base/maths.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"

using namespace kit;

namespace {

constexpr float WaitSpinnerSize = 80;
constexpr float WaitMessageWidth = 320;

constexpr float ToastSecondsPerCharacter = 0.01f;
constexpr float ToastSeconds = 0.35f;
constexpr float ToastFadeSeconds = 1;
/// Clear of a tool bar with a timeline above it.
constexpr float ToastElevation = 2 * Theme::BarHeight + Theme::Margin;

ui::Insets Margins(bool raised) {
  if (raised)
    return {.left = Theme::Wide, .top = Theme::BarHeight + Theme::Margin, .right = Theme::Wide};
  return {.left = Theme::Wide, .right = Theme::Wide, .bottom = ToastElevation};
}

}  // namespace

void Script_WaitDialog::SetWaitDialog(std::string_view dialog, bool showText) {
  dialogText->text = Localizer::LocalizeString(dialog);
  dialogText->Owner().SetActive(showText);
  Owner().SetActive(true);
}

Node Script_WaitDialog::Build() {
  const Node node = Box("WaitDialog").Hidden().Stretch().Background(Theme::Scrim);
  auto& dialog = node.Object().Add<Script_WaitDialog>();

  const Node message = Label("Message", "").Align(ui::Align::Center).Width(WaitMessageWidth);
  // Align keeps the card from stretching its children, so the spinner stays 80 by 80.
  return node.Add({
      FloatingCard("Card",
                   {Spinner("Spinner").Size(WaitSpinnerSize), message.Bind(dialog.dialogText)})
          .Align(ui::Align::Center)
          .Padding(Theme::Wide)
          .Spacing(Theme::Margin),
  });
}

// Longer texts stay longer. For 20 characters and no addTime, reading is 0.2 seconds, so the toast
// holds for 0.55, fades for 1.2 and hides after 1.75. A call while a toast shows replaces its text
// and starts over.
void Script_QuickMessage::SetMessage(std::string_view dialog, float addTime, bool preLocalized) {
  dialogText->text = preLocalized ? std::string(dialog) : Localizer::LocalizeString(dialog);
  // Counts UTF-16 units, because UTF-8 bytes would overrate texts in non-Latin scripts.
  const float reading = ToastSecondsPerCharacter * QV::Unicode::ToUtf16(dialogText->text).size();
  _messageTime = reading + ToastSeconds + addTime;
  _fadeTime = reading + ToastFadeSeconds;
  _messageTimer = 0;
  _fade->alpha = 1;
  Owner().SetActive(true);
}

void Script_QuickMessage::Update() {
  _messageTimer += engine::Time::Delta();
  // Before _messageTime the quotient is negative and clamps to 0, which keeps the toast opaque.
  _fade->alpha = 1 - Clamp01((_messageTimer - _messageTime) / _fadeTime);
  if (_messageTimer > _messageTime + _fadeTime) Owner().SetActive(false);
}

void Script_QuickMessage::SetRaised(bool raised) {
  if (raised == _raised) return;
  _raised = raised;
  Owner().Require<ui::Stack>().alignment = raised ? ui::Align::Top : ui::Align::Bottom;
  ui::RectTransform::Of(Owner()).Stretch(Margins(raised));
}

// Tells where the bubble would be in either position, without moving it. A bubble 60 units high
// that covers 120 pixels gives a scale of 2, which turns the margins into pixels. Since y counts
// up from the bottom, the raised case also takes off the bubble's own height.
Rect Script_QuickMessage::BubbleRect(bool raised) const {
  const Rect now = _bubble->ScreenRect();
  if (raised == _raised) return now;
  // Its margins put it against the top, or the bottom, of the screen, in the canvas's units.
  const float scale = now.height / std::max(_bubble->Size().y, 1.0f);
  const ui::Insets margins = Margins(raised);
  const float y =
      raised ? static_cast<float>(engine::Screen::Height()) - margins.top * scale - now.height
             : margins.bottom * scale;
  return {now.x, y, now.width, now.height};
}

Node Script_QuickMessage::Build() {
  const Node node = Row("QuickMessage").Hidden().Align(ui::Align::Bottom);
  auto& toast = node.Object().Add<Script_QuickMessage>();
  node.With<ui::Group>().Bind(toast._fade);
  // The bubble's background would otherwise stop touches meant for what lies under it.
  toast._fade->catchesTouches = false;

  const Node message = Label("Message", "", Theme::Action).Tint(Theme::Ground);
  const Node bubble =
      Row("Bubble", {message.Align(ui::Align::Center).Bind(toast.dialogText)})
          .Padding(ui::Insets::Symmetric(Theme::Margin, Theme::Gap + Theme::Tight / 2))
          .Background(Theme::Ink, Theme::CardRadius + Theme::Tight);
  toast._bubble = bubble.Transform();
  return node.Add({bubble}).Stretch(Margins(false));
}

/*
 * Builds the modal dialogs and fills them with text. Each Build makes a hidden object, adds the
 * dialog to it and has Furnish lay out the card, which binds the labels that later calls write to.
 * Initialize comes after that and ties the dialog to its host. From then on one object serves many
 * messages: SetDialog stores the callback and the button texts, and Show sets the message, plays
 * the entrance and pauses the host's timeline until Close.
 */
#include "app/kit/dialogs.h"

#include "app/kit/widgets.h"
#include "core/device_screen_scale.h"
#include "core/localizer.h"

using namespace kit;

namespace {

constexpr float CardWidth = 608;
constexpr float MessageWidth = CardWidth - 2 * (Theme::Margin + Theme::Tight);
constexpr float GarnishSize = 112;
constexpr float EntranceSeconds = 0.15f;
constexpr float EntranceScale = 0.92f;

constexpr float NarrowScreenPoints = 320;
constexpr float NarrowScreenScale = 0.8f;

// With `preLocalize` the text is already in the user's language and is taken as it is; otherwise
// it is looked up.
std::string TextFor(std::string_view text, bool preLocalize) {
  return preLocalize ? std::string(text) : Localizer::LocalizeString(text);
}

/// Narrows the label as far as it can without another line, so that no word is left dangling.
void BalanceLines(ui::Text& label) {
  const float height = label.PreferredHeight(MessageWidth);
  float width = MessageWidth;
  // Tests the next narrower width before taking it, so the width it ends with still fits the
  // message in `height`. A message of three lines narrows until it would need a fourth, or until
  // about half the full width is reached.
  while (width > MessageWidth / 2 && label.PreferredHeight(width - Theme::Gap) <= height) {
    width -= Theme::Gap;
  }
  label.Transform().SetSize({width, height});
}

template <class Dialog>
Dialog& NewDialog(std::string name) {
  return Box(std::move(name)).Hidden().Object().Add<Dialog>();
}

template <class Dialog>
Node Choice(std::string name, ButtonStyle style, Dialog& dialog, void (Dialog::*choose)()) {
  const Node button = Button(std::move(name), "", style);
  // Subscribed once, when the dialog is built. What differs from one message to the next is the
  // stored callback, so SetDialog never touches the buttons' subscriptions.
  button.Find<ui::Button>().onClick.Add(&dialog, choose);
  return button.Padding(ui::Insets::Symmetric(Theme::Gap, 0));
}

template <class Dialog>
Node AcceptButton(Dialog& dialog) {
  return Choice("Accept", ButtonStyle::Primary, dialog, &Dialog::Confirm).Bind(dialog.acceptText);
}

template <class Dialog>
Node DeclineButton(Dialog& dialog) {
  return Choice("Decline", ButtonStyle::Secondary, dialog, &Dialog::Decline)
      .Bind(dialog.declineText);
}

template <class Dialog>
Node DeclineOrAccept(Dialog& dialog) {
  return Row("Buttons", {DeclineButton(dialog).Grow(), AcceptButton(dialog).Grow()});
}

}  // namespace

// What they share

void ModalDialog::Show(std::string_view dialog, std::string_view accept, int garnish,
                       bool preLocalize) {
  dialogText->text = TextFor(dialog, preLocalize);
  // Measures the label, so the new text must already be in it.
  BalanceLines(*dialogText);
  acceptText->text = TextFor(accept, preLocalize);

  // Without a host there is no garnish, and an index out of range counts as none: with 5 sprites,
  // 0 to 4 show one, while -1 and 5 do not.
  const bool hasGarnish = _host && garnish >= 0 && garnish < std::ssize(_host->EmojiSprites());
  // Set both ways, because the last message may have left a garnish showing.
  _garnishSprite->Owner().SetActive(hasGarnish);
  if (hasGarnish) _garnishSprite->sprite = _host->EmojiSprites()[garnish];

  // A dialog that is already open changes its text in place and does not play its entrance again.
  if (!IsShowing()) {
    Owner().SetActive(true);
    _entrance->Play();
  }
  // Runs for such a change of text too, so the host can get two pauses before a single continue.
  if (_host) _host->SetTimelinePause();
}

void ModalDialog::Close() {
  Owner().SetActive(false);
  if (_host) _host->SetTimelineContinue();
}

void ModalDialog::Initialize(DialogHost& host) {
  _host = &host;
  // Needs the layout that Furnish binds, so Build must have run. On a narrow screen the card of
  // 608 units is drawn about 486 wide.
  if (QV::DeviceScreenScale::GetDevicePointWidth() <= NarrowScreenPoints) {
    _layoutRect->Owner().SetLocalScale(Vec3(NarrowScreenScale));
  }
}

void ModalDialog::Furnish(const Nodes& controls) {
  const Node garnish = Photo("Garnish").Size(GarnishSize).Bind(_garnishSprite);
  const Node message = Label("Message", "", Theme::Message).Align(ui::Align::Center);
  const Node content = Column("Content", {garnish, message.Bind(dialogText)})
                           .Align(ui::Align::Center)
                           .Padding({.top = Theme::Gap, .bottom = Theme::Gap + Theme::Tight});
  const Node card = FloatingCard("Card", {content});
  // The stage carries the scale of the entrance and the card inside it that of a narrow screen. On
  // one object the animation would overwrite the other; as it is they multiply, and the card
  // starts there at 0.8 * 0.92, or about 0.74.
  const Node stage = Box("Stage", {card.Add(controls).Width(CardWidth).Bind(_layoutRect)});

  Node(Owner()).Stretch().Background(Theme::Scrim).Add({stage});
  // The fade covers the whole dialog with its scrim, while only the stage grows, so the scrim
  // fills its place from the first frame.
  _entrance = Owner().Add<ui::Animation>();
  _entrance->Add(
      "Appear",
      {.tracks = {{ui::Animate::Scale(stage.Object()), {{0, EntranceScale}, {EntranceSeconds, 1}}},
                  {ui::Animate::Alpha(Owner()), {{0, 0}, {EntranceSeconds, 1}}}}});
}

// One button

Node Script_SingleModalDialog::Build() {
  auto& dialog = NewDialog<Script_SingleModalDialog>("SingleModalDialog");
  dialog.Furnish({AcceptButton(dialog)});
  return Node(dialog.Owner());
}

void Script_SingleModalDialog::SetDialog(std::string_view dialog, std::string_view accept,
                                         InputCallback fnInputFunction, int garnish,
                                         bool preLocalize) {
  // A message that is already open wins: the new one is dropped, and its callback is neither
  // stored nor called. The dialogs with more buttons replace the open message instead.
  if (IsShowing()) return;
  _fnInputCallback = std::move(fnInputFunction);
  Show(dialog, accept, garnish, preLocalize);
  Log::Info("User received single modal dialog: {}", dialogText->text);
}

// Two buttons

Node Script_DualModalDialog::Build() {
  auto& dialog = NewDialog<Script_DualModalDialog>("DualModalDialog");
  dialog.Furnish({DeclineOrAccept(dialog)});
  return Node(dialog.Owner());
}

void Script_DualModalDialog::SetDialog(std::string_view dialog, std::string_view accept,
                                       std::string_view decline, InputCallback fnInputFunction,
                                       int garnish, bool preLocalize) {
  _fnInputCallback = std::move(fnInputFunction);
  declineText->text = TextFor(decline, preLocalize);
  // Undoes a PreferDecline left from an earlier message. The label's parent is the button itself.
  Restyle(*acceptText->Owner().Parent(), ButtonStyle::Primary);
  Restyle(*declineText->Owner().Parent(), ButtonStyle::Secondary);
  Show(dialog, accept, garnish, preLocalize);
  Log::Info("User received dual modal dialog: {}", dialogText->text);
}

// Swaps only the looks; each button keeps its place and its answer. Call it after SetDialog, which
// restores the usual styles.
void Script_DualModalDialog::PreferDecline() {
  Restyle(*acceptText->Owner().Parent(), ButtonStyle::Secondary);
  Restyle(*declineText->Owner().Parent(), ButtonStyle::Primary);
}

// Three buttons

Node Script_TripleModalDialog::Build() {
  auto& dialog = NewDialog<Script_TripleModalDialog>("TripleModalDialog");
  const Node cancel =
      Choice("Cancel", ButtonStyle::Quiet, dialog, &Script_TripleModalDialog::Cancel);
  // Passed as three separate controls, not in a row as with two buttons.
  dialog.Furnish({AcceptButton(dialog), DeclineButton(dialog), cancel.Bind(dialog.cancelText)});
  return Node(dialog.Owner());
}

void Script_TripleModalDialog::SetDialog(std::string_view dialog, std::string_view accept,
                                         std::string_view decline, std::string_view cancel,
                                         InputCallback fnInputFunction, int garnish,
                                         bool preLocalize) {
  // Replaces the callback of a message that is still open, without calling it.
  _fnInputCallback = std::move(fnInputFunction);
  declineText->text = TextFor(decline, preLocalize);
  cancelText->text = TextFor(cancel, preLocalize);
  Show(dialog, accept, garnish, preLocalize);
}

// A line of text

Node Script_DualResponseTextField::Build() {
  auto& dialog = NewDialog<Script_DualResponseTextField>("DualResponseTextField");
  const Node field = Field("Answer", "").Bind(dialog.inputField);
  // Submitting the text counts as pressing the accept button. The field must be bound by then,
  // which the line above does.
  dialog.inputField->onSubmit.Add(
      [self = engine::Ref(dialog)](const std::string&) { self->Confirm(); });
  dialog.Furnish({Column("Form", {field, DeclineOrAccept(dialog)}).Spacing(Theme::Margin)});
  return Node(dialog.Owner());
}

void Script_DualResponseTextField::SetDialog(std::string_view dialog, std::string_view accept,
                                             std::string_view decline,
                                             InputCallback fnInputFunction) {
  _fnInputCallback = std::move(fnInputFunction);
  declineText->text = Localizer::LocalizeString(decline);
  Show(dialog, accept, NoGarnish, false);
  // Comes after Show, which activates the object that holds the field.
  inputField->BeginEditing();
}

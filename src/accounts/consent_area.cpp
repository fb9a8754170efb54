/*
 * Builds the consent part of a login panel and decides whether the user may go on. Build lays out
 * the nodes and binds them to the component's references, which the other methods rely on. Present
 * then picks one of two looks, Toggle follows the switch, and Pass is the gate to ask before a
 * login, showing a flashing plea when consent is lacking.
 */
#include "accounts/consent_area.h"

#include "accounts/login_button.h"
#include "app/kit/haptic.h"
#include "app/kit/widgets.h"
#include "core/localizer.h"

using namespace kit;

Node ConsentArea::Build(std::string switchName, const Nodes& buttons) {
  constexpr float PleaHeight = 40;
  const Node area = Column("Consent").Spacing(Theme::Tight);
  ConsentArea& self = area.Object().Add<ConsentArea>();

  const Node toggle = ToggleSliderButton::Build(std::move(switchName));
  toggle.With<Script_LoginButtonBase>().Bind(self._gdprConsentButton);
  const Node terms = Label("TermsandConditionsGDPR", "termsofuseGDPR", Theme::Note).Localized();
  terms.Tint(Theme::AccentInk).CatchesTouches().With<Script_LoginButtonBase>().Grow();

  const Node plea = Label("PleaseAcceptTerms", "pleaseAcceptTerms", Theme::Note).Localized();
  plea.OneLine()
      .Align(ui::Align::TopLeft)
      .Stretch({.left = Theme::Tight})
      .Hidden()
      .With<FlashColor>();
  // The order matters: the first Bind fills the reference through which the second reaches the
  // flasher's text field.
  plea.Bind(self._flashGDPRText).Bind(self._flashGDPRText->textObject);
  self._flashGDPRText->startColor = Theme::Ink;
  self._flashGDPRText->endColor = Theme::DangerInk;

  const Node smallPrint = Label("TermsandConditions", "", Theme::Note).Align(ui::Align::Center);
  smallPrint.With<Script_LoginButtonBase>().Bind(self._termsAndConditionsText);

  // The plea's box keeps its fixed height while the plea is hidden, so that nothing below moves
  // when it appears.
  const Node switchRow =
      Column("SwitchRow", {Row("Terms", {toggle, terms}).Spacing(Theme::ControlRadius),
                           Box("Plea", {plea}).Height(PleaHeight)});
  return area.Add({switchRow.Spacing(0).Bind(self._switchRow),
                   Column("Buttons", buttons).Padding({.bottom = Theme::Gap}), smallPrint});
}

// With the switch, the small print is a faint line that ignores touches. Without it, the line
// becomes the terms themselves, in the accent colour and open to touches. A plea left from before
// is hidden either way.
void ConsentArea::Present(bool withSwitch, bool withSmallPrint) {
  _switchRow->SetActive(withSwitch);
  _flashGDPRText->Owner().SetActive(false);

  ui::Text& smallPrint = *_termsAndConditionsText;
  smallPrint.Owner().SetActive(withSwitch || withSmallPrint);
  smallPrint.text = Localizer::LocalizeString(withSwitch ? "patentPending" : "termsofuse");
  smallPrint.color = withSwitch ? Theme::FaintInk : Theme::AccentInk;
  smallPrint.catchesTouches = !withSwitch;
}

void ConsentArea::Toggle() {
  _gdprConsentButton->Toggle();
  // Only turning the switch on answers the plea and gives a tap of feedback; turning it off does
  // neither.
  if (!_gdprConsentButton->isOn) return;
  _flashGDPRText->Owner().SetActive(false);
  Haptic::Play(Haptic::Type::Light);
}

// A hidden switch passes at once, whatever its position, since consent is then not asked for.
bool ConsentArea::Pass() {
  if (!_switchRow->IsActiveSelf() || _gdprConsentButton->isOn) return true;
  _flashGDPRText->Owner().SetActive(true);
  _flashGDPRText->Flash();
  return false;
}

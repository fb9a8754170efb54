#pragma once

#include "app/kit/effects.h"
#include "app/kit/indicators.h"

/// Where a login panel shows the terms: as a switch that the user must turn on, where the law asks
/// for that, and otherwise as a line of small print.
class ConsentArea : public engine::Component {
 public:
  /// A column that ends in `buttons` and the small print. The switch gets this name.
  static kit::Node Build(std::string switchName, const kit::Nodes& buttons);

  /// With the switch the small print always shows, and says something else.
  void Present(bool withSwitch, bool withSmallPrint);
  void Toggle();

  /// Whether the user may go on. If not, asks them to accept the terms.
  bool Pass();
  bool ShowsSwitch() const { return _switchRow->IsActiveSelf(); }

 private:
  engine::Ref<ToggleSliderButton> _gdprConsentButton;
  engine::Ref<engine::Object> _switchRow;
  engine::Ref<ui::Text> _termsAndConditionsText;
  engine::Ref<FlashColor> _flashGDPRText;  // On the plea to accept.
};

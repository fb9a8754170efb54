/*
 * Turns a label's own wording into a lookup key and writes the translation back over it. The key
 * is therefore saved before the first overwrite, or a translation would later be taken for a tag.
 */
#include "core/localize.h"

#include "core/lambda_delay.h"
#include "core/localizer.h"
#include "platform/base/text.h"
#include "platform/ui/text.h"

void Localize::Start() {
  if (!autolocalize) return;
  QV::LambdaDelay::Until(Localizer::LocalizerIsAvailable, [self = engine::Ref(this)] {
    if (self) self->DoLocalize();
  });
}

void Localize::DoLocalize() {
  if (_priorLocalization == Localizer::GetCurrentLanguage()) return;
  // Noted only once a table exists, so a label that showed "##" is tried again.
  if (Localizer::LocalizerIsAvailable()) _priorLocalization = Localizer::GetCurrentLanguage();

  SetInitialTag();
  const std::string text = Localizer::Localize(ToLowerAscii(_currentTag));
  Owner().Require<ui::Text>().text = text.empty() ? "##" + _currentTag : text;
}

void Localize::UseLocalizer() {
  SetInitialTag();
  _currentTag = ToLowerAscii(_currentTag);
  DoLocalize();
}

void Localize::SetState(bool state) {
  SetInitialTag();
  _currentTag = ToLowerAscii(state ? *_initialTag : toggleTag);
  // Without this, DoLocalize would return early: the tag changed, but the language did not.
  _priorLocalization.reset();
  DoLocalize();
}

void Localize::SetInitialTag() {
  if (!_initialTag) _initialTag = _currentTag = Owner().Require<ui::Text>().text;
}

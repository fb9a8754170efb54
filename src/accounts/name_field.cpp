/*
 * Cleans a name while it is typed and shows the outcome in the colour of a ring. The field's
 * change event runs CheckUsername, which filters, cuts and tests the text, writes it back if it
 * changed, and leaves a flag for Validate. The ring's colour component fades each flash unless it
 * is locked.
 */
#include "accounts/name_field.h"

#include "accounts/profanity.h"
#include "app/kit/widgets.h"
#include "cloud/session/aws_constants.h"
#include "cloud/session/names.h"
#include "core/unicode.h"
#include "platform/base/maths.h"
#include "platform/engine/time.h"

namespace {

/// The limit counts UTF-16 units, so most emoji take two.
std::string CutToLength(std::u32string_view name) {
  constexpr char32_t LastSingleUnit = 0xFFFF;
  int room = QV::AwsConstants::NameMaxLength;
  // Stops at the first character that does not fit: with one unit left, an emoji of two brings
  // room to -1 and is dropped with all that follows.
  const auto end = std::ranges::find_if(name, [&room](char32_t c) {
    room -= c > LastSingleUnit ? 2 : 1;
    return room < 0;
  });
  return QV::Unicode::ToUtf8({name.begin(), end});
}

}  // namespace

void Script_LerpColorOverTime::Update() {
  if (lockChange) return;
  _image->color = _currentColor;
  // At a rate of 3 and a frame of 0.02 seconds, this closes 6% of the remaining gap.
  _currentColor = Lerp(_currentColor, _originalColor, engine::Time::Delta() * changeRate);
}

kit::Node NameField::Build(std::string name) {
  using namespace kit;
  constexpr float RingWidth = 4, WarningHeight = 40, FadeRate = 3;

  const Node column = Column(name + "Area").Spacing(Theme::Tight);
  NameField& self = column.Object().Add<NameField>();

  // Alpha 0 makes the ring invisible, and the component below takes that as the colour to fade
  // back to.
  const Node ring = Border("AlertRing", {Vec3(Theme::Danger), 0}, Theme::ControlRadius, RingWidth);
  ring.With<Script_LerpColorOverTime>(ring.Find<ui::Image>()).Bind(self._inputFieldColor);
  self._inputFieldColor->changeRate = FadeRate;

  const Node field = Field(std::move(name), "usernamePlaceholder", "person");
  field.Add({ring}).Bind(self._inputField);
  Node(*field.Object().FindDescendant("Placeholder")).Localized();
  self._inputField->onValueChanged.Add(
      [self = engine::Ref(self)](const std::string&) { self->CheckUsername(); });

  const Node warning = Label("LanguageFilterWarning", "languageFilterWarning", Theme::Note);
  warning.Tint(Theme::DangerInk).OneLine().Stretch({.left = Theme::Tight}).Localized().Hidden();
  return column.Add(
      {field, Box("Hint", {warning.Bind(self._languageFilterWarning)}).Height(WarningHeight)});
}

bool NameField::Validate() {
  // The flag starts true, so an empty field needs its own test.
  if (_nameAllowed && !GetText().empty()) return true;
  FlashRed();
  return false;
}

void NameField::CheckUsername() {
  std::u32string kept = QV::Unicode::ToUtf32(GetText());
  std::erase_if(kept, std::not_fn(CloudNames::IsNameCharValid));
  const std::string name = CutToLength(kept);

  // Tests the cleaned name, so a bad word that appears once characters are dropped is caught.
  _nameAllowed = !ProfanityManager::ProfanityCheck(name);
  _inputFieldColor->lockChange = !_nameAllowed;
  _languageFilterWarning->SetActive(!_nameAllowed);
  // Compares before SetText; afterwards the two would be equal and a dropped character would not
  // flash.
  if (!_nameAllowed || name != GetText()) FlashRed();
  if (name != GetText()) SetText(name);
}

void NameField::FlashRed() { _inputFieldColor->SetColor(Theme::Danger); }

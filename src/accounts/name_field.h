// The field in which a user types their name, at sign-up and later.
#pragma once

#include "app/kit/node.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"

/// Lets an image's colour fade back to the one that it started with.
class Script_LerpColorOverTime : public engine::Component {
 public:
  explicit Script_LerpColorOverTime(ui::Image& image)
      : _image(image), _originalColor(image.color), _currentColor(image.color) {}

  float changeRate = 1;     ///< Of exponential decay, a second.
  bool lockChange = false;  ///< Holds the colour.

  void SetColor(Color color) { _image->color = _currentColor = color; }

 protected:
  void Update() override;

 private:
  engine::Ref<ui::Image> _image;
  Color _originalColor;
  Color _currentColor;
};

/// Keeps what is typed to the rules for a user name. It flashes red at a character that it drops,
/// and stays red, with a warning, while the name holds a bad word.
class NameField : public engine::Component {
 public:
  /// A column: the field, which gets this name, and a line for the warning.
  static kit::Node Build(std::string name);

  const std::string& GetText() const { return _inputField->GetText(); }
  void SetText(std::string_view name) { _inputField->SetText(name); }

  /// Whether the name may be submitted. If not, the field flashes.
  bool Validate();

 private:
  void CheckUsername();
  void FlashRed();

  engine::Ref<ui::InputField> _inputField;
  engine::Ref<Script_LerpColorOverTime> _inputFieldColor;
  engine::Ref<engine::Object> _languageFilterWarning;
  bool _nameAllowed = true;
};

// Items whose value depends on who the user is, such as "short;long($Sessions>3,$Language=French)".
#pragma once

#include <map>
#include <optional>
#include <ranges>
#include <string>

#include <fmt/format.h>

#include "core/describe.h"
#include "tuning/record/tunables_file.h"

namespace Tuner {

/// The variables of one application of the file, and what is decided from them.
class Conditions {
 public:
  /// Before login most variables are missing, so only with a user is that an error.
  explicit Conditions(bool hasUser) : _hasUser(hasUser) {}

  void AddConditionVar(std::string_view name, std::string value);
  /// One variable for each member of the record.
  void AddClassConditionVars(const QV::Record auto& obj) {
    QV::ForEachMember(obj, [this](std::string_view name, const auto& member) {
      AddConditionVar(name, VariableText(member));
    });
  }
  std::optional<std::string> GetConditionVar(std::string_view key) const;

  /// The last of the item's values whose conditions all hold; empty when there is none.
  std::string Choose(const QV::TunableItem& item) const;

  /// Compares two texts, numbers or versions, such as "$Version>=2.0.80".
  bool EvaluateCondition(const QV::TunableItem& item, std::string_view condition) const;

  /// "$Name" is that variable, or "0" when there is none. Any other text is itself.
  std::string ConvertConditionalValue(std::string_view value) const;

 private:
  template <class T>
  static std::string VariableText(const T& value) {
    if constexpr (requires { value.has_value(); }) {
      return value ? VariableText(*value) : "";
    } else if constexpr (std::ranges::range<T> && !std::same_as<T, std::string>) {
      return fmt::to_string(fmt::join(value, ","));
    } else {
      return fmt::to_string(value);
    }
  }

  bool _hasUser;
  std::map<std::string, std::string, std::less<>> _conditionVars;
};

}  // namespace Tuner

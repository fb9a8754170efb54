/*
 * Chooses the value of a conditional item by testing its statements against variables collected
 * beforehand. Choose splits the item into statements and passes each condition to
 * EvaluateCondition, which replaces "$" names, reduces versions to numbers and then compares.
 * Variables have to be added before Choose runs, since a missing one reads as "0". Later
 * statements override earlier ones, so an unconditional default belongs first.
 */
#include "tuning/tuner/conditions.h"

#include <algorithm>

#include "cloud/session/aws_utils.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "tuning/tuner/bracketed.h"
#include "tuning/tuner/property.h"

namespace Tuner {
namespace {

/// In the order in which they are looked for: each comes before those that are a part of it.
constexpr std::string_view Operators[] = {"!=", ">=", "<=", "==", "<", ">", "="};

/// What a missing variable reads as.
constexpr std::string_view Missing = "0";

// The sides are owned strings because they are replaced during evaluation; `op` points into the
// constant table.
struct Comparison {
  std::string left;
  std::string_view op;
  std::string right;
};

std::optional<Comparison> ParseComparison(std::string_view condition) {
  for (const std::string_view op : Operators) {
    const std::size_t at = condition.find(op);
    // The table order makes "$Sessions>=3" split at ">="; trying ">" first would leave "=3" on the
    // right. An operator at the very start is skipped, as it has no left side.
    if (at == condition.npos || at == 0) continue;
    return Comparison{std::string(condition.substr(0, at)), op,
                      std::string(condition.substr(at + op.size()))};
  }
  return std::nullopt;
}

/// Turns a comparison of two versions into one of their order with 0.
void ReduceVersions(Comparison& comparison) {
  using QV::AwsUtils::IsVersionString;
  auto& [left, op, right] = comparison;
  // One side must be a version and the other a version or "0", so plain numbers such as 3 and 0
  // are left alone.
  const bool areVersions = IsVersionString(left) ? IsVersionString(right) || right == Missing
                                                 : IsVersionString(right) && left == Missing;
  if (!areVersions) return;
  const auto version = [](const std::string& side) { return side == Missing ? "0.0.0.0" : side; };
  left = std::to_string(QV::AwsUtils::CompareVersionStrings(version(left), version(right), true));
  right = std::string("0");
}

// Compares text, not numbers, so "3" and "3.0" differ. Case matters except for "null".
bool AreEqual(std::string_view left, std::string_view right) {
  return left == right || (ToLowerAscii(left) == "null" && ToLowerAscii(right) == "null");
}

bool AreInOrder(double left, std::string_view op, double right) {
  // Equal numbers satisfy only "<=" and ">=" here, as the caller has already dealt with the
  // equality operators.
  if (left == right) return op.ends_with('=');
  return op.starts_with(left < right ? '<' : '>');
}

}  // namespace

// Needs an item with a value. For "short;long($Sessions>3,$Language=French)", 5 sessions in French
// first choose "short" and then "long"; with 2 sessions "short" stays.
std::string Conditions::Choose(const QV::TunableItem& item) const {
  const auto holds = [&](std::string_view condition) { return EvaluateCondition(item, condition); };
  std::string_view chosen;
  for (const std::string_view parameter : Split(item.Value.value(), ';')) {
    const std::optional<Bracketed> statement = Bracketed::Parse(parameter);
    if (!statement) {
      Log::Error("ERROR - Invalid statement {} in {}", parameter, item.Name);
    } else if (!statement->inside || std::ranges::all_of(Split(*statement->inside, ','), holds)) {
      chosen = statement->head;
    }
  }
  // The chosen text may itself be a "$" name, which is replaced here.
  return ConvertConditionalValue(chosen);
}

bool Conditions::EvaluateCondition(const QV::TunableItem& item, std::string_view condition) const {
  std::optional<Comparison> comparison = ParseComparison(condition);
  if (!comparison) {
    Log::Error("ERROR - Invalid condition {} in {}", condition, item.Name);
    // An unreadable condition counts as met, so the other conditions of its statement decide.
    return true;
  }
  auto& [left, op, right] = *comparison;
  left = ConvertConditionalValue(left);
  right = ConvertConditionalValue(right);
  // Has to follow the replacement of variables, because "$Version" only looks like a version once
  // it has its value.
  ReduceVersions(*comparison);

  if (op == "==" || op == "=") return AreEqual(left, right);
  if (op == "!=") return !AreEqual(left, right);
  const std::optional<double> leftNumber = TryReadNumber(left);
  const std::optional<double> rightNumber = TryReadNumber(right);
  if (leftNumber && rightNumber) return AreInOrder(*leftNumber, op, *rightNumber);
  Log::Warning("ERROR - Invalid condition {} for non-string values: {},{}", condition, left, right);
  return false;
}

std::string Conditions::ConvertConditionalValue(std::string_view value) const {
  if (!value.starts_with('$')) return std::string(value);
  if (std::optional<std::string> variable = GetConditionVar(value.substr(1))) return *variable;
  if (_hasUser) Log::Error("Tuner - Could not find tunable condition reference {}", value);
  return std::string(Missing);
}

void Conditions::AddConditionVar(std::string_view name, std::string value) {
  // A name added again takes the newer value.
  _conditionVars[std::string(name)] = std::move(value);
}

std::optional<std::string> Conditions::GetConditionVar(std::string_view key) const {
  // The map's transparent comparison finds a view without building a string.
  const auto variable = _conditionVars.find(key);
  return variable == _conditionVars.end() ? std::nullopt : std::optional(variable->second);
}

}  // namespace Tuner

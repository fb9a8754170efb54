#include "tuning/tuner/selection.h"

#include "cloud/session/aws_utils.h"
#include "cloud/session/user_records.h"
#include "core/native_share.h"
#include "platform/base/log.h"
#include "tuning/tuner/conditions.h"
#include "tuning/tuner/distributions.h"
#include "tuning/tuner/draws.h"
#include "tuning/tuner/property.h"

namespace Tuner {
namespace {

std::string BuildVersion() {
  return QV::AwsUtils::PrepVersionStringForTuner(NativeShare::GetFullBuildVersion());
}

Conditions ConditionsFor(const Subject& subject) {
  Conditions conditions(subject.zobU != nullptr);
  if (subject.zobU) conditions.AddClassConditionVars(*subject.zobU);
  if (subject.zobU && subject.velvU) conditions.AddClassConditionVars(*subject.velvU);
  for (const auto& [name, value] : subject.linkAttribution) conditions.AddConditionVar(name, value);
  conditions.AddConditionVar("Version", BuildVersion());
  return conditions;
}

Draws DrawsFor(const Subject& subject, const QV::TunableItem& intervalTable) {
  if (!subject.zobU) return Draws(subject.duid);
  return Draws(subject.duid, subject.zobU->Number, intervalTable.Value.value_or(""));
}

/// Nothing when the item is to be skipped.
std::optional<std::string> ComputeValue(const QV::TunableItem& item, const Draws& draws,
                                        const Conditions& conditions,
                                        std::optional<Property> prop) {
  if (item.Dist.empty() || !item.Value) return item.Value;
  const Draw draw = [&] { return draws.GetRandVal(item.Dim); };
  if (item.Dist == "log" || item.Dist == "linear" || item.Dist == "focus") {
    return Interpolate(item, prop && HoldsInteger(*prop), draw);
  }
  if (item.Dist == "select") return Select(item, draw);
  if (item.Dist == "condition") return conditions.Choose(item);
  Log::Error("ERROR - Ignoring unknown tunable Dist type {} for {}", item.Dist, item.Name);
  return std::nullopt;
}

void ApplyItem(const QV::TunableItem& item, const Draws& draws, Conditions& conditions,
               cloud::Item& awsAttributes) {
  const std::optional<Property> prop = FindProperty(item.Name);
  const std::optional<std::string> value = ComputeValue(item, draws, conditions, prop);
  if (!value) return;
  if (prop && item.Dist.empty()) {
    WriteValueToProperty(*value, *prop);
  } else if (prop) {
    WriteValueToPropAndUpdateAttribs(*value, item.Name, *prop, awsAttributes);
  }
  conditions.AddConditionVar(item.Name, *value);
}

}  // namespace

cloud::Item SetTunableItems(const Subject& subject, std::span<const QV::TunableItem> items) {
  cloud::Item awsAttributes;
  if (items.empty()) return awsAttributes;
  const Draws draws = DrawsFor(subject, items.front());
  Conditions conditions = ConditionsFor(subject);

  for (const QV::TunableItem& item : items) {
    const bool isForLaterUsers = subject.zobU && subject.zobU->Number < item.StartUser;
    if (isForLaterUsers || !AppliesToThisBuild(item)) continue;
    try {
      ApplyItem(item, draws, conditions, awsAttributes);
    } catch (const std::exception& error) {
      Log::Error("ERROR - Ignoring tunable {}: {}", item.Name, error.what());
    }
  }
  return awsAttributes;
}

bool AppliesToThisBuild(const QV::TunableItem& item) {
  if (item.StartVer.empty()) return true;
  try {
    return QV::AwsUtils::CompareVersionStrings(BuildVersion(), item.StartVer, false) >= 0;
  } catch (const std::invalid_argument&) {
    Log::Error("ERROR - Ignoring tunable {}: its StartVer is no version", item.Name);
    return false;
  }
}

}  // namespace Tuner

// Experiments that the backend steers. It ranks a tunable's variants once for each device, and
// learns from the results that the app reports. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/cloud/attribute.h"
#include "tuning/record/tunables_file.h"

class VelvaneAws;

namespace Tuner {

/// Whether the user's selections are in place: from the end of a login to the start of the next.
bool IsAutoTunerReady();
void WaitForAutoTuner(std::function<void()> fnDone);

/// The variants of the tunable `label`, best first. While the backend has ranked none,
/// `defaultForFail` gives the parts of the tunable's own value, if it has one.
std::optional<std::vector<std::string>> GetAutoTunerRankedVariants(std::string_view label,
                                                                   bool defaultForFail);

/// Credits every variant that the user holds with a result. A value of 0 is none, and a device
/// reports at most `maxCount` under one label.
void RecordAutoTunerResultVal(VelvaneAws& aws, std::string_view label, float resultVal,
                              int maxCount, std::optional<std::string> productId = {});

// For the phases in tuner.h

void SetAutoTunerReady(bool ready);

/// Asks for the rankings of the auto-tuned items that have none yet, and stores them.
void FetchMissingRankings(VelvaneAws& aws, const std::vector<QV::TunableItem>& items,
                          std::function<void()> fnDone);

/// Gives each auto-tuned tunable its best variant, and notes that in `awsAttributes`.
void SetAutoTunerItems(cloud::Item& awsAttributes, std::span<const QV::TunableItem> items);

}  // namespace Tuner

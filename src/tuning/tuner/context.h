#pragma once

#include <functional>

#include "tuning/record/auto_tuner_records.h"

class CloudGeolocation;

namespace Tuner {

/// Describes this device to the auto-tuner, once the start-up's geolocation has ended.
void GetAutoTunerContext(CloudGeolocation& geolocation,
                         std::function<void(const QV::AutoTunerContext&)> fnGotContext);

}  // namespace Tuner

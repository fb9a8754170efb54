// Draws from the process's one seeded sequence (zq::SuperRandomNext): whoever seeds it, does so for
// every later caller. Main thread only, and so not for the backend.
#pragma once

#include <cstdint>
#include <string_view>

namespace QV::Thompson {

void SetSeed(std::uint32_t seed);
void SetSeedWithString(std::string_view seed);
void SetSeedWithDeviceId();
/// Differs between devices too.
void SetSeedWithTime();

/// From 0 to 2^31 - 1.
int RandomInt();
/// From 0 to `maxValue` - 1.
int RandomInt(int maxValue);
/// From 0 to 1, both included.
float RandomFloat();

/// A draw from the Beta distribution. Without positive, finite shapes there is none: it is then 1
/// when only `a` is positive, and otherwise 0.
float Sample(float a, float b);
/// The standard normal quantile; 0 unless `rval` lies between 0 and 1.
float SampleNormalDist(float rval);
/// A draw of the worth of one sample: of the rate of conversions, times their mean value.
float ValueSample(float samples, float conversions, float convValueMean, float convValueStdDev);

}  // namespace QV::Thompson

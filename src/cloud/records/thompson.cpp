/*
 * Draws uniform, Beta and normal random values from one seeded sequence. The parameterless
 * RandomInt is the one place here that advances it; RandomFloat scales its result, and Sample and
 * ValueSample build on RandomFloat. The same seed repeats the same results only if the same calls
 * follow in the same order, and SampleBeta takes a varying number of draws, so one extra call
 * shifts everything after it.
 */
#include "cloud/records/thompson.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "core/checksum.h"
#include "core/long_time.h"
#include "platform/host/device.h"
#include "platform/zqplugins/sequences.h"

namespace QV::Thompson {
namespace {

// Acklam's approximation of the normal quantile, the highest power first
// clang-format off
constexpr double CentreNumerator[]   = {-3.969683028665376e+01,  2.209460984245205e+02, -2.759285104469687e+02,
                                         1.383577518672690e+02, -3.066479806614716e+01,  2.506628277459239e+00};
constexpr double CentreDenominator[] = {-5.447609879822406e+01,  1.615858368580409e+02, -1.556989798598866e+02,
                                         6.680131188771972e+01, -1.328068155288572e+01,  1};
constexpr double TailNumerator[]     = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                        -2.549732539343734e+00,  4.374664141464968e+00,  2.938163982698783e+00};
constexpr double TailDenominator[]   = { 7.784695709041462e-03,  3.224671290700398e-01,  2.445134137142996e+00,
                                         3.754408661907416e+00,  1};
// clang-format on
constexpr double TailEnd = 0.02425;

double Polynomial(std::span<const double> coefficients, double x) {
  double sum = 0;
  // Horner's scheme: the coefficients 2, 3, 4 at x = 10 give 2, then 23, then 234.
  for (const double coefficient : coefficients) sum = sum * x + coefficient;
  return sum;
}

double NormalQuantile(double p) {
  // The curve is symmetric, so the upper tail reuses the lower one: 0.99 becomes minus the
  // quantile of 0.01. That call takes the branch below, so the recursion is one level deep.
  if (p > 1 - TailEnd) return -NormalQuantile(1 - p);
  if (p < TailEnd) {
    const double q = std::sqrt(-2 * std::log(p));
    return Polynomial(TailNumerator, q) / Polynomial(TailDenominator, q);
  }
  const double q = p - 0.5;
  return q * Polynomial(CentreNumerator, q * q) / Polynomial(CentreDenominator, q * q);
}

/// Cheng's algorithm BA.
double SampleBeta(double a, double b) {
  constexpr double Log4 = 1.3862944;
  // It accepts one try in four or more, but rounding can make it refuse all for absurd shapes.
  constexpr int MaxTries = 1000;
  const double alpha = a + b;
  // The square root is used only when both shapes exceed 1, where both of its terms are positive.
  // Shapes 1 and 1 would make it 0 / 0.
  const double beta =
      std::min(a, b) <= 1 ? std::max(1 / a, 1 / b) : std::sqrt((alpha - 2) / (2 * a * b - alpha));
  const double gamma = a + 1 / beta;
  for (int tries = 0; tries < MaxTries; ++tries) {
    const double u1 = RandomFloat();
    const double u2 = RandomFloat();
    // RandomFloat can return 1, which makes v infinite. The test below then compares a NaN, fails,
    // and another pair is drawn.
    const double v = beta * std::log(u1 / (1 - u1));
    const double w = a * std::exp(v);
    if (alpha * std::log(alpha / (b + w)) + gamma * v - Log4 >= std::log(u1 * u1 * u2)) {
      return w / (b + w);
    }
  }
  // The mean of the distribution stands in when no try was accepted.
  return a / alpha;
}

std::uint32_t DeviceSeed() { return Storage::ChecksumAsciiStringUInt32(host::Device::UniqueId()); }

}  // namespace

float Sample(float a, float b) {
  if (a > 0 && b > 0 && std::isfinite(a + b)) return static_cast<float>(SampleBeta(a, b));
  return a > 0 && b <= 0 ? 1 : 0;
}

float SampleNormalDist(float rval) {
  // The ends would give infinities. RandomFloat can return both of them, and ValueSample then gets
  // 0, which means the plain mean.
  return rval > 0 && rval < 1 ? static_cast<float>(NormalQuantile(rval)) : 0;
}

float ValueSample(float samples, float conversions, float convValueMean, float convValueStdDev) {
  // Adding 1 to each count keeps both shapes positive without any data: 10 samples with 3
  // conversions draw from Beta(4, 8), whose mean is 1/3. More conversions than samples count as no
  // misses.
  const float rate = Sample(conversions + 1, std::max(0.0f, samples - conversions) + 1);
  if (!(convValueStdDev > 0)) return rate * convValueMean;
  // The mean grows surer with more conversions: a deviation of 6 over 9 conversions gives 2. The
  // floor of 1 avoids dividing by 0.
  const float standardError = convValueStdDev / std::sqrt(std::max(1.0f, conversions));
  return rate * (convValueMean + standardError * SampleNormalDist(RandomFloat()));
}

void SetSeed(std::uint32_t seed) { zq::SuperRandomSeed(seed); }
void SetSeedWithString(std::string_view seed) { SetSeed(Storage::ChecksumAsciiStringUInt32(seed)); }
void SetSeedWithDeviceId() { SetSeed(DeviceSeed()); }
void SetSeedWithTime() { SetSeed(static_cast<std::uint32_t>(LongTime::GetNow()) ^ DeviceSeed()); }

int RandomInt() {
  const std::uint32_t bits = zq::SuperRandomNext(std::numeric_limits<std::uint32_t>::max());
  // Clearing the top bit keeps the result from being negative, on which the remainder and the
  // scaling below rely.
  return static_cast<int>(bits & std::numeric_limits<int>::max());
}

// A limit of 0 or less returns 0 without advancing the sequence.
int RandomInt(int maxValue) { return maxValue > 0 ? RandomInt() % maxValue : 0; }

// The largest integers round up to 2^31 as floats, which is how 1 can come out.
float RandomFloat() { return static_cast<float>(RandomInt()) * 0x1p-31f; }

}  // namespace QV::Thompson

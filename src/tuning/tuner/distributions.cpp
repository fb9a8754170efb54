/*
 * Turns an item's parameters and a random number into the text of a value. Interpolate treats
 * every distribution other than "focus" and "log" as linear, while Select picks among weighted
 * options. Both need an item with a value and draw at most once.
 */
#include "tuning/tuner/distributions.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/base/text.h"
#include "tuning/tuner/bracketed.h"
#include "tuning/tuner/property.h"

namespace Tuner {
namespace {

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
std::string NumberText(double number) { return fmt::format("{:.15G}", number); }

// Covers the lower half, from 0 at 0 to 0.5 at 0.5. The clamp keeps a negative number out of the
// root.
double Focus05(double x) { return std::sqrt(std::max(0.0, x * x * x - 1.5 * x * x + x)); }

std::string WholeNumberBetween(std::int64_t a, std::int64_t b, double r) {
  const double low = static_cast<double>(std::min(a, b));
  const double high = static_cast<double>(std::max(a, b));
  // For 1 to 3 and r = 0.5, trunc(0.5 * 3) = 1 gives 2. At r = 1 the sum is 4, which the outer
  // `min` brings back to 3.
  return fmt::format("{:.0f}", std::min(low + std::trunc(r * (high - low + 1)), high));
}

std::string_view Title(std::string_view dist) {
  return dist == "log" ? "Log" : dist == "focus" ? "Focus" : "Linear";
}

}  // namespace

std::string Interpolate(const QV::TunableItem& item, bool wholeNumbers, const Draw& draw) {
  const std::vector<std::string_view> bounds = Split(item.Value.value(), ';');
  if (bounds.size() < 2) {
    Log::Error("ERROR - {} interpolation for {} requires two values. Using constant.",
               Title(item.Dist), item.Name);
    return *item.Value;
  }
  const double a = ReadNumber(bounds[0]);
  const double b = ReadNumber(bounds[1]);
  const double r = draw();

  if (item.Dist == "focus") return NumberText(a + (b - a) * Focus(r));
  if (item.Dist == "log") {
    // Even steps of r multiply by equal factors: 1 to 100 at r = 0.5 gives 10.
    if (a > 0 && b > 0) return NumberText(std::pow(a, 1 - r) * std::pow(b, r));
    Log::Error("ERROR - Log interpolation for {} requires two positive values. Using linear.",
               item.Name);
  }
  // Comes after the other two distributions, so those ignore `wholeNumbers`; a "log" item with
  // unsuitable bounds does end up here.
  if (wholeNumbers) return WholeNumberBetween(ReadInteger(bounds[0]), ReadInteger(bounds[1]), r);
  return NumberText(a + r * (b - a));
}

std::optional<std::string> Select(const QV::TunableItem& item, const Draw& draw) {
  struct Option {
    std::string_view text;
    double weightSoFar;
  };
  std::vector<Option> options;
  double total = 0;
  for (const std::string_view parameter : Split(item.Value.value(), ';')) {
    const std::optional<Bracketed> option = Bracketed::Parse(parameter);
    if (!option) {
      Log::Error("ERROR - Invalid select format for {}", item.Name);
    } else if (const double weight = ReadNumber(option->inside.value_or("1")); weight > 0) {
      // Stores running totals: "a;b(3)" gives 1 and 4, so a draw of 0.25 reaches "a" and one of
      // 0.5 reaches "b".
      options.push_back({option->head, total += weight});
    }
  }
  if (options.empty()) {
    Log::Error("ERROR - Ignoring invalid select format for {}", item.Name);
    return std::nullopt;
  }
  const double drawn = options.size() > 1 ? total * draw() : 0;
  const auto isReached = [&](const Option& option) { return option.weightSoFar >= drawn; };
  // The search stops before the last option and so returns it when no earlier one is reached. This
  // relies on the check for an empty list above.
  return std::string(std::find_if(options.begin(), options.end() - 1, isReached)->text);
}

// The upper half mirrors the lower: 0.25 gives about 0.41 and 0.75 about 0.59.
double Focus(double x) { return x <= 0.5 ? Focus05(x) : 1 - Focus05(1 - x); }

}  // namespace Tuner

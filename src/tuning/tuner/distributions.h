// From an item's distribution and a random number to a value.
#pragma once

#include <functional>

#include "tuning/record/tunables_file.h"

namespace Tuner {

/// Gives 0 to 1. It is only asked when there is something to choose.
using Draw = std::function<double()>;

// Each throws BadNumber for a parameter that is none.

/// "log", "linear" and "focus", between the two parameters. With `wholeNumbers`, "linear" gives
/// each integer of the range, both ends included, the same chance.
std::string Interpolate(const QV::TunableItem& item, bool wholeNumbers, const Draw& draw);

/// "select": one of "option;option(weight)". Nothing when no option has any weight.
std::optional<std::string> Select(const QV::TunableItem& item, const Draw& draw);

/// Maps 0..1 onto itself, and crowds the results around the middle.
double Focus(double x);

}  // namespace Tuner

/*
 * Supplies repeatable random numbers, one for each dimension. With a user number they come from a
 * table computed in the constructor, or from a hash of that number beyond the table's end. Without
 * one, they come from a hash of the device id.
 */
#include "tuning/tuner/draws.h"

#include <algorithm>
#include <limits>

#include "core/checksum.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/host/profile.h"
#include "tuning/tuner/bracketed.h"

namespace Tuner {
namespace {

double HashToUnit(std::string_view text) {
  // Dividing by the largest 32-bit value makes both 0 and 1 possible results.
  return static_cast<double>(QV::Storage::ChecksumAsciiStringUInt32(text)) /
         std::numeric_limits<std::uint32_t>::max();
}

std::string DeviceHashSalt() { return host::CurrentSettings().Text("tuning.draw_salt", "k3#Vq9z"); }

std::optional<QmcInterval> ParseInterval(std::string_view text) {
  const std::optional<Bracketed> entry = Bracketed::Parse(text);
  if (!entry) return std::nullopt;
  const std::optional<int> interval = ParseNumber<int>(Trim(entry->head));
  // "100(5000)" is interval 100 from base 5000; a plain "100" has base 0.
  const std::optional<int> base = ParseNumber<int>(Trim(entry->inside.value_or("0")));
  return interval && base ? std::optional(QmcInterval{*interval, *base}) : std::nullopt;
}

}  // namespace

Draws::Draws(std::string duid) : _duid(std::move(duid)) {}

Draws::Draws(std::string duid, int userNumber, std::string_view intervalTable)
    : _duid(std::move(duid)),
      _userNumber(userNumber),
      _qmc(CalcQmcValues(userNumber, GetQmcIntervalVals(intervalTable, userNumber))) {}

double Draws::GetRandVal(int dim) const {
  // A negative dimension draws by device even when the user has a number.
  if (_userNumber < 0 || dim < 0) {
    return HashToUnit(fmt::format("{}{}{}", dim, DeviceHashSalt(), _duid));
  }
  if (dim > MaxQmcDims) return HashToUnit(fmt::format("{}{}", dim, _userNumber));
  // Dimensions count from 1, so dimension 1 reads element 0.
  if (dim > 0) return _qmc[dim - 1];
  Log::Error("Error - invalid dim");
  return 0;
}

QmcInterval GetQmcIntervalVals(std::string_view value, int userNumber) {
  QmcInterval chosen;
  for (const std::string_view text : Split(value, ';')) {
    const std::optional<QmcInterval> entry = ParseInterval(text);
    if (!entry) {
      Log::Error("ERROR - Invalid QMCInterval format");
    } else if (entry->base <= userNumber) {
      // The last match in table order wins, so bases should ascend: in "10;20(100)" user 150 gets
      // 20 and user 50 gets 10.
      chosen = *entry;
    }
  }
  return chosen;
}

std::array<float, MaxQmcDims> CalcQmcValues(int userNumber, QmcInterval qmc) {
  const std::int64_t pastBase = std::max<std::int64_t>(0, userNumber - qmc.base);
  // User 250 with base 100 and interval 100 gets point 50, the same as user 150. Users below the
  // base share point 0, and the lower limit of 1 prevents a division by zero.
  return zq::SobolSet40(static_cast<int>(pastBase % std::max<std::int64_t>(1, qmc.interval)));
}

}  // namespace Tuner

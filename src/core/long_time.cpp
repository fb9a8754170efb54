/*
 * Converts between millisecond stamps, DateTime values of 100-nanosecond ticks, and text. Parsing
 * tries a list of patterns and then reads an optional fraction and zone by hand. Formatting goes
 * through Format, which knows only UTC, so local output is made by first shifting the time by the
 * local offset with ToLocal. A shifted value is a clock reading and no longer a true moment, so it
 * must not be shifted again.
 */
#include "core/long_time.h"

#include <algorithm>
#include <ctime>

#include <fmt/format.h>

#include "platform/base/text.h"

namespace QV::LongTime {
namespace {

namespace chrono = std::chrono;

// In ticks this is about 3.15e18, below the 9.22e18 that 64 bits hold, so a clamped stamp cannot
// overflow on conversion.
constexpr std::int64_t FarthestTime = 10'000 * PerYear;
// One tick is a ten-millionth of a second, so seven digits read as a number are ticks.
constexpr std::size_t FractionDigits = 7;

constexpr const char* DatePattern = "%m/%d/%Y";
constexpr const char* MinutesPattern = "%m/%d/%Y %H:%M";
constexpr const char* SecondsPattern = "%m/%d/%Y %H:%M:%S";

/// Longer ones come first, since each also fits the start of those before it.
constexpr const char* ReadablePatterns[] = {
    "%Y-%m-%dT%H:%M:%S", "%Y-%m-%d %H:%M:%S", SecondsPattern, "%Y-%m-%dT%H:%M",
    "%Y-%m-%d %H:%M",    MinutesPattern,      "%Y-%m-%d",     DatePattern,
};

// Rounds down, also before 1970: -0.25 s becomes second -1 with a fraction of 0.75, so Fraction is
// never negative.
std::time_t WholeSeconds(DateTime time) {
  return chrono::floor<chrono::seconds>(time).time_since_epoch().count();
}

TimeSpan Fraction(DateTime time) { return time - chrono::floor<chrono::seconds>(time); }

chrono::seconds LocalOffset(DateTime time) {
  const std::time_t seconds = WholeSeconds(time);
  std::tm local{};
  // localtime_r need not look at the time zone setting itself, so a changed zone is picked up
  // here.
  tzset();
  localtime_r(&seconds, &local);
  return chrono::seconds(local.tm_gmtoff);
}

/// The time whose UTC reading is what the local clock reads at `time`.
DateTime ToLocal(DateTime time) { return time + LocalOffset(time); }

chrono::year_month_day CalendarDate(int year, int month, int day) {
  return chrono::year(year) / month / day;
}

/// Reads ".089" from the start of `rest`, if it is there.
TimeSpan TakeFraction(std::string_view& rest) {
  if (!rest.starts_with('.')) return {};
  // The search gives npos when the digits run to the end; min turns that into the length.
  const std::size_t end = std::min(rest.find_first_not_of("0123456789", 1), rest.size());
  std::string digits(rest.substr(1, end - 1));
  // Pads or cuts to seven digits: "089" becomes "0890000", which is 890000 ticks or 89 ms. A lone
  // dot gives zero.
  digits.resize(FractionDigits, '0');
  rest.remove_prefix(end);
  return TimeSpan(*ParseNumber<std::int64_t>(digits));
}

/// The offset of "", "Z" or "+05:30".
std::optional<chrono::seconds> ParseZone(const std::string& zone) {
  std::tm fields{};
  const char* end = zone.empty() ? "" : strptime(zone.c_str(), "%z", &fields);
  // The zone must use up all the remaining text, so trailing characters make the whole pattern
  // fail.
  return end && !*end ? std::optional(chrono::seconds(fields.tm_gmtoff)) : std::nullopt;
}

std::optional<DateTime> ParseAs(const std::string& text, const char* pattern) {
  std::tm fields{};
  const char* end = strptime(text.c_str(), pattern, &fields);
  // strptime checks the day without regard to the month, so 30 February is caught here. It counts
  // years from 1900 and months from 0.
  if (!end || !CalendarDate(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday).ok()) {
    return std::nullopt;
  }
  std::string_view rest = end;
  const TimeSpan fraction = TakeFraction(rest);
  const std::optional<chrono::seconds> zone = ParseZone(std::string(rest));
  if (!zone) return std::nullopt;
  // The fields are read as if UTC, then the offset comes off: 17:06 with "+05:30" is 11:36 UTC.
  return DateTime(chrono::seconds(timegm(&fields))) + fraction - *zone;
}

}  // namespace

std::int64_t GetNow() { return ToLongTime(GetDateTimeNow()); }

DateTime GetDateTimeNow() { return chrono::floor<TimeSpan>(chrono::system_clock::now()); }

std::int64_t ToLongTime(DateTime time) {
  return chrono::duration_cast<chrono::milliseconds>(time.time_since_epoch()).count();
}

DateTime ToDateTime(std::int64_t milliseconds) { return DateTime(ToTimeSpan(milliseconds)); }

TimeSpan ToTimeSpan(std::int64_t milliseconds) {
  return chrono::milliseconds(std::clamp(milliseconds, -FarthestTime, FarthestTime));
}

std::optional<DateTime> ToDateTime(std::string_view text) {
  const std::string trimmed(Trim(text));
  // The first full match wins. "2021-03-04 17:06" fails the patterns with seconds or a "T" and is
  // read by "%Y-%m-%d %H:%M".
  for (const char* pattern : ReadablePatterns) {
    if (const std::optional<DateTime> time = ParseAs(trimmed, pattern)) return time;
  }
  return std::nullopt;
}

std::optional<std::int64_t> ToLongTime(std::string_view text) {
  const std::optional<DateTime> time = ToDateTime(text);
  return time ? std::optional(ToLongTime(*time)) : std::nullopt;
}

std::int64_t ToLongTimeUTC(int year, int month, int day) {
  return ToLongTime(chrono::sys_days(CalendarDate(year, month, day)));
}

std::int64_t ToLongTimeLocal(int year, int month, int day) {
  return ToLongTime(ToLocal(chrono::sys_days(CalendarDate(year, month, day))));
}

int GetLocalUTCOffsetMinutes() {
  constexpr int Quarter = 15;
  constexpr int RoundUpBy = 8;
  const auto seconds = static_cast<int>(LocalOffset(GetDateTimeNow()).count());
  // Rounds to the nearest minute, on the absolute value so that offsets west of UTC behave like
  // those east of it. The sign returns at the end.
  const int minutes = (std::abs(seconds) + 30) / 60;
  // Integer division drops the remainder: 330 gives 338 / 15 = 22, hence 330 again, while 337
  // gives 345 / 15 = 23, hence 345.
  const int rounded = (minutes + RoundUpBy) / Quarter * Quarter;
  return seconds < 0 ? -rounded : rounded;
}

float GetLocalUTCOffsetHours() { return static_cast<float>(GetLocalUTCOffsetMinutes()) / 60; }

std::string GetLocalDateString() { return ToLocalDateString(GetNow()); }

std::string ToLocalDateString(std::int64_t milliseconds) {
  return Format(ToLocal(ToDateTime(milliseconds)), DatePattern);
}

std::string GetLocalDateTimeString(bool includeSeconds) {
  return ToLocalDateTimeString(GetNow(), includeSeconds);
}

std::string ToLocalDateTimeString(std::int64_t milliseconds, bool includeSeconds) {
  return Format(ToLocal(ToDateTime(milliseconds)),
                includeSeconds ? SecondsPattern : MinutesPattern);
}

std::string GetLocalDateTimeMSString() { return ToDateTimeMSString(ToLocal(GetDateTimeNow())); }

std::string ToDateTimeMSString(DateTime time) {
  // The fraction is below one second, so this stays within 0 to 999 and fits three digits.
  const auto milliseconds = chrono::floor<chrono::milliseconds>(Fraction(time));
  return fmt::format("{}.{:03}", Format(time, SecondsPattern), milliseconds.count());
}

std::string ConvertDateTimeToISO8601String(DateTime time) {
  return fmt::format("{}.{:07}Z", Format(time, "%Y-%m-%dT%H:%M:%S"), Fraction(time).count());
}

std::string Format(DateTime time, const char* pattern) {
  const std::time_t seconds = WholeSeconds(time);
  std::tm fields{};
  gmtime_r(&seconds, &fields);
  char text[128];
  // strftime returns 0 when the text does not fit the buffer, and the result is then an empty
  // string.
  return {text, std::strftime(text, sizeof text, pattern, &fields)};
}

}  // namespace QV::LongTime

// Points in time as milliseconds since 1970-01-01 00:00 UTC: the form in which every time stamp
// is stored and compared. No text here depends on the language. Any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace QV {

using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using DateTime = std::chrono::sys_time<TimeSpan>;

namespace LongTime {

inline constexpr std::int64_t PerSecond = 1000;
inline constexpr std::int64_t PerMinute = 60 * PerSecond;
inline constexpr std::int64_t PerHour = 60 * PerMinute;
inline constexpr std::int64_t PerDay = 24 * PerHour;
inline constexpr std::int64_t PerWeek = 7 * PerDay;
inline constexpr std::int64_t PerMonth = 30 * PerDay;
inline constexpr std::int64_t PerYear = 365 * PerDay;

std::int64_t GetNow();
DateTime GetDateTimeNow();
/// Whole minutes.
inline std::int64_t MinutesSince(std::int64_t time) { return (GetNow() - time) / PerMinute; }

/// Truncates toward zero.
std::int64_t ToLongTime(DateTime time);
/// Both stop at some ten thousand years either way, since stamps may come from outside.
DateTime ToDateTime(std::int64_t milliseconds);
TimeSpan ToTimeSpan(std::int64_t milliseconds);

/// Reads "03/04/2021" or "2021-03-04", perhaps with a time of day and then a zone. Without a zone
/// the clock reading counts as UTC.
std::optional<DateTime> ToDateTime(std::string_view text);
std::optional<std::int64_t> ToLongTime(std::string_view text);

/// The start of that day in UTC.
std::int64_t ToLongTimeUTC(int year, int month, int day);
/// What the local clock reads at that moment.
std::int64_t ToLongTimeLocal(int year, int month, int day);

/// In steps of a quarter of an hour.
int GetLocalUTCOffsetMinutes();
float GetLocalUTCOffsetHours();

/// "03/04/2021", with the month first.
std::string GetLocalDateString();
std::string ToLocalDateString(std::int64_t milliseconds);
/// "03/04/2021 17:06", or "03/04/2021 17:06:07".
std::string GetLocalDateTimeString(bool includeSeconds);
std::string ToLocalDateTimeString(std::int64_t milliseconds, bool includeSeconds);
/// "03/04/2021 17:06:07.089".
std::string GetLocalDateTimeMSString();
std::string ToDateTimeMSString(DateTime time);
/// "2021-03-04T17:06:07.0890000Z".
std::string ConvertDateTimeToISO8601String(DateTime time);

/// The UTC clock reading in a pattern of strftime.
std::string Format(DateTime time, const char* pattern);

}  // namespace LongTime
}  // namespace QV

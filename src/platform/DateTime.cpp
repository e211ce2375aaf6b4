/*
 * Converts between calendar fields and a day count held in a double. Encoding turns a date into
 * days from 1970-01-01 and shifts that to the 1899-12-30 origin; decoding rounds the value to
 * milliseconds, splits it by floor division and runs the calendar step in reverse. The decoders,
 * DateOf and DaysBetween share that rounding, so they agree on which day a value near midnight
 * belongs to. The only state is the replaceable clock that Now consults first.
 */
#include "DateTime.h"

#include "Errors.h"

#include <QDateTime>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;
// Day number (days since 1970-01-01) of the value 0.
constexpr std::int64_t kEpochOffset = -25569;

// A function-local static is built on first use, so the clock can be set or read even during
// static initialisation.
std::function<TDateTime()>& Clock() {
    static std::function<TDateTime()> clock;
    return clock;
}

// C++ division truncates toward zero, so a negative inexact quotient is lowered by one: -108000000
// ms (-1.25 days) gives day -2, not -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Proleptic Gregorian calendar, days relative to 1970-01-01 (H. Hinnant's
// civil-date algorithms).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    // Days before the month, with March as 0: April gives (153 + 2) / 5 = 31.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Removes the leap days before dividing by 365. The last term matters on day 146096, the end
    // of an era: without it the result would be 400 instead of 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Indexes the table directly, so month must already be 1 to 12; TryEncodeDate tests that before
// calling.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Values are resolved to whole milliseconds first, so that a value a hair
// below midnight (floating error of a sum) reads as the next day, not as
// 23:59:59.999 of the one before. The date part is the floor, so values
// before 1899-12-30 count backwards day by day.
std::int64_t ToMilliseconds(TDateTime value) {
    return static_cast<std::int64_t>(std::llround(value * static_cast<double>(kMsPerDay)));
}

} // namespace

TDateTime Now() {
    if (Clock())
        return Clock()();
    const QDateTime now = QDateTime::currentDateTime();
    const std::int64_t day = now.date().toJulianDay() - QDate(1899, 12, 30).toJulianDay();
    return static_cast<double>(day) + now.time().msecsSinceStartOfDay() / double(kMsPerDay);
}

void SetClock(std::function<TDateTime()> clock) {
    Clock() = std::move(clock);
}

// On failure result is left untouched.
bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return false;
    // Subtracting the negative offset adds 25569: 1900-01-01 is day -25567, giving 2.
    result = static_cast<double>(DaysFromCivil(year, month, day) - kEpochOffset);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    // The largest sum, 86399999, fits an int, and the result stays below 1.
    return ((hour * 3600 + minute * 60 + second) * 1000 + millisecond) / double(kMsPerDay);
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    CivilFromDays(FloorDiv(ToMilliseconds(value), kMsPerDay) + kEpochOffset, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond) {
    // Subtracting the floored day leaves 0 to 86399999 even for negative values: -1.25 leaves
    // 64800000, which is 18:00.
    const std::int64_t ms =
        ToMilliseconds(value) - FloorDiv(ToMilliseconds(value), kMsPerDay) * kMsPerDay;
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    millisecond = static_cast<int>(ms % 1000);
}

int YearOf(TDateTime value) {
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    return year;
}

TDateTime IncDay(TDateTime value, int days) {
    return value + days;
}

int DaysBetween(TDateTime a, TDateTime b) {
    std::int64_t span = ToMilliseconds(a) - ToMilliseconds(b);
    if (span < 0)
        span = -span;
    return static_cast<int>(span / kMsPerDay);
}

TDateTime DateOf(TDateTime value) {
    return static_cast<double>(FloorDiv(ToMilliseconds(value), kMsPerDay));
}

} // namespace platform

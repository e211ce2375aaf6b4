#pragma once
// Date-time values: days since 1899-12-30 00:00, time of day as the fraction.
// Only whole-day arithmetic and calendar conversion live here; text forms are
// in DateFormats.h. Dates follow the proleptic Gregorian calendar; a value is
// first rounded to the millisecond, and its day is the floor, so values before
// 1899-12-30 count back day by day (-1.25 is 1899-12-28 18:00).

#include <functional>

namespace platform {

using TDateTime = double;

// The one place the program reads the clock: the current local date and time.
TDateTime Now();

// Tests replace the clock; an empty function restores the real one.
void SetClock(std::function<TDateTime()> clock);

// Calendar date to value (00:00). Throws EConvertError for a date that does
// not exist; TryEncodeDate reports that instead.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
// Time of day as a fraction of a day.
TDateTime EncodeTime(int hour, int minute, int second, int millisecond = 0);

void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);

int YearOf(TDateTime value);
// The value that many calendar days later (earlier for a negative count),
// time of day kept.
TDateTime IncDay(TDateTime value, int days = 1);
// Whole days between two values, without sign; a part of a day is dropped.
int DaysBetween(TDateTime a, TDateTime b);
// The value with its time of day removed.
TDateTime DateOf(TDateTime value);

} // namespace platform

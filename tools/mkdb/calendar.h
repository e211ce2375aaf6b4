#pragma once
// Solar-term days for the almanac database's `calendar` table, computed from
// the Sun's apparent longitude (ERFA) and ΔT (Espenak–Meeus).
//
// The days are those of the computation in China Standard Time (UTC+8) for
// every year. Published tables (e.g. the Hong Kong Observatory's) differ for a
// few terms before 1929, which were reckoned on Beijing local time, and for terms
// within seconds of midnight, where the ΔT model and rounding decide the day.

#include <optional>
#include <vector>

struct CalendarRow {
    int nian, jieqimonth, jieqiday, zhongqiday;
};

struct CivilDate {
    int year, month, day;
};

// Years ComputeCalendar accepts: the span over which eraEpv00 is fitted to
// the JPL ephemeris (outside it ERFA itself warns) and over which every
// month's two terms are known to fall inside that month.
inline constexpr int kFirstCalendarYear = 1900;
inline constexpr int kLastCalendarYear = 2100;

// Given a month 1..12, returns the apparent solar longitude in degrees of its
// first solar term (节): 285° for January (小寒), 315° for February (立春), ...
double JieLongitudeDeg(int month);

// Given a month 1..12, returns the apparent solar longitude in degrees of its
// middle solar term (中气): 300° for January (大寒), 0° for March (春分), ...
double ZhongqiLongitudeDeg(int month);

// Given a TT Julian date, returns the Sun's apparent geocentric ecliptic
// longitude in degrees, 0 ≤ λ < 360, referred to the true equinox and the
// ecliptic of date (light time, annual aberration, IAU 2006/2000A
// precession–nutation).
double SunApparentLongitudeDeg(double jdTT);

// Given an apparent solar longitude in degrees and a TT Julian date within a
// few weeks of the wanted instant, returns the TT Julian date at which the
// Sun's apparent longitude reaches it (to about a millisecond).
double SunLongitudeCrossingJdTT(double longitudeDeg, double guessJdTT);

// Given a Gregorian year and the longitude in degrees of one of the 24 solar
// terms (a multiple of 15°), returns the TT Julian date of that term in that
// year.
double SolarTermJdTT(int year, double longitudeDeg);

// Given a TT Julian date, returns its Gregorian date in China Standard Time
// (UTC+8, UT taken as UTC); nullopt where ERFA cannot convert the date.
std::optional<CivilDate> ChinaStandardDateFromJdTT(double jdTT);

// Rows for every month of every year from firstYear to lastYear inclusive,
// ordered by year and month; empty when firstYear > lastYear. Throws
// std::out_of_range for years outside kFirstCalendarYear..kLastCalendarYear.
std::vector<CalendarRow> ComputeCalendar(int firstYear, int lastYear);

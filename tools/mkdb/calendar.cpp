#include "calendar.h"

#include "deltat.h"

#include <cmath>
#include <erfa.h>
#include <erfam.h>
#include <stdexcept>
#include <string>

namespace {

// Mean motion of the Sun in longitude, degrees per day.
constexpr double kSunDegPerDay = 0.98564736;
// Mean longitude of the Sun at 0h on 1 January, roughly, in degrees.
constexpr double kSunLongitudeJan1Deg = 280.5;
// Newton stops once a step is below this many days (0.9 s); the error left
// is then below 1e-8 day, as the rate it uses is good to parts in 10^4.
constexpr double kCrossingToleranceDays = 1e-5;
constexpr int kMaxCrossingSteps = 20;

// Wraps an angle in degrees into [-180, 180).
double WrapDeg180(double deg) {
    return deg - 360.0 * std::floor((deg + 180.0) / 360.0);
}

// Wraps an angle in degrees into [0, 360).
double WrapDeg360(double deg) {
    return deg - 360.0 * std::floor(deg / 360.0);
}

// The Sun's apparent longitude in degrees to about 0.01°, from its mean
// longitude and the equation of centre (Meeus, Astronomical Algorithms,
// ch. 25): cheap first guesses for the crossing search.
double SunLongitudeRoughDeg(double jdTT) {
    const double days = jdTT - ERFA_DJ00;
    const double anomalyRad = (357.52911 + 0.98560028 * days) * ERFA_DD2R;
    const double centreDeg =
        1.914602 * std::sin(anomalyRad) + 0.019993 * std::sin(2.0 * anomalyRad);
    return 280.46646 + kSunDegPerDay * days + centreDeg - 0.00569;
}

// The Sun's apparent longitude at jdTT, in degrees, and its rate of change in
// degrees per day: the geometric rate, which differs from the apparent one by
// parts in 10^4 (aberration and nutation vary slowly) and so serves Newton's
// method.
double SunApparentLongitudeAndRateDeg(double jdTT, double* rateDegPerDay) {
    // TT serves as TDB: they differ by under 2 ms.
    const double date1 = ERFA_DJ00;
    const double date2 = jdTT - ERFA_DJ00;

    // Earth heliocentric and barycentric, au and au/day, BCRS axes. The status
    // only warns of dates outside 1900–2100.
    double pvh[2][3];
    double pvb[2][3];
    (void)eraEpv00(date1, date2, pvh, pvb);

    // The Sun where it was when the light now arriving left it: the Earth's
    // heliocentric vector reversed, less the Sun's own barycentric motion over
    // the light time.
    const double lightTimeDays = std::sqrt(eraPdp(pvh[0], pvh[0])) / ERFA_DC;
    double toSun[3];
    double sunVelocity[3];
    for (int i = 0; i < 3; ++i) {
        toSun[i] = -pvh[0][i] - lightTimeDays * (pvb[1][i] - pvh[1][i]);
        sunVelocity[i] = -pvh[1][i];
    }
    double distanceAu = 0.0;
    double natural[3];
    eraPn(toSun, &distanceAu, natural);

    // Annual aberration from the Earth's barycentric velocity, in units of c.
    double velocityC[3];
    for (int i = 0; i < 3; ++i) {
        velocityC[i] = pvb[1][i] / ERFA_DC;
    }
    const double bm1 = std::sqrt(1.0 - eraPdp(velocityC, velocityC));
    double apparent[3];
    eraAb(natural, velocityC, distanceAu, bm1, apparent);

    // Onto the ecliptic and mean equinox of date; nutation then moves the
    // equinox along the ecliptic by exactly Δψ.
    double toEcliptic[3][3];
    eraEcm06(date1, date2, toEcliptic);
    double ecliptic[3];
    eraRxp(toEcliptic, apparent, ecliptic);
    double dpsi = 0.0;
    double deps = 0.0;
    eraNut06a(date1, date2, &dpsi, &deps);

    if (rateDegPerDay != nullptr) {
        double p[3];
        double v[3];
        eraRxp(toEcliptic, toSun, p);
        eraRxp(toEcliptic, sunVelocity, v);
        *rateDegPerDay = (p[0] * v[1] - p[1] * v[0]) / (p[0] * p[0] + p[1] * p[1]) * ERFA_DR2D;
    }
    return eraAnp(std::atan2(ecliptic[1], ecliptic[0]) + dpsi) * ERFA_DR2D;
}

} // namespace

double JieLongitudeDeg(int month) {
    return WrapDeg360(285.0 + 30.0 * (month - 1));
}

double ZhongqiLongitudeDeg(int month) {
    return WrapDeg360(300.0 + 30.0 * (month - 1));
}

double SunApparentLongitudeDeg(double jdTT) {
    return SunApparentLongitudeAndRateDeg(jdTT, nullptr);
}

double SunLongitudeCrossingJdTT(double longitudeDeg, double guessJdTT) {
    // Newton's method. The longitude rises almost linearly: from a guess
    // within an hour two evaluations reach the tolerance, from one within two
    // days three or four.
    double jd = guessJdTT;
    for (int step = 0; step < kMaxCrossingSteps; ++step) {
        double rate = kSunDegPerDay;
        const double past = WrapDeg180(SunApparentLongitudeAndRateDeg(jd, &rate) - longitudeDeg);
        const double correction = past / rate;
        jd -= correction;
        if (std::fabs(correction) < kCrossingToleranceDays) {
            break;
        }
    }
    return jd;
}

double SolarTermJdTT(int year, double longitudeDeg) {
    double djm0 = 0.0;
    double djm = 0.0;
    (void)eraCal2jd(year, 1, 1, &djm0, &djm);
    // Every term's longitude is at least 4.5° from the Sun's place at New
    // Year, so the mean motion puts the guess well inside the year, within two
    // days (the equation of centre) of the term; the rough longitude then
    // brings it to within a quarter of an hour, sparing an ERFA evaluation.
    double guess = djm0 + djm + WrapDeg360(longitudeDeg - kSunLongitudeJan1Deg) / kSunDegPerDay;
    for (int step = 0; step < 3; ++step) {
        guess -= WrapDeg180(SunLongitudeRoughDeg(guess) - longitudeDeg) / kSunDegPerDay;
    }
    return SunLongitudeCrossingJdTT(longitudeDeg, guess);
}

std::optional<CivilDate> ChinaStandardDateFromJdTT(double jdTT) {
    CivilDate date{};
    double dayFraction = 0.0;
    if (eraJd2cal(JdUTFromJdTT(jdTT), 8.0 / 24.0, &date.year, &date.month, &date.day,
                  &dayFraction) != 0) {
        return std::nullopt;
    }
    return date;
}

namespace {

// Day of the month of the term at longitudeDeg, which must fall in the given
// year and month; anything else would put a wrong day into the table.
int TermDayInMonth(int year, int month, double longitudeDeg) {
    const std::optional<CivilDate> date =
        ChinaStandardDateFromJdTT(SolarTermJdTT(year, longitudeDeg));
    if (!date || date->year != year || date->month != month) {
        throw std::runtime_error("solar term at " + std::to_string(longitudeDeg) +
                                 " degrees does not fall in " + std::to_string(year) + "-" +
                                 std::to_string(month));
    }
    return date->day;
}

} // namespace

std::vector<CalendarRow> ComputeCalendar(int firstYear, int lastYear) {
    std::vector<CalendarRow> rows;
    if (firstYear > lastYear) {
        return rows;
    }
    if (firstYear < kFirstCalendarYear || lastYear > kLastCalendarYear) {
        throw std::out_of_range("solar-term years " + std::to_string(firstYear) + ".." +
                                std::to_string(lastYear) + " outside " +
                                std::to_string(kFirstCalendarYear) + ".." +
                                std::to_string(kLastCalendarYear));
    }
    rows.reserve(static_cast<std::size_t>(lastYear - firstYear + 1) * 12);
    for (int year = firstYear; year <= lastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            rows.push_back({year, month, TermDayInMonth(year, month, JieLongitudeDeg(month)),
                            TermDayInMonth(year, month, ZhongqiLongitudeDeg(month))});
        }
    }
    return rows;
}

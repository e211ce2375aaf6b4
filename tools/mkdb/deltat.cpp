/*
 * Converts Terrestrial Time to Universal Time by subtracting ΔT, the slowly varying gap between
 * the two. A Julian date is first turned into a decimal year, which selects a fitted polynomial or
 * the long-term parabola; the resulting seconds are scaled to days and taken off the date. Nothing
 * is kept between calls.
 */
#include "deltat.h"

namespace {

// Mean Gregorian year in days, and JD of 2000 January 1 0h.
constexpr double kDaysPerYear = 365.2425;
constexpr double kJd2000Jan1 = 2451544.5;
constexpr double kSecondsPerDay = 86400.0;

// Long-term parabola of the canon, used beyond the fitted spans.
double LongTermSeconds(double y) {
    const double u = (y - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u;
}

} // namespace

// The spans are half-open and tested in ascending order, so each test relies on the earlier ones
// having returned. Every fitted polynomial is nested around its own origin (u in centuries, t in
// years), and its coefficients hold for that origin alone.
double DeltaTSeconds(double y) {
    if (y < -500.0) {
        return LongTermSeconds(y);
    }
    if (y < 500.0) {
        const double u = y / 100.0;
        return 10583.6 +
               u * (-1014.41 +
                    u * (33.78311 + u * (-5.952053 +
                                         u * (-0.1798452 + u * (0.022174192 + u * 0.0090316521)))));
    }
    if (y < 1600.0) {
        const double u = (y - 1000.0) / 100.0;
        return 1574.2 +
               u * (-556.01 +
                    u * (71.23472 + u * (0.319781 + u * (-0.8503463 +
                                                         u * (-0.005050998 + u * 0.0083572073)))));
    }
    if (y < 1700.0) {
        const double t = y - 1600.0;
        return 120.0 + t * (-0.9808 + t * (-0.01532 + t / 7129.0));
    }
    if (y < 1800.0) {
        const double t = y - 1700.0;
        return 8.83 + t * (0.1603 + t * (-0.0059285 + t * (0.00013336 - t / 1174000.0)));
    }
    if (y < 1860.0) {
        const double t = y - 1800.0;
        return 13.72 +
               t * (-0.332447 +
                    t * (0.0068612 +
                         t * (0.0041116 +
                              t * (-0.00037436 + t * (0.0000121272 +
                                                      t * (-0.0000001699 + t * 0.000000000875))))));
    }
    if (y < 1900.0) {
        const double t = y - 1860.0;
        return 7.62 + t * (0.5737 +
                           t * (-0.251754 + t * (0.01680668 + t * (-0.0004473624 + t / 233174.0))));
    }
    if (y < 1920.0) {
        const double t = y - 1900.0;
        return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - t * 0.000197)));
    }
    if (y < 1941.0) {
        const double t = y - 1920.0;
        return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
    }
    if (y < 1961.0) {
        const double t = y - 1950.0;
        return 29.07 + t * (0.407 + t * (-1.0 / 233.0 + t / 2547.0));
    }
    if (y < 1986.0) {
        const double t = y - 1975.0;
        return 45.45 + t * (1.067 + t * (-1.0 / 260.0 - t / 718.0));
    }
    if (y < 2005.0) {
        const double t = y - 2000.0;
        return 63.86 + t * (0.3345 + t * (-0.060374 +
                                          t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))));
    }
    if (y < 2050.0) {
        const double t = y - 2000.0;
        return 62.92 + t * (0.32217 + t * 0.005589);
    }
    // The correction shrinks to zero at 2150, where the parabola takes over at 328.48 s. At 2050
    // it is 56.28 s, giving 149.28 - 56.28 = 93.00 s, which meets the preceding fit's 93.00 s.
    if (y < 2150.0) {
        // The canon's bridge from the 2005–2050 fit onto the parabola.
        return LongTermSeconds(y) - 0.5628 * (2150.0 - y);
    }
    return LongTermSeconds(y);
}

// Linear in mean years, so it can stray slightly from the calendar; ΔT changes too slowly for that
// to matter. JD 2451544.5 gives 2000.0.
double DecimalYearFromJd(double jd) {
    return 2000.0 + (jd - kJd2000Jan1) / kDaysPerYear;
}

double JdUTFromJdTT(double jdTT) {
    // ΔT is looked up at the TT date itself, since the shift to UT barely moves the decimal year.
    // At 2000.0 it is 63.86 s, or about 0.00074 day.
    return jdTT - DeltaTSeconds(DecimalYearFromJd(jdTT)) / kSecondsPerDay;
}

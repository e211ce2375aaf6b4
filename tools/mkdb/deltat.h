#pragma once
// ΔT = TT − UT, from the Espenak–Meeus polynomials (NASA, "Polynomial
// Expressions for Delta T", Five Millennium Canon of Solar Eclipses,
// −1999 to +3000). UT is taken as UTC: they differ by under a second.

// Given a decimal Gregorian year (2024.5 is the middle of 2024), returns ΔT
// in seconds.
double DeltaTSeconds(double decimalYear);

// Given a Julian date on any uniform-enough scale, returns its decimal
// Gregorian year, as DeltaTSeconds wants it.
double DecimalYearFromJd(double jd);

// Given a TT Julian date, returns the UT Julian date of the same instant.
double JdUTFromJdTT(double jdTT);

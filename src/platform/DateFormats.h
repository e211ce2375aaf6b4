#pragma once
// Process-wide date, time and number text settings, and the conversions that
// follow them. FixDateFormats pins the date and time forms whatever the
// user's regional settings; separators and names still follow the locale.

#include "DateTime.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace platform {

struct FormatSettings {
    QString DateSeparator = "/";
    QString ShortDateFormat = "M/d/yyyy";
    QString LongDateFormat = "dddd, MMMM d, yyyy";
    QString TimeSeparator = ":";
    QString ShortTimeFormat = "h:mm";
    QString LongTimeFormat = "h:mm:ss";
    QString TimeAMString = "am";
    QString TimePMString = "pm";
    QString CurrencyString;
    int CurrencyFormat = 0;
    int NegCurrFormat = 0;
    int CurrencyDecimals = 0;
    QString ThousandSeparator = ",";
    QString DecimalSeparator = ".";
    QString ListSeparator = ",";
    QStringList ShortMonthNames, LongMonthNames; // 12 each
    QStringList ShortDayNames, LongDayNames;     // 7 each, Sunday first
    QStringList EraNames;                        // far-eastern locales only
    int TwoDigitYearCenturyWindow = 50;
};

// The settings in force for the whole process.
FormatSettings& Formats();

// Resets the locale to the user's default, then fixes the date and time forms
// and takes the rest from that locale.
void FixDateFormats();
// The same from a given locale (the seam for tests).
void FixDateFormatsFrom(const QLocale& locale);

// Reads a date by the reading rule of the short date form: year, month and
// day, separated by the date separator. Throws EConvertError
// "'<text>' is not a valid date".
TDateTime StrToDate(const QString& text);
bool TryStrToDate(const QString& text, TDateTime& result);
// The short date form of a value.
QString DateToStr(TDateTime value);
// Formats with the tokens yyyy yy MMMM MMM MM M dddd ddd dd d hh h nn mm ss
// ('mm' after an hour token means minutes) and 'quoted' literals.
QString FormatDateTime(const QString& format, TDateTime value);

// Decimal integer conversion: leading blanks, an optional sign, digits and
// nothing else. Throws EConvertError
// "'<text>' is not a valid integer value".
int StrToInt(const QString& text);
QString IntToStr(int value);

} // namespace platform

// Date-time values, the fixed date text form and the number conversions.

#include "platform/DateFormats.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"

#include <QDate>
#include <QtTest>

using namespace platform;

namespace {

// Runs f and returns the message of the EConvertError it throws. When nothing is thrown it returns
// a marker text, so a comparison with the expected message fails and shows that no exception came.
// An exception of another type is not caught here.
template <class F> QString ConvertErrorOf(F&& f) {
    try {
        f();
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

// Decodes the value directly and joins the numbers without padding, so 20 January 2024 gives
// "2024-1-20". It does not read Formats(), which keeps the checks independent of the date form a
// test has set. Expected texts must be unpadded too.
QString Ymd(TDateTime value) {
    int y = 0, m = 0, d = 0;
    DecodeDate(value, y, m, d);
    return QStringLiteral("%1-%2-%3").arg(y).arg(m).arg(d);
}

} // namespace

// The tests share two global states, the clock and Formats(). Qt Test calls init before and
// cleanup after each test function and each data row, so a test may change either state without
// upsetting the next one. The exception is TwoDigitYearCenturyWindow, which init leaves as it is.
class TestDates : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Reading two-digit years depends on the clock.
        SetClock([] { return EncodeDate(2024, 6, 1) + 0.5; });
        // Restores the fixed forms after a test such as readingOrderFollowsTheShortDateForm has
        // changed them, and gives the English month and day names that the rows of formatTokens
        // expect.
        FixDateFormatsFrom(QLocale(QStringLiteral("en_GB")));
    }
    // An empty function puts the real clock back, as clockSeam checks.
    void cleanup() { SetClock({}); }

    void encodeKnownDays() {
        // Day 0 is 30 December 1899 and whole numbers count days from it, so 1 January 1900 is 2
        // and the day before day 0 is -1.
        QCOMPARE(EncodeDate(1899, 12, 30), 0.0);
        QCOMPARE(EncodeDate(1900, 1, 1), 2.0);
        QCOMPARE(EncodeDate(2024, 1, 20), 45311.0);
        QCOMPARE(EncodeDate(1899, 12, 29), -1.0);
        // The two ends of the range, years 1 and 9999. decodeMatchesTheCalendarEverywhere uses the
        // same numbers as its loop bounds.
        QCOMPARE(EncodeDate(1, 1, 1), -693593.0);
        QCOMPARE(EncodeDate(9999, 12, 31), 2958465.0);
        QCOMPARE(EncodeDate(2000, 2, 29) - EncodeDate(2000, 2, 28), 1.0);
    }

    void encodeRejectsImpossibleDates_data() {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::newRow("29 Feb of a common year") << 2023 << 2 << 29;
        QTest::newRow("29 Feb 1900") << 1900 << 2 << 29;
        QTest::newRow("month 13") << 2024 << 13 << 1;
        QTest::newRow("month 0") << 2024 << 0 << 1;
        QTest::newRow("day 0") << 2024 << 1 << 0;
        QTest::newRow("31 April") << 2024 << 4 << 31;
        QTest::newRow("year 0") << 0 << 1 << 1;
        QTest::newRow("year 10000") << 10000 << 1 << 1;
    }
    void encodeRejectsImpossibleDates() {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        // Both forms must agree: the throwing one reports the fixed message, the Try one returns
        // false for the same numbers.
        QCOMPARE(ConvertErrorOf([&] { EncodeDate(y, m, d); }),
                 QStringLiteral("Invalid argument to date encode"));
        TDateTime unused = 0;
        QVERIFY(!TryEncodeDate(y, m, d, unused));
    }

    // Every day from year 1 to 9999 against Qt's proleptic Gregorian calendar.
    void decodeMatchesTheCalendarEverywhere() {
        const QDate base(1899, 12, 30);
        // 3652059 days in all. EncodeDate has to give back the same n, so the two functions are
        // checked as exact inverses over the whole range.
        for (int n = -693593; n <= 2958465; ++n) {
            int y = 0, m = 0, d = 0;
            DecodeDate(n, y, m, d);
            const QDate expected = base.addDays(n);
            if (y != expected.year() || m != expected.month() || d != expected.day())
                QFAIL(qPrintable(
                    QStringLiteral("day %1 decoded as %2-%3-%4").arg(n).arg(y).arg(m).arg(d)));
            if (EncodeDate(y, m, d) != n)
                QFAIL(qPrintable(QStringLiteral("day %1 does not round-trip").arg(n)));
        }
    }

    void timeOfDayAndNegativeValues() {
        int h = 0, mi = 0, s = 0, ms = 0;
        // The date is the whole part and the time the fraction of a day. The milliseconds must
        // survive the addition to a number as large as 45311.
        DecodeTime(EncodeDate(2024, 1, 20) + EncodeTime(13, 5, 9, 250), h, mi, s, ms);
        QCOMPARE(QList<int>({h, mi, s, ms}), QList<int>({13, 5, 9, 250}));
        // Before the epoch the date part is the floor: -1.25 is 1899-12-28 18:00.
        QCOMPARE(Ymd(-1.25), QStringLiteral("1899-12-28"));
        // The time counts up from the floored day even for negative values: -1.25 lies 0.75 above
        // -2, which is 18:00.
        DecodeTime(-1.25, h, mi, s, ms);
        QCOMPARE(QList<int>({h, mi, s, ms}), QList<int>({18, 0, 0, 0}));
        QCOMPARE(DateOf(-1.25), -2.0);
        QCOMPARE(DateOf(45311.75), 45311.0);
        // -0.5 floors to -1, so it is noon on the day before day 0. Cutting towards zero would
        // give 1899-12-30.
        QCOMPARE(Ymd(-0.5), QStringLiteral("1899-12-29"));
        QCOMPARE(ConvertErrorOf([] { EncodeTime(24, 0, 0); }),
                 QStringLiteral("Invalid argument to time encode"));
    }

    // A sum a hair below midnight is that midnight, not 23:59:59.999.
    void floatingErrorDoesNotLoseADay() {
        // 45310 is 19 January 2024, and ten steps of 0.1 ought to add one whole day. The binary
        // fraction for 0.1 is inexact, so the sum ends slightly low.
        TDateTime t = 45310;
        for (int i = 0; i < 10; ++i)
            t += 0.1; // 45310.99999999999...
        // Shows that the sum really falls short of 45311; without this the checks below would
        // prove nothing about rounding. Plain truncation would give 0 days between and 45310 from
        // DateOf.
        QVERIFY(t < 45311.0);
        QCOMPARE(Ymd(t), QStringLiteral("2024-1-20"));
        QCOMPARE(DaysBetween(t, 45310), 1);
        QCOMPARE(DateOf(t), 45311.0);
    }

    void daysBetweenAndIncDay() {
        const TDateTime start = EncodeDate(2024, 1, 20);
        QCOMPARE(DaysBetween(start, IncDay(start, 13)), 13);
        QCOMPARE(DaysBetween(IncDay(start, 13), start), 13);
        QCOMPARE(DaysBetween(start + 0.5, start + 2.25), 1); // part day dropped
        // A difference of 2.25 gives 2. The 1.75 above gives 1 although two midnights lie between,
        // so the count is of full 24-hour spans and not of midnights passed.
        QCOMPARE(DaysBetween(start + 0.25, start + 2.5), 2);
        QCOMPARE(DaysBetween(EncodeDate(1901, 1, 6), EncodeDate(1984, 2, 4)),
                 int(QDate(1901, 1, 6).daysTo(QDate(1984, 2, 4))));
        // Going back over the end of the year keeps the time of day: 20 January 18:00 less 20 days
        // is 31 December 18:00.
        QCOMPARE(IncDay(start + 0.75, -20), EncodeDate(2023, 12, 31) + 0.75);
        QCOMPARE(YearOf(EncodeDate(2024, 12, 31) + 0.999), 2024);
        QCOMPARE(YearOf(0), 1899);
    }

    void clockSeam() {
        SetClock([] { return 12345.5; });
        QCOMPARE(Now(), 12345.5);
        // With no function set, Now() falls back to the system clock. Only the date is compared
        // exactly, since time passes between the two readings.
        SetClock({});
        const TDateTime now = Now();
        const QDateTime real = QDateTime::currentDateTime();
        QCOMPARE(Ymd(now), QStringLiteral("%1-%2-%3")
                               .arg(real.date().year())
                               .arg(real.date().month())
                               .arg(real.date().day()));
        // The clock value must carry a time of day as well. A value with no fraction is accepted
        // only in the first second after midnight, when it can be correct.
        QVERIFY(now != DateOf(now) || real.time().msecsSinceStartOfDay() < 1000);
    }

    void fixedFormsWhateverTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("en_GB (d/m/y, 12-hour)") << "en_GB";
        QTest::newRow("en_US (m/d/y, 12-hour)") << "en_US";
        QTest::newRow("de_DE") << "de_DE";
        QTest::newRow("zh_CN") << "zh_CN";
        QTest::newRow("C") << "C";
    }
    void fixedFormsWhateverTheLocale() {
        QFETCH(QString, locale);
        // Start from the locale's own forms, as the platform would have them.
        const QLocale l(locale);
        // init has already fixed the forms, so they are overwritten first; otherwise the checks
        // would pass even if the call below changed nothing.
        Formats().ShortDateFormat = l.dateFormat(QLocale::ShortFormat);
        Formats().DateSeparator = QStringLiteral("/");
        Formats().ShortTimeFormat = l.timeFormat(QLocale::ShortFormat);
        Formats().TwoDigitYearCenturyWindow = 30;
        FixDateFormatsFrom(l);
        const FormatSettings& f = Formats();
        QCOMPARE(f.DateSeparator, QStringLiteral("-"));
        QCOMPARE(f.ShortDateFormat, QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(f.LongDateFormat, QStringLiteral("yyyy'年'M'月'd'日'"));
        QCOMPARE(f.TimeSeparator, QStringLiteral(":"));
        QCOMPARE(f.ShortTimeFormat, QStringLiteral("hh:mm"));
        QCOMPARE(f.LongTimeFormat, QStringLiteral("hh:mm:ss"));
        QCOMPARE(f.TwoDigitYearCenturyWindow, 30); // not touched
        // init does not restore this field, and readingRule depends on 50: with the clock in 2024
        // the window then starts at 1974.
        Formats().TwoDigitYearCenturyWindow = 50;

        const TDateTime day = EncodeDate(2024, 1, 20);
        QCOMPARE(DateToStr(day), QStringLiteral("2024-01-20"));
        QCOMPARE(StrToDate(QStringLiteral("2024-1-20")), day);
        QCOMPARE(FormatDateTime(f.LongDateFormat, day), QStringLiteral("2024年1月20日"));
        QCOMPARE(FormatDateTime(f.LongTimeFormat, day + EncodeTime(15, 4, 5)),
                 QStringLiteral("15:04:05"));
        QCOMPARE(FormatDateTime(f.ShortTimeFormat, day + EncodeTime(9, 7, 0)),
                 QStringLiteral("09:07"));
    }

    void localeDrivenValuesFollowTheLocale() {
        FixDateFormatsFrom(QLocale(QStringLiteral("de_DE")));
        // A copy, so it has to be taken again after each later call of FixDateFormatsFrom.
        FormatSettings f = Formats();
        QCOMPARE(f.DecimalSeparator, QStringLiteral(","));
        QCOMPARE(f.ThousandSeparator, QStringLiteral("."));
        QCOMPARE(f.ListSeparator, QStringLiteral(";"));
        QCOMPARE(f.CurrencyString, QStringLiteral("€"));
        QCOMPARE(f.CurrencyFormat, 3); // "1 €"
        QCOMPARE(f.NegCurrFormat, 8);  // "-1 €"
        QCOMPARE(f.CurrencyDecimals, 2);
        QCOMPARE(f.LongMonthNames.size(), 12);
        // The name lists start at January and at Sunday, so entry 0 of the day names is Sonntag
        // even though the German week begins on Monday.
        QCOMPARE(f.LongMonthNames.front(), QStringLiteral("Januar"));
        QCOMPARE(f.LongDayNames.size(), 7);
        QCOMPARE(f.LongDayNames.front(), QStringLiteral("Sonntag"));
        QCOMPARE(FormatDateTime(QStringLiteral("dddd, d. mmmm yyyy"), EncodeDate(2024, 1, 20)),
                 QStringLiteral("Samstag, 20. Januar 2024"));

        // A change of regional settings: the separators follow, the date
        // forms stay.
        FixDateFormatsFrom(QLocale(QStringLiteral("en_US")));
        f = Formats();
        QCOMPARE(f.DecimalSeparator, QStringLiteral("."));
        QCOMPARE(f.ThousandSeparator, QStringLiteral(","));
        QCOMPARE(f.ListSeparator, QStringLiteral(","));
        QCOMPARE(f.CurrencyString, QStringLiteral("$"));
        QCOMPARE(f.CurrencyFormat, 0); // "$1"
        QCOMPARE(f.NegCurrFormat, 0);  // "($1)"
        QCOMPARE(f.TimeAMString, QStringLiteral("AM"));
        QCOMPARE(f.ShortDateFormat, QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(DateToStr(EncodeDate(2024, 1, 20)), QStringLiteral("2024-01-20"));

        FixDateFormatsFrom(QLocale(QStringLiteral("ja_JP")));
        QCOMPARE(Formats().CurrencyDecimals, 0);
        QCOMPARE(Formats().TimeAMString, QStringLiteral("午前"));

        // A locale without currency gives the defaults.
        FixDateFormatsFrom(QLocale::c());
        f = Formats();
        QCOMPARE(f.CurrencyString, QString());
        QCOMPARE(QList<int>({f.CurrencyFormat, f.NegCurrFormat, f.CurrencyDecimals}),
                 QList<int>({0, 0, 0}));
        QCOMPARE(f.DecimalSeparator, QStringLiteral("."));
    }

    void fixResetsTheDefaultLocaleToTheUsers() {
        // A German default and a spoiled date form are put in place first, so the checks can show
        // that FixDateFormats() replaces both. It takes the system locale, where
        // FixDateFormatsFrom takes the one it is given.
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        Formats().ShortDateFormat = QStringLiteral("dd.MM.yy");
        FixDateFormats();
        QCOMPARE(QLocale().name(), QLocale::system().name());
        QCOMPARE(Formats().ShortDateFormat, QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(Formats().DecimalSeparator, QLocale::system().decimalPoint());
    }

    // Rows with a date must be read as that date; rows with an empty date must be refused.
    // Expected dates are unpadded because they are compared with Ymd.
    void readingRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("date"); // y-m-d, or empty for "not a valid date"
        QTest::newRow("one-digit month") << "2024-1-20"
                                         << "2024-1-20";
        QTest::newRow("two-digit month and day") << "2024-01-06"
                                                 << "2024-1-6";
        QTest::newRow("one-digit day") << "2024-1-6"
                                       << "2024-1-6";
        QTest::newRow("blanks before numbers and separators") << "  2024 - 1 -  20"
                                                              << "2024-1-20";
        // One separator may follow the day, with or without blanks; the row with two of them below
        // is refused.
        QTest::newRow("trailing separator") << "2024-1-20-"
                                            << "2024-1-20";
        QTest::newRow("trailing blanks") << "2024-1-20  "
                                         << "2024-1-20";
        QTest::newRow("trailing separator and blanks") << "2024-1-20 - "
                                                       << "2024-1-20";
        // Leading zeros are allowed as long as a number has at most four digits, so 00020 is
        // refused further down although its value is 20.
        QTest::newRow("leading zeros within four digits") << "2024-0001-020"
                                                          << "2024-1-20";
        QTest::newRow("29 Feb of a leap year") << "2024-2-29"
                                               << "2024-2-29";
        // The count of digits decides, not the value: 0024 is the year 24, while 24 goes through
        // the century window and becomes 2024.
        QTest::newRow("four-digit small year") << "0024-1-20"
                                               << "24-1-20";
        QTest::newRow("two-digit year inside window") << "24-1-20"
                                                      << "2024-1-20";
        // The window starts at 2024 - 50 = 1974. 74 gives 1974, which is inside; 73 would give
        // 1973, before the start, and so moves on a hundred years to 2073.
        QTest::newRow("two-digit year at window start") << "74-1-1"
                                                        << "1974-1-1";
        QTest::newRow("two-digit year before window start") << "73-12-31"
                                                            << "2073-12-31";
        QTest::newRow("one-digit year") << "5-3-1"
                                        << "2005-3-1";

        QTest::newRow("30 February") << "2024-2-30"
                                     << "";
        QTest::newRow("month 13") << "2024-13-1"
                                  << "";
        QTest::newRow("day 0 (missing solar-term day)") << "2024-1-0"
                                                        << "";
        QTest::newRow("29 Feb of a common year") << "2023-2-29"
                                                 << "";
        QTest::newRow("year 0") << "0000-1-1"
                                << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks only") << "   "
                                     << "";
        QTest::newRow("two numbers") << "2024-1"
                                     << "";
        QTest::newRow("other separator") << "2024/1/20"
                                         << "";
        QTest::newRow("five-digit year") << "20240-1-20"
                                         << "";
        QTest::newRow("five-digit day") << "2024-1-00020"
                                        << "";
        QTest::newRow("trailing text") << "2024-1-20x"
                                       << "";
        QTest::newRow("two trailing separators") << "2024-1-20--"
                                                 << "";
        QTest::newRow("doubled separator") << "2024--1-20"
                                           << "";
        QTest::newRow("leading separator") << "-2024-1-20"
                                           << "";
        QTest::newRow("blank between digits") << "2024-1-2 0"
                                              << "";
        // A tab is refused where spaces are accepted, and in the next row full-width digits are
        // refused where ASCII ones are read.
        QTest::newRow("tab is not a blank") << "2024-1-20\t"
                                            << "";
        QTest::newRow("full-width digits") << "２０２４-1-20"
                                           << "";
        QTest::newRow("year suffix") << "2024年"
                                     << "";
    }
    void readingRule() {
        QFETCH(QString, text);
        QFETCH(QString, date);
        // -1 is 1899-12-29, which no row expects, so a call that returns true without setting the
        // value is noticed.
        TDateTime value = -1;
        if (date.isEmpty()) {
            QCOMPARE(ConvertErrorOf([&] { StrToDate(text); }),
                     QStringLiteral("'%1' is not a valid date").arg(text));
            QVERIFY(!TryStrToDate(text, value));
        } else {
            QVERIFY(TryStrToDate(text, value));
            QCOMPARE(Ymd(value), date);
            QCOMPARE(StrToDate(text), value);
        }
    }

    // The order of the numbers comes from the short date form.
    void readingOrderFollowsTheShortDateForm() {
        // Both fields are changed together, since the form gives the order of the numbers and
        // DateSeparator the mark between them. init sets them back for the next test.
        Formats().ShortDateFormat = QStringLiteral("dd/MM/yyyy");
        Formats().DateSeparator = QStringLiteral("/");
        QCOMPARE(Ymd(StrToDate(QStringLiteral("20/1/2024"))), QStringLiteral("2024-1-20"));
        Formats().ShortDateFormat = QStringLiteral("M/d/yyyy");
        QCOMPARE(Ymd(StrToDate(QStringLiteral("1/20/2024"))), QStringLiteral("2024-1-20"));
        QCOMPARE(DateToStr(EncodeDate(2024, 1, 20)), QStringLiteral("1/20/2024"));
    }

    // Each row formats the same moment, Saturday 6 January 2024 at 17:05:09, so single-digit parts
    // show the padding and the hour shows the 12-hour and 24-hour forms.
    void formatTokens_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("short date") << "yyyy-MM-dd"
                                    << "2024-01-06";
        QTest::newRow("two-digit year") << "yy/m/d"
                                        << "24-1-6";
        QTest::newRow("month names") << "mmm mmmm"
                                     << "Jan January";
        QTest::newRow("day names") << "ddd dddd"
                                   << "Sat Saturday";
        QTest::newRow("mm after hh is minutes") << "hh:mm:ss"
                                                << "17:05:09";
        // h gives the 24-hour value 17 unless an am/pm mark in the format turns it into 5, as in
        // the next row.
        QTest::newRow("nn is minutes") << "h:nn"
                                       << "17:05";
        QTest::newRow("12-hour with marks") << "h:nn am/pm"
                                            << "5:05 pm";
        QTest::newRow("quoted literals") << "yyyy'年'M\"月\"d'日'"
                                         << "2024年1月6日";
        QTest::newRow("short date and long time") << "c"
                                                  << "2024-01-06 17:05:09";
        QTest::newRow("milliseconds") << "ss.zzz"
                                      << "09.000";
    }
    void formatTokens() {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(FormatDateTime(format, EncodeDate(2024, 1, 6) + EncodeTime(17, 5, 9)), text);
    }

    void strToInt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("year") << "1984" << true << 1984;
        QTest::newRow("leading blanks") << "  42" << true << 42;
        QTest::newRow("minus") << "-7" << true << -7;
        QTest::newRow("plus") << "+7" << true << 7;
        QTest::newRow("leading zeros") << "007" << true << 7;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        // The literal 2147483648 does not fit an int, so the smallest value is written as a
        // subtraction.
        QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("trailing blank") << "42 " << false << 0;
        QTest::newRow("trailing year mark") << "1984年" << false << 0;
        QTest::newRow("inner blank") << "19 84" << false << 0;
        // One more than the largest int; the next row exceeds 64 bits as well. Neither may wrap
        // round to a valid number.
        QTest::newRow("too large") << "2147483648" << false << 0;
        QTest::newRow("far too large") << "99999999999999999999" << false << 0;
        QTest::newRow("hex") << "0x10" << false << 0;
        QTest::newRow("full-width digits") << "１９８４" << false << 0;
        QTest::newRow("placeholder of the year list") << "ComboBox1" << false << 0;
    }
    void strToInt() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        if (valid) {
            QCOMPARE(StrToInt(text), value);
        } else {
            QCOMPARE(ConvertErrorOf([&] { StrToInt(text); }),
                     QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
        QCOMPARE(IntToStr(-2024), QStringLiteral("-2024"));
    }
};

// This main creates a QCoreApplication only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestDates)
#include "test_dates.moc"

// The computed solar-term table: ERFA solar longitude, ΔT, the UTC+8 day and
// the rows the database builder writes.

#include "calendar.h"
#include "deltat.h"

#include <QDate>
#include <QElapsedTimer>
#include <QtTest>
#include <cmath>
#include <erfa.h>
#include <stdexcept>

namespace {

constexpr double kSecondsPerDay = 86400.0;

double JdOf(int year, int month, int day, int hour = 0, int minute = 0, double second = 0.0) {
    double djm0 = 0.0;
    double djm = 0.0;
    if (eraCal2jd(year, month, day, &djm0, &djm) != 0) {
        qFatal("bad test date");
    }
    return djm0 + djm + (hour + (minute + second / 60.0) / 60.0) / 24.0;
}

// The TT Julian date of a UT instant, with the same ΔT the code uses.
double JdTTOfUt(int year, int month, int day, int hour, int minute, double second) {
    const double jdUT = JdOf(year, month, day, hour, minute, second);
    return jdUT + DeltaTSeconds(DecimalYearFromJd(jdUT)) / kSecondsPerDay;
}

const CalendarRow* FindRow(const std::vector<CalendarRow>& rows, int year, int month) {
    for (const CalendarRow& row : rows) {
        if (row.nian == year && row.jieqimonth == month) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

class TestCalendar : public QObject {
    Q_OBJECT

    // The builder's whole table, computed once: it is also the speed check.
    std::vector<CalendarRow> full_;

private slots:
    void initTestCase() {
        QElapsedTimer timer;
        timer.start();
        full_ = ComputeCalendar(1900, 2100);
        qInfo("ComputeCalendar(1900, 2100): %lld ms", static_cast<long long>(timer.elapsed()));
    }

    void termLongitudes() {
        const double jie[12] = {285, 315, 345, 15, 45, 75, 105, 135, 165, 195, 225, 255};
        const double zhong[12] = {300, 330, 0, 30, 60, 90, 120, 150, 180, 210, 240, 270};
        for (int month = 1; month <= 12; ++month) {
            QCOMPARE(JieLongitudeDeg(month), jie[month - 1]);
            QCOMPARE(ZhongqiLongitudeDeg(month), zhong[month - 1]);
        }
    }

    void deltaT_data() {
        QTest::addColumn<double>("year");
        QTest::addColumn<double>("seconds");
        // Observed ΔT (IERS / Astronomical Almanac), which the fit must follow
        // to a second; 2024 is the canon's forecast, about 5 s above the truth.
        QTest::newRow("1900") << 1900.0 << -2.7;
        QTest::newRow("1930") << 1930.0 << 24.0;
        QTest::newRow("1950") << 1950.0 << 29.1;
        QTest::newRow("1975") << 1975.0 << 45.5;
        QTest::newRow("2000") << 2000.0 << 63.8;
        QTest::newRow("2024 forecast") << 2024.0 << 73.9;
    }
    void deltaT() {
        QFETCH(double, year);
        QFETCH(double, seconds);
        QVERIFY2(std::fabs(DeltaTSeconds(year) - seconds) < 1.0,
                 qPrintable(QString::number(DeltaTSeconds(year))));
    }

    // The polynomials meet at their joins; a mistyped coefficient breaks this.
    void deltaTIsContinuousAtJoins() {
        for (double join : {-500.0, 500.0, 1600.0, 1700.0, 1800.0, 1860.0, 1900.0, 1920.0, 1941.0,
                            1961.0, 1986.0, 2005.0, 2050.0, 2150.0}) {
            const double before = DeltaTSeconds(join - 1e-6);
            const double after = DeltaTSeconds(join);
            QVERIFY2(std::fabs(before - after) < 0.5,
                     qPrintable(QStringLiteral("%1: %2 vs %3").arg(join).arg(before).arg(after)));
        }
        QCOMPARE(JdUTFromJdTT(2451545.0), 2451545.0 - DeltaTSeconds(2000.0) / kSecondsPerDay);
    }

    void chinaStandardDate_data() {
        QTest::addColumn<double>("jdTT");
        QTest::addColumn<QDate>("date");
        // The day turns at 16:00 UT.
        QTest::newRow("15:59:30 UT") << JdTTOfUt(2024, 3, 20, 15, 59, 30) << QDate(2024, 3, 20);
        QTest::newRow("16:00:30 UT") << JdTTOfUt(2024, 3, 20, 16, 0, 30) << QDate(2024, 3, 21);
        QTest::newRow("new year") << JdTTOfUt(2023, 12, 31, 16, 0, 30) << QDate(2024, 1, 1);
        QTest::newRow("leap day") << JdTTOfUt(2024, 2, 28, 16, 0, 30) << QDate(2024, 2, 29);
        // Early in the morning UT is still the same day in China.
        QTest::newRow("00:00:30 UT") << JdTTOfUt(1900, 1, 1, 0, 0, 30) << QDate(1900, 1, 1);
    }
    void chinaStandardDate() {
        QFETCH(double, jdTT);
        QFETCH(QDate, date);
        const std::optional<CivilDate> got = ChinaStandardDateFromJdTT(jdTT);
        QVERIFY(got);
        QCOMPARE(QDate(got->year, got->month, got->day), date);
    }

    void chinaStandardDateRejectsWhatErfaCannotConvert() {
        QVERIFY(!ChinaStandardDateFromJdTT(-1e7));
    }

    // Wherever the search starts (within weeks), it lands on the same instant
    // and the longitude there is the target; 0° tests the wrap at 360°.
    void crossingReachesLongitude_data() {
        QTest::addColumn<double>("longitudeDeg");
        QTest::addColumn<double>("nearJdTT");
        QTest::newRow("0 deg 2024") << 0.0 << JdOf(2024, 3, 20);
        QTest::newRow("90 deg 2024") << 90.0 << JdOf(2024, 6, 21);
        QTest::newRow("285 deg 1900") << 285.0 << JdOf(1900, 1, 6);
        QTest::newRow("270 deg 2100") << 270.0 << JdOf(2100, 12, 21);
        QTest::newRow("359.9 deg") << 359.9 << JdOf(1984, 3, 20);
    }
    void crossingReachesLongitude() {
        QFETCH(double, longitudeDeg);
        QFETCH(double, nearJdTT);
        const double reference = SunLongitudeCrossingJdTT(longitudeDeg, nearJdTT);
        const double residualDeg =
            std::remainder(SunApparentLongitudeDeg(reference) - longitudeDeg, 360.0);
        QVERIFY2(std::fabs(residualDeg) < 1e-6, qPrintable(QString::number(residualDeg)));
        for (double offsetDays : {-20.0, -3.0, 3.0, 20.0}) {
            const double jd = SunLongitudeCrossingJdTT(longitudeDeg, nearJdTT + offsetDays);
            QVERIFY2(std::fabs(jd - reference) * kSecondsPerDay < 0.01,
                     qPrintable(QString::number(offsetDays)));
        }
        const double longitude = SunApparentLongitudeDeg(nearJdTT);
        QVERIFY(longitude >= 0.0 && longitude < 360.0);
    }

    // Published instants (UTC, to the minute) of equinoxes and solstices.
    void publishedInstants_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<double>("longitudeDeg");
        QTest::addColumn<QDateTime>("utc");
        const auto at = [](int y, int mo, int d, int h, int mi) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
        };
        QTest::newRow("2000 March equinox") << 2000 << 0.0 << at(2000, 3, 20, 7, 35);
        QTest::newRow("2000 December solstice") << 2000 << 270.0 << at(2000, 12, 21, 13, 37);
        QTest::newRow("2024 March equinox") << 2024 << 0.0 << at(2024, 3, 20, 3, 6);
        QTest::newRow("2024 June solstice") << 2024 << 90.0 << at(2024, 6, 20, 20, 51);
        QTest::newRow("2024 September equinox") << 2024 << 180.0 << at(2024, 9, 22, 12, 44);
        QTest::newRow("2024 December solstice") << 2024 << 270.0 << at(2024, 12, 21, 9, 20);
        // 23:59 in Beijing: the computed day must still be the 21st.
        QTest::newRow("2021 December solstice") << 2021 << 270.0 << at(2021, 12, 21, 15, 59);
    }
    void publishedInstants() {
        QFETCH(int, year);
        QFETCH(double, longitudeDeg);
        QFETCH(QDateTime, utc);
        const double jdTT = SolarTermJdTT(year, longitudeDeg);
        const QDate d = utc.date();
        const QTime t = utc.time();
        const double publishedJdUT = JdOf(d.year(), d.month(), d.day(), t.hour(), t.minute());
        const double offsetSeconds = (JdUTFromJdTT(jdTT) - publishedJdUT) * kSecondsPerDay;
        QVERIFY2(std::fabs(offsetSeconds) < 60.0, qPrintable(QString::number(offsetSeconds)));

        const std::optional<CivilDate> day = ChinaStandardDateFromJdTT(jdTT);
        QVERIFY(day);
        QCOMPARE(QDate(day->year, day->month, day->day), utc.toOffsetFromUtc(8 * 3600).date());
    }

    void majorColdDays_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("day");
        QTest::newRow("1901") << 1901 << 21;
        QTest::newRow("1984") << 1984 << 21;
        for (int year : {2023, 2024, 2025, 2026, 2031, 2032}) {
            QTest::addRow("%d", year) << year << 20;
        }
    }
    void majorColdDays() {
        QFETCH(int, year);
        QFETCH(int, day);
        const CalendarRow* row = FindRow(full_, year, 1);
        QVERIFY(row);
        QCOMPARE(row->zhongqiday, day);
    }

    // All 24 terms of 2024 as published in China, and the step days built on
    // them: 13 days after 春分, 10 after 芒种, 7 after 处暑, 4 after 立冬.
    void year2024() {
        const std::vector<CalendarRow> rows = ComputeCalendar(2024, 2024);
        const int jie[12] = {6, 4, 5, 4, 5, 5, 6, 7, 7, 8, 7, 6};
        const int zhong[12] = {20, 19, 20, 19, 20, 21, 22, 22, 22, 23, 22, 21};
        QCOMPARE(rows.size(), std::size_t(12));
        for (int month = 1; month <= 12; ++month) {
            const CalendarRow& row = rows[month - 1];
            QCOMPARE(row.nian, 2024);
            QCOMPARE(row.jieqimonth, month);
            QCOMPARE(row.jieqiday, jie[month - 1]);
            QCOMPARE(row.zhongqiday, zhong[month - 1]);
        }
        QCOMPARE(QDate(2024, 3, rows[2].zhongqiday).addDays(13), QDate(2024, 4, 2));
        QCOMPARE(QDate(2024, 6, rows[5].jieqiday).addDays(10), QDate(2024, 6, 15));
        QCOMPARE(QDate(2024, 8, rows[7].zhongqiday).addDays(7), QDate(2024, 8, 29));
        QCOMPARE(QDate(2024, 11, rows[10].jieqiday).addDays(4), QDate(2024, 11, 11));
    }

    // Every row of the builder's range, in order, each day inside the
    // envelope of 1900–2100 (节 on the 3rd to 9th, 中气 on the 18th to 24th)
    // and 中气 14 to 16 days after 节.
    void fullRange() {
        QCOMPARE(full_.size(), std::size_t(201 * 12));
        std::size_t i = 0;
        for (int year = 1900; year <= 2100; ++year) {
            for (int month = 1; month <= 12; ++month, ++i) {
                const CalendarRow& row = full_[i];
                const QByteArray where = QByteArray::number(year) + "-" + QByteArray::number(month);
                QVERIFY2(row.nian == year && row.jieqimonth == month, where);
                QVERIFY2(row.jieqiday >= 3 && row.jieqiday <= 9, where);
                QVERIFY2(row.zhongqiday >= 18 && row.zhongqiday <= 24, where);
                const int gap = row.zhongqiday - row.jieqiday;
                QVERIFY2(gap >= 14 && gap <= 16, where);
            }
        }
    }

    void yearRange() {
        QVERIFY(ComputeCalendar(2001, 2000).empty());
        QCOMPARE(ComputeCalendar(kFirstCalendarYear, kFirstCalendarYear).size(), std::size_t(12));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, ComputeCalendar(kFirstCalendarYear - 1, 2000));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, ComputeCalendar(2000, kLastCalendarYear + 1));
    }
};

QTEST_GUILESS_MAIN(TestCalendar)
#include "test_calendar.moc"

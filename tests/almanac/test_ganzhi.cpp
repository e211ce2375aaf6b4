// Stems and branches of years and days.

#include "MAIN.h"
#include "platform/DateFormats.h"

#include <QtTest>
#include <climits>

// Checks the stem (天干) and branch (地支) naming, first for years, then for days. Table-driven slots
// take their rows from the matching _data slot and compare whole strings with what YearGanZhi and
// DayGan write into their output arguments. The other slots check that the year names repeat and
// that GanName and ZhiName respect the ends of their tables.
class TestGanZhi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::FixDateFormats(); }

    void yearGanZhi_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("gan");
        QTest::addColumn<QString>("zhi");
        QTest::newRow("1901") << 1901 << "辛"
                              << "丑";
        QTest::newRow("1924") << 1924 << "甲"
                              << "子";
        QTest::newRow("1984") << 1984 << "甲"
                              << "子";
        QTest::newRow("2000") << 2000 << "庚"
                              << "辰";
        QTest::newRow("2023") << 2023 << "癸"
                              << "卯";
        // 2024 is 100 years after the 甲子 year 1924: 100 mod 10 = 0 gives 甲, and 100 mod 12 = 4
        // gives 辰.
        QTest::newRow("2024") << 2024 << "甲"
                              << "辰";
        QTest::newRow("2026") << 2026 << "丙"
                              << "午";
        QTest::newRow("2031") << 2031 << "辛"
                              << "亥";
        // Before the cycles' reference years the count runs backwards.
        QTest::newRow("1900") << 1900 << "庚"
                              << "子";
        // 31 years before 1924: the remainders must wrap to 9 (癸) and 5 (巳), not go negative.
        QTest::newRow("1893") << 1893 << "癸"
                              << "巳";
        QTest::newRow("1864") << 1864 << "甲"
                              << "子";
    }
    void yearGanZhi() {
        QFETCH(int, year);
        QFETCH(QString, gan);
        QFETCH(QString, zhi);
        // Outputs that already hold names are replaced, not appended to.
        QString outGan = "乙", outZhi = "丑";
        YearGanZhi(year, outGan, outZhi);
        QCOMPARE(outGan, gan);
        QCOMPARE(outZhi, zhi);
    }

    // Stems repeat after 10 years and branches after 12, so the pair repeats after 60, their least
    // common multiple. The second pair of strings is reused, so each call must overwrite it.
    void cyclesRepeat() {
        for (int year = 1901; year <= 2031; ++year) {
            QString g1, z1, g2, z2;
            YearGanZhi(year, g1, z1);
            YearGanZhi(year + 60, g2, z2);
            QCOMPARE(g1 + z1, g2 + z2);
            YearGanZhi(year + 10, g2, z2);
            QCOMPARE(g1, g2);
            YearGanZhi(year + 12, g2, z2);
            QCOMPARE(z1, z2);
        }
    }

    void namesOutsideTheTablesLeaveTheText() {
        // 10 is the first index past the ten stems; the extremes show that a large index is not
        // reduced modulo 10 into a valid name.
        for (int index : {10, -1, INT_MAX, INT_MIN}) {
            QString name = "乙";
            GanName(index, name);
            QCOMPARE(name, QString("乙"));
        }
        for (int index : {12, -1}) {
            QString name = "乙";
            ZhiName(index, name);
            QCOMPARE(name, QString("乙"));
        }
        QString name;
        // 9 and 11 are the last valid indexes, so the limits above must not cut them off.
        GanName(9, name);
        QCOMPARE(name, QString("癸"));
        ZhiName(11, name);
        QCOMPARE(name, QString("亥"));
    }

    void dayGan_data() {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::addColumn<double>("timeOfDay");
        QTest::addColumn<QString>("gan");
        QTest::newRow("epoch") << 1901 << 1 << 6 << 0.0 << "甲";
        QTest::newRow("next day") << 1901 << 1 << 7 << 0.0 << "乙";
        QTest::newRow("ninth after") << 1901 << 1 << 15 << 0.0 << "癸";
        QTest::newRow("part day dropped") << 1901 << 1 << 15 << (23 * 60 + 59) / 1440.0 << "癸";
        QTest::newRow("tenth after") << 1901 << 1 << 16 << 0.0 << "甲";
        QTest::newRow("2023 handover") << 2023 << 1 << 20 << 0.0 << "戊";
        // 44939 days after the epoch, and 44939 mod 10 = 9, the last stem; the next day starts
        // again at 甲.
        QTest::newRow("2024 handover") << 2024 << 1 << 20 << 0.0 << "癸";
        QTest::newRow("2024-01-21") << 2024 << 1 << 21 << 0.0 << "甲";
        // Before the epoch the stems run backwards without a break.
        QTest::newRow("day before epoch") << 1901 << 1 << 5 << 0.0 << "癸";
        // Half a day before the epoch still belongs to 5 January; truncating the difference of
        // -0.5 towards zero would give 甲.
        QTest::newRow("day before, noon") << 1901 << 1 << 5 << 0.5 << "癸";
        // 372 days before the epoch: -372 wraps to 8, which is 壬.
        QTest::newRow("value 0") << 1899 << 12 << 30 << 0.0 << "壬";
    }
    void dayGan() {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        QFETCH(double, timeOfDay);
        QFETCH(QString, gan);
        QString out = "乙";
        // The time is added as a fraction of a day, so 0.5 means noon.
        DayGan(platform::EncodeDate(y, m, d) + timeOfDay, out);
        QCOMPARE(out, gan);
    }
};

QTEST_GUILESS_MAIN(TestGanZhi)
#include "test_ganzhi.moc"

// The program on the database the build bundles: real solar terms and the
// doctrine rows of every stem and branch.

#include "AlmanacFixture.h"
#include "platform/DateFormats.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

using fixture::At;
using fixture::GongliCells;
using fixture::SummaryLines;

// Runs the whole program against a copy of the bundled database and checks the dates and doctrine
// texts it produces. Before each test function a new scratch directory receives its own copy, so
// what one test writes never reaches the next or the bundled original. The tests start the program
// as a local object, so its windows are gone before cleanup drops the directory. A message box
// left unhandled by the end of a test fails it.
class TestBundled : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::TestScope> scope;

private slots:
    void initTestCase() { platform::FixDateFormats(); }
    void init() {
        scope = std::make_unique<fixture::TestScope>();
        // With ORVEN_BINARY_DIR unset the source path becomes "/data/ORVEN.mdb". QFile::copy does
        // not overwrite, so the target must not exist yet.
        QVERIFY(QFile::copy(qEnvironmentVariable("ORVEN_BINARY_DIR") + "/data/ORVEN.mdb",
                            scope->dir.File("ORVEN.mdb")));
        // The copy takes over the source's permissions, which may be read-only, while the year
        // set-up writes its dates into the file.
        QFile::setPermissions(scope->dir.File("ORVEN.mdb"), QFile::ReadOwner | QFile::WriteOwner);
    }
    void cleanup() {
        QVERIFY2(scope->boxes.Boxes().empty(), qPrintable(scope->boxes.Texts().join(" | ")));
        scope.reset();
    }

    void yearSetUp_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<QStringList>("summary");
        QTest::addColumn<QStringList>("yun");
        QTest::addColumn<QStringList>("qi");
        // The yun dates are zero-padded and the qi dates are not. The last cell of each list also
        // holds the start of the next year's first step.
        QTest::newRow("1984") << 1984
                              << QStringList{"1984甲子年", "岁运:太宫(土)", "司天:少阴君火",
                                             "在泉:阳明燥金"}
                              << QStringList{"1984-01-21", "1984-04-02", "1984-06-15", "1984-08-30",
                                             "1984-11-11到1985-01-20"}
                              << QStringList{"1984-1-21", "1984-3-20", "1984-5-21",
                                             "1984-7-22", "1984-9-23", "1984-11-22到1985-01-20"};
        // The second movement begins thirteen days after 春分: 2024-3-20 in the qi list gives
        // 2024-04-02 here.
        QTest::newRow("2024") << 2024
                              << QStringList{"2024甲辰年", "岁运:太宫(土)", "司天:太阳寒水",
                                             "在泉:太阴湿土"}
                              << QStringList{"2024-01-20", "2024-04-02", "2024-06-15", "2024-08-29",
                                             "2024-11-11到2025-01-20"}
                              << QStringList{"2024-1-20", "2024-3-20", "2024-5-20",
                                             "2024-7-22", "2024-9-22", "2024-11-22到2025-01-20"};
        QTest::newRow("2026") << 2026
                              << QStringList{"2026丙午年", "岁运:太羽(水)", "司天:少阴君火",
                                             "在泉:阳明燥金"}
                              << QStringList{"2026-01-20", "2026-04-02", "2026-06-15", "2026-08-30",
                                             "2026-11-11到2027-01-20"}
                              << QStringList{"2026-1-20", "2026-3-20", "2026-5-21",
                                             "2026-7-23", "2026-9-23", "2026-11-22到2027-01-20"};
    }
    void yearSetUp() {
        QFETCH(int, year);
        QFETCH(QStringList, summary);
        QFETCH(QStringList, yun);
        QFETCH(QStringList, qi);
        // No year is chosen, so it comes from the clock; 1 June lies well after the January day on
        // which the year's first step begins.
        fixture::StartedProgram program(At(year, 6, 1));
        QCOMPARE(SummaryLines(), summary);
        // Read over a second connection, so the dates must have reached the file and not only the
        // grid.
        QCOMPARE(GongliCells("yun"), yun);
        QCOMPARE(GongliCells("qi"), qi);
        // Three movement rows of the year's stem; the qi rows of its branch.
        QCOMPARE(frmMain->ADOQuery1->RecordCount(), 6);
        QCOMPARE(frmMain->ADOQuery2->RecordCount(), 6);
    }

    // Every year of the list sets up without an error.
    void everyListYear() {
        fixture::StartedProgram program(At(2024, 6, 1));
        for (int year = 1901; year <= 2031; ++year) {
            frmMain->ShowYear(year);
            QCOMPARE(SummaryLines().size(), 4);
            QVERIFY2(!SuiYun.isEmpty() && !SiTian.isEmpty() && !ZaiQuan.isEmpty(),
                     qPrintable(QString::number(year)));
        }
        QVERIFY(scope->boxes.Boxes().empty());
    }

    // The cells the grids colour name the element they are coloured by.
    void colouredCellsNameAnElement() {
        const QRegularExpression element("[金木水火土]");
        const QStringList yun = fixture::ReadRow(
            "select 初运, 二运, 三运, 四运, 终运 from yun where 属性 in ('主运', '客运', '客运2')");
        const QStringList qi = fixture::ReadRow("select 初气, 气二, 气三, 气四, 气五, 终气 from qi "
                                                "where 属性 in ('主气', '客气', '分析')");
        // Three row kinds, ten stems and five steps give 150 cells. A failed query returns an
        // empty list, which the loop below would pass.
        QCOMPARE(yun.size(), 3 * 10 * 5);
        // One 主气 row serves all years, while 客气 and 分析 have one per branch: 25 rows of six steps,
        // 150 cells.
        QCOMPARE(qi.size(), (1 + 2 * 12) * 6);
        for (const QString& cell : yun + qi)
            QVERIFY2(cell.contains(element), qPrintable(cell));
    }
};

QTEST_MAIN(TestBundled)
#include "test_bundled.moc"

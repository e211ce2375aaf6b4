// Start-up: the seven windows, the database connection, and what a user
// sees when the database file is missing or incomplete.

#include "AlmanacFixture.h"
#include "UntMSG.h"
#include "UntQiAnalyz.h"
#include "UntYear.h"
#include "Untabout.h"
#include "UntcellQi.h"
#include "UntcellYun.h"
#include "platform/Button.h"
#include "platform/DateFormats.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QtTest>
#include <memory>

using fixture::At;

class TestStartup : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::TestScope> scope;

private slots:
    void initTestCase() { platform::FixDateFormats(); }
    void init() { scope = std::make_unique<fixture::TestScope>(); }
    // A box that a test does not expect fails it; tests that expect boxes
    // check and clear them.
    void cleanup() {
        QVERIFY2(scope->boxes.Boxes().empty(), qPrintable(scope->boxes.Texts().join(" | ")));
        scope.reset();
    }

    void normalStart() {
        fixture::WriteDatabase();
        fixture::StartedProgram program(At(2024, 3, 1));
        QVERIFY2(scope->boxes.Boxes().empty(), qPrintable(scope->boxes.Texts().join(" | ")));

        const QList<QPair<platform::TForm*, QString>> windows{
            {frmMain, "ORVEN(TARVON)V4.1    "},
            {frmMSG, "显示文本窗口"},
            {frmYear, "全年运气分析"},
            {frmcellYun, "五运当前单元格的分析"},
            {frmcellQi, "六气当前单元格的分析"},
            {AboutBox, "About"},
            {frmQiAnalyz, "六气分析的当前单元格的分析"}};
        for (const auto& [window, caption] : windows) {
            QVERIFY(window);
            QCOMPARE(window->isVisible(), window == frmMain);
            // A hidden window has no controls until they are first needed.
            QCOMPARE(window->findChildren<QWidget*>().isEmpty(), window != frmMain);
            window->EnsureBuilt();
            QVERIFY(window->windowTitle().startsWith(caption));
            // Every push button is the platform's, which runs on Enter too.
            for (QPushButton* button : window->findChildren<QPushButton*>())
                QVERIFY2(qobject_cast<platform::TButton*>(button),
                         qPrintable(button->objectName()));
        }
        QCOMPARE(frmMain->pos(), QPoint(0, 0));
        QVERIFY(frmMain->ADOConnection1->Connected());
    }

    void mainWindowLayout() {
        fixture::WriteDatabase();
        fixture::StartedProgram program(At(2024, 3, 1));
        const struct {
            QWidget* control;
            QRect geometry;
        } places[] = {
            {frmMain->memyear, {24, 8, 185, 73}},       {frmMain->ComboBox1, {280, 40, 217, 21}},
            {frmMain->SpeedButton1, {32, 88, 333, 22}}, {frmMain->SpeedButton2, {32, 120, 333, 22}},
            {frmMain->Button3, {380, 82, 102, 25}},     {frmMain->Button4, {380, 112, 102, 25}},
            {frmMain->Button5, {380, 141, 102, 25}},    {frmMain->Button1, {505, 80, 66, 25}},
            {frmMain->Button6, {576, 80, 73, 25}},      {frmMain->Button7, {504, 112, 129, 25}},
            {frmMain->Button2, {504, 144, 129, 25}},    {frmMain->DBGrid1, {24, 176, 649, 145}},
            {frmMain->DBGrid2, {24, 352, 649, 168}},
        };
        for (const auto& place : places)
            QCOMPARE(place.control->geometry(), place.geometry);
        QCOMPARE(frmMain->Label3->text(),
                 QString("请选择五运六气年(大寒为分界)") + QString(16, ' '));
        QCOMPARE(frmMain->Label1->text(), QString("五运:") + QString(7, ' '));
        QCOMPARE(frmMain->Label2->text(), QString("六气:") + QString(6, ' '));
        QCOMPARE(frmMain->SpeedButton1->text(), QString("全年运气分析"));
        QCOMPARE(frmMain->SpeedButton2->text(), QString("当前单元格的分析"));
        QCOMPARE(frmMain->SpeedButton1->focusPolicy(), Qt::NoFocus);
        QCOMPARE(frmMain->SpeedButton2->focusPolicy(), Qt::NoFocus);

        // Persistent columns in their order and widths.
        const QList<QPair<QString, int>> yun{{"属性", 40}, {"年干", 30}, {"岁运", 70},
                                             {"初运", 80}, {"二运", 80}, {"三运", 80},
                                             {"四运", 80}, {"终运", 140}};
        const QList<QPair<QString, int>> qi{{"属性", 60}, {"年支", 30}, {"岁气", 60},
                                            {"初气", 60}, {"气二", 60}, {"气三", 60},
                                            {"气四", 60}, {"气五", 60}, {"终气", 150}};
        for (const auto& [grid, columns] :
             {qMakePair(frmMain->DBGrid1, yun), qMakePair(frmMain->DBGrid2, qi)}) {
            QCOMPARE(int(grid->Columns().size()), columns.size());
            for (int i = 0; i < columns.size(); ++i) {
                QCOMPARE(grid->Columns()[i]->FieldName, columns[i].first);
                QCOMPARE(grid->horizontalHeader()->sectionSize(i), columns[i].second);
            }
        }
    }

    void tabOrder_data() {
        QTest::addColumn<bool>("rows");      // whether the grids show a year's rows
        QTest::addColumn<bool>("backwards"); // Shift+Tab instead of Tab
        QTest::addColumn<QStringList>("reached");
        const QStringList order{"memyear", "DBGrid1", "DBGrid2", "ComboBox1", "Button1", "Button2",
                                "Button3", "Button4", "Button5", "Button6",   "Button7"};
        const QStringList round = order.mid(1) + order.mid(0, 1);
        const QStringList reversed(order.rbegin(), order.rend());
        // Without the database each grid shows one empty row; with it, the
        // year's rows.
        QTest::newRow("empty grids, Tab") << false << false << round;
        QTest::newRow("empty grids, Shift+Tab") << false << true << reversed;
        QTest::newRow("rows, Tab") << true << false << round;
        QTest::newRow("rows, Shift+Tab") << true << true << reversed;
    }
    // The main window's tab order as a user meets it, by pressing the keys
    // from the summary (it has the focus when the window opens, and Tab
    // leaves it rather than going into its text) until the focus is back:
    // the grids, the year list and the push buttons; the speed buttons never
    // take the focus. Inside a grid each press moves the current cell, and
    // the last cell (the first, backwards) passes the focus on.
    void tabOrder() {
        QFETCH(bool, rows);
        QFETCH(bool, backwards);
        QFETCH(QStringList, reached);
        if (rows)
            fixture::WriteDatabase();
        fixture::StartedProgram program(At(2024, 3, 1));
        scope->boxes.Clear(); // without the database: the boxes of a failed start
        QApplication::setActiveWindow(frmMain);
        QVERIFY(QTest::qWaitForWindowActive(frmMain));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(frmMain->memyear));
        const QString summary = frmMain->memyear->toPlainText();

        auto press = [backwards] {
            QWidget* focused = QApplication::focusWidget();
            if (backwards)
                QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(focused, Qt::Key_Tab);
            return QApplication::focusWidget();
        };
        QStringList seen;
        int gridPresses = 0;
        for (int i = 0; i < 500 && (seen.isEmpty() || seen.last() != "memyear"); ++i) {
            QWidget* before = QApplication::focusWidget();
            auto* grid = qobject_cast<platform::TDBGrid*>(before);
            const QModelIndex cell = grid ? grid->currentIndex() : QModelIndex();
            QWidget* after = press();
            QVERIFY(after);
            if (after == before) {
                QVERIFY(grid);
                QVERIFY(grid->currentIndex() != cell);
                ++gridPresses;
            } else {
                seen << after->objectName();
            }
        }
        QCOMPARE(seen, reached);
        // Forwards, from the first cell through the year's cells; backwards a
        // grid entered on its first cell lets go at once.
        if (rows && !backwards)
            QVERIFY(gridPresses > 20);
        QCOMPARE(frmMain->memyear->toPlainText(), summary);
    }

    void databaseFileAbsent() {
        // ORVEN.mdb only beside nothing: the working directory holds no file.
        platform::SetClock([] { return At(2024, 3, 1); });
        CreateForms();
        QCOMPARE(scope->boxes.Boxes().size(), size_t(3));
        frmMain->show();
        QCOMPARE(scope->boxes.Boxes().size(), size_t(4));
        for (const testsupport::SeenBox& box : scope->boxes.Boxes()) {
            QVERIFY2(box.text.contains("ORVEN.mdb"), qPrintable(box.text));
            QCOMPARE(box.icon, QMessageBox::Critical);
        }
        QVERIFY(!QFile::exists("ORVEN.mdb")); // never created
        QVERIFY(frmMain->isVisible());
        QCOMPARE(frmMain->pos(), QPoint(212, 135));
        QCOMPARE(frmMain->ComboBox1->count(), 0);
        QCOMPARE(frmMain->ComboBox1->Text(), QString("ComboBox1"));
        QVERIFY(frmMain->memyear->toPlainText().isEmpty());
        QCOMPARE(fixture::Titles(frmMain->DBGrid1).value(3), QString("初运"));
        // Each grid's query is closed: one empty row.
        QTRY_COMPARE(frmMain->DBGrid1->model()->rowCount(), 1);
        QCOMPARE(frmMain->DBGrid2->model()->rowCount(), 1);
        QCOMPARE(frmMain->DBGrid1->model()->index(0, 0).data().toString(), QString());
        scope->boxes.Clear();

        // The empty list opens and closes at once; its close-up has no
        // entry to take: the conversion error, by each way of dropping it.
        platform::TComboBox* list = frmMain->ComboBox1;
        QApplication::setActiveWindow(frmMain);
        QVERIFY(QTest::qWaitForWindowActive(frmMain));
        const QPoint arrow = testsupport::ComboArrow(list);
        QTest::mouseClick(list, Qt::LeftButton, {}, arrow);
        QTRY_COMPARE(scope->boxes.Texts(), QStringList{"'' is not a valid integer value."});
        // The box gone, the window is active again, the focus on the list
        // that the click gave it.
        QApplication::setActiveWindow(frmMain);
        QVERIFY(QTest::qWaitForWindowActive(frmMain));
        QVERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
        QTRY_COMPARE(scope->boxes.Texts().size(), 2);
        QTest::keyClick(list, Qt::Key_F4);
        QTRY_COMPARE(scope->boxes.Texts().size(), 3);
        QTest::qWait(50);
        QCOMPARE(scope->boxes.Texts(), QStringList(3, "'' is not a valid integer value."));
        QCOMPARE(list->Text(), QString("ComboBox1"));
        QVERIFY(frmMain->memyear->toPlainText().isEmpty());
        DestroyForms();
        platform::SetClock({});
        scope->boxes.Clear();
    }

    void qiTableMissing() {
        // The extra SQL runs on the finished database, so everything except the qi table is
        // present.
        fixture::WriteDatabase({}, "DROP TABLE qi;");
        platform::SetClock([] { return At(2024, 3, 1); });
        CreateForms();
        QCOMPARE(scope->boxes.Boxes().size(), size_t(1));
        // value(0) gives an empty string for an empty list, so this fails cleanly instead of
        // reading out of range.
        QVERIFY(scope->boxes.Texts().value(0).contains("qi", Qt::CaseInsensitive));
        frmMain->show();
        // The set-up stops at its first statement on the qi table; the
        // movement cells written before it are undone with it.
        QCOMPARE(scope->boxes.Boxes().size(), size_t(2));
        // The year list does not depend on the qi table and is filled completely.
        QCOMPARE(frmMain->ComboBox1->count(), 131);
        QCOMPARE(fixture::SummaryLines(), QStringList({"2024甲辰年"}));
        // After a complete start for 2024 this cell holds 2024-01-20; here it is blank again.
        QCOMPARE(fixture::GongliCells("yun").value(0), QString(""));
        DestroyForms();
        platform::SetClock({});
        scope->boxes.Clear();
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"

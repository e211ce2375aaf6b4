#pragma once
// A small almanac database and a started program for the window tests.

#include "Forms.h"
#include "MAIN.h"
#include "TestSupport.h"
#include "platform/DateTime.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMap>
#include <QPair>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QUuid>

namespace fixture {

// Solar-term days: every month of the years given has 节 on the 6th and 中气
// on the 21st, except where overridden. 2024 carries the assumed days of the
// worked example, and 2023, 2024 and 2025 begin on 20 January.
struct CalendarDays {
    QList<int> years{2023, 2024, 2025};
    // (year, month) -> (jieqiday, zhongqiday); 0 leaves the field NULL.
    QMap<QPair<int, int>, QPair<int, int>> overrides{
        {{2023, 1}, {5, 20}},  {{2024, 1}, {6, 20}}, {{2024, 3}, {5, 20}}, {{2024, 5}, {5, 20}},
        {{2024, 6}, {5, 21}},  {{2024, 7}, {6, 22}}, {{2024, 8}, {7, 22}}, {{2024, 9}, {7, 22}},
        {{2024, 11}, {7, 22}}, {{2025, 1}, {5, 20}}};
    QList<QPair<int, int>> missing; // (year, month) rows left out

    QString Sql() const {
        QString sql;
        for (int year : years)
            for (int month = 1; month <= 12; ++month) {
                if (missing.contains({year, month}))
                    continue;
                const auto days = overrides.value({year, month}, {6, 21});
                sql += QString("INSERT INTO calendar VALUES (%1, %2, %3, %4);\n")
                           .arg(year)
                           .arg(month)
                           .arg(days.first ? QString::number(days.first) : "NULL")
                           .arg(days.second ? QString::number(days.second) : "NULL");
            }
        return sql;
    }
};

// Doctrine rows for the stems 甲 and 癸 and the branches 辰 and 卯.
inline QString DoctrineSql() {
    return R"(
INSERT INTO yun VALUES ('公历', '', '', '', '', '', '', '', 1);
INSERT INTO yun VALUES ('交司', '', '', '大寒日', '春分后十三日', '芒种后十日', '处暑后七日', '立冬后四日', 2);
INSERT INTO yun VALUES ('主运', '甲', '太宫(土)', '太角(木)', '少徵(火)', '太宫(土)', '少商(金)', '太羽(水)', 3);
INSERT INTO yun VALUES ('客运', '甲', '太宫(土)', '太宫(土)', '少商(金)', '太羽(水)', '少角(木)', '太徵(火)', 4);
INSERT INTO yun VALUES ('客运2', '甲', '太宫(土)', '太宫(土)', '少商(金)', '太羽(水)', '太角(木)', '少徵(火)', 5);
INSERT INTO yun VALUES ('主运', '癸', '少徵(火)', '太角(木)', '少徵(火)', '太宫(土)', '少商(金)', '太羽(水)', 3);
INSERT INTO yun VALUES ('客运', '癸', '少徵(火)', '少徵(火)', '太宫(土)', '少商(金)', '太羽(水)', '少角(木)', 4);
INSERT INTO yun VALUES ('分析', '', '', '甲', '乙', '丙', '丁', '戊', 6);
INSERT INTO qi VALUES ('公历', '', '', '', '', '', '', '', '', 1);
INSERT INTO qi VALUES ('交司', '', '', '大寒', '春分', '小满', '大暑', '秋分', '小雪', 2);
INSERT INTO qi VALUES ('司天在泉', '', '', '在泉左间', '司天右间', '司天', '司天左间', '在泉右间', '在泉', 3);
INSERT INTO qi VALUES ('主气', '', '', '厥阴风木', '少阴君火', '少阳相火', '太阴湿土', '阳明燥金', '太阳寒水', 4);
INSERT INTO qi VALUES ('客气', '辰', '太阳', '少阳相火', '阳明燥金', '太阳寒水', '厥阴风木', '少阴君火', '太阴湿土', 5);
INSERT INTO qi VALUES ('分析', '辰', '', '主木客火', '主火客金', '主火客水', '主土客木', '主金客火', '主水客土', 6);
INSERT INTO qi VALUES ('客气', '卯', '阳明', '太阴湿土', '少阳相火', '阳明燥金', '太阳寒水', '厥阴风木', '少阴君火', 5);
INSERT INTO qi VALUES ('分析', '卯', '', '主木客土', '主火客火', '主火客金', '主土客水', '主金客木', '主水客火', 6);
)";
}

// Writes ORVEN.mdb into the current working directory.
inline void WriteDatabase(const CalendarDays& days = {}, const QString& extraSql = {}) {
    testsupport::MakeFixtureDatabase(QDir::currentPath(), days.Sql() + DoctrineSql() + extraSql);
}

// Reads one value straight from the database file, beside the program's own
// connection.
inline QStringList ReadRow(const QString& sql) {
    QStringList values;
    const QString name = "reader-" + QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(QDir::current().filePath("ORVEN.mdb"));
        db.open();
        QSqlQuery query(db);
        query.exec(sql);
        while (query.next())
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i).toString();
    }
    QSqlDatabase::removeDatabase(name);
    return values;
}

// Runs one statement straight on the database file.
inline void RunSql(const QString& sql) {
    testsupport::RunSqlScript(QDir::current().filePath("ORVEN.mdb"), sql);
}

inline QStringList GongliCells(const QString& table) {
    const QString fields =
        table == "yun" ? "初运, 二运, 三运, 四运, 终运" : "初气, 气二, 气三, 气四, 气五, 终气";
    return ReadRow(QString("select %1 from %2 where 属性 = '公历'").arg(fields, table));
}

inline platform::TDateTime At(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    return platform::EncodeDate(y, m, d) + platform::EncodeTime(hh, mm, ss);
}

inline QString DateText(platform::TDateTime value) {
    int y, m, d;
    platform::DecodeDate(value, y, m, d);
    return QString("%1-%2-%3")
        .arg(y, 4, 10, QChar('0'))
        .arg(m, 2, 10, QChar('0'))
        .arg(d, 2, 10, QChar('0'));
}

// Titles of a grid's columns, in the layout's order.
inline QStringList Titles(platform::TDBGrid* grid) {
    QStringList titles;
    for (platform::TColumn* column : grid->Columns())
        titles << column->Title;
    return titles;
}

inline QStringList SummaryLines() {
    return frmMain->memyear->toPlainText().split('\n');
}

// What each window test function runs in: a scratch working directory, and
// a watcher that records and dismisses every message box.
struct TestScope {
    testsupport::ScratchWorkingDir dir;
    testsupport::BoxWatcher boxes;
};

// The program started as the entry starts it, with the clock at a moment.
class StartedProgram {
public:
    explicit StartedProgram(platform::TDateTime now) {
        QApplication::setFont(ProgramFont());
        platform::SetClock([this] { return clock; });
        clock = now;
        CreateForms();
        frmMain->show();
    }
    ~StartedProgram() {
        DestroyForms();
        platform::SetClock({});
    }
    platform::TDateTime clock;
};

// Picks an entry of the year list and lets the list close, as a user does.
inline void ChooseEntry(int index) {
    frmMain->ComboBox1->SetItemIndex(index);
    frmMain->ComboBox1->showPopup();
    frmMain->ComboBox1->hidePopup();
    QCoreApplication::processEvents(); // the close-up follows the list's hiding
}

inline int EntryOf(int year) {
    return frmMain->ComboBox1->findText(QString::number(year) + "年");
}

inline void ChooseYear(int year) {
    ChooseEntry(EntryOf(year));
}

inline platform::TDBGrid* Grid(int number) {
    return number == 1 ? frmMain->DBGrid1 : frmMain->DBGrid2;
}

// The grid row that shows the row kind (the first one, when several do).
inline int RowOf(platform::TDBGrid* grid, const QString& rowKind) {
    platform::TADOQuery* query = grid->DataSource()->DataSet;
    for (int row = 0; row < query->RecordCount(); ++row)
        if (query->Value(row, "属性").toString() == rowKind)
            return row;
    qFatal("no row of kind %s", qPrintable(rowKind));
}

inline QRect CellRect(platform::TDBGrid* grid, const QString& rowKind, const QString& field) {
    return grid->visualRect(
        grid->model()->index(RowOf(grid, rowKind), grid->ColumnByField(field)->Index));
}

inline QPoint CellCentre(platform::TDBGrid* grid, const QString& rowKind, const QString& field) {
    return CellRect(grid, rowKind, field).center();
}

inline void Click(platform::TDBGrid* grid, const QString& rowKind, const QString& field,
                  Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(grid->viewport(), button, {}, CellCentre(grid, rowKind, field));
}

} // namespace fixture

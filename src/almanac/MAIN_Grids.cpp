// The doctrine grids: which step cells carry an element colour, their
// painting, and the current cell that the cell analysis explains.

#include "MAIN.h"

#include <QStringList>
#include <utility>

namespace {

const QStringList YunRowKinds{"主运", "客运", "客运2"};
const QStringList YunStepFields{"初运", "二运", "三运", "四运", "终运"};
const QStringList QiRowKinds{"主气", "客气", "分析"};
const QStringList QiStepFields{"初气", "气二", "气三", "气四", "气五", "终气"};

// Whole-text membership: no trimming, no part matches, no case folding.
bool IsOneOf(const QString& text, const QStringList& set) {
    return set.contains(text, Qt::CaseSensitive);
}

// The grid's query, as its data source gives it.
platform::TADOQuery* GridQuery(const platform::TDBGrid* grid) {
    return grid->DataSource() ? grid->DataSource()->DataSet : nullptr;
}

// Paints one data cell: the grid has made the drawn row its query's record.
void DrawStepCell(platform::TDBGrid* grid, bool (*isStepCell)(const QString&, const QString&),
                  const QRect& rect, int dataCol, platform::TColumn* column,
                  platform::TGridDrawState state) {
    // Only painted step cells change the brush the grid prepared; every cell
    // gets the default drawing.
    platform::TADOQuery* query = GridQuery(grid);
    if (query && column) {
        const QString rowKind = query->FieldByName("属性").AsString();
        if (isStepCell(rowKind, column->FieldName))
            grid->Canvas.BrushColor =
                ElementColor(query->FieldByName(column->FieldName).AsString());
    }
    grid->DefaultDrawColumnCell(rect, dataCol, column, state);
}

// Makes the clicked cell current. Everything is read before anything is
// stored, so a failing read leaves the previous current cell as it was.
void TakeCurrentCell(const platform::TDBGrid* grid, const platform::TColumn* column) {
    if (!column)
        return;
    platform::TADOQuery* query = GridQuery(grid);
    if (!query)
        return;
    QString rowKind = query->FieldByName("属性").AsString();
    QString cellText = query->FieldByName(column->FieldName).AsString();
    CurrentRowKind = std::move(rowKind);
    CurrentFieldName = column->FieldName;
    CurrentCellText = std::move(cellText);
}

void ForgetCurrentCell() {
    CurrentRowKind.clear();
    CurrentFieldName.clear();
    CurrentCellText.clear();
}

} // namespace

bool IsYunCell(const QString& rowKind, const QString& fieldName) {
    return IsOneOf(rowKind, YunRowKinds) && IsOneOf(fieldName, YunStepFields);
}

bool IsQiCell(const QString& rowKind, const QString& fieldName) {
    return IsOneOf(rowKind, QiRowKinds) && IsOneOf(fieldName, QiStepFields);
}

QColor ElementColor(const QString& cellText) {
    // Every test runs and a later match wins, which gives the priority
    // earth > fire > water > wood > metal; no element at all is red.
    // A character is matched whole, never across the bytes of two
    // neighbouring characters.
    static const std::pair<QString, QColor> Elements[] = {
        {"金", QColor(192, 192, 192)}, // silver
        {"木", QColor(0, 255, 0)},     // lime
        {"水", QColor(166, 202, 240)}, // sky blue
        {"火", QColor(255, 0, 0)},     // red
        {"土", QColor(255, 255, 0)},   // yellow
    };
    QColor color(255, 0, 0);
    for (const auto& [character, elementColor] : Elements)
        if (cellText.contains(character))
            color = elementColor;
    return color;
}

void TfrmMain::DBGrid1DrawColumnCell(QObject*, const QRect& Rect, int DataCol,
                                     platform::TColumn* Column, platform::TGridDrawState State) {
    DrawStepCell(DBGrid1, &IsYunCell, Rect, DataCol, Column, State);
}

void TfrmMain::DBGrid2DrawColumnCell(QObject*, const QRect& Rect, int DataCol,
                                     platform::TColumn* Column, platform::TGridDrawState State) {
    DrawStepCell(DBGrid2, &IsQiCell, Rect, DataCol, Column, State);
}

void TfrmMain::DBGrid1CellClick(platform::TColumn* Column) {
    TakeCurrentCell(DBGrid1, Column);
}

void TfrmMain::DBGrid2CellClick(platform::TColumn* Column) {
    TakeCurrentCell(DBGrid2, Column);
}

void TfrmMain::DBGrid1Exit(QObject*) {
    ForgetCurrentCell();
}

void TfrmMain::DBGrid2Exit(QObject*) {
    ForgetCurrentCell();
}

// The first click of the double click has made the cell current.
void TfrmMain::DBGrid1DblClick(QObject*) {
    SpeedButton2Click(DBGrid1);
}

void TfrmMain::DBGrid2DblClick(QObject*) {
    SpeedButton2Click(DBGrid2);
}

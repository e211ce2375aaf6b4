#pragma once
// The data-aware grid: a read-only table view bound through a data source to
// a query object, with persistent columns told apart by field name.

#include "Database.h"

#include <QColor>
#include <QRect>
#include <QTableView>
#include <exception>
#include <functional>
#include <vector>

class QPainter;

namespace platform {

class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* parent = nullptr) : QObject(parent) {}
    TADOQuery* DataSet = nullptr;
};

// A persistent column: the field it shows, its width and its run-time title.
class TColumn {
public:
    TColumn(QString fieldName, int width)
        : FieldName(std::move(fieldName)), Width(width), Title(FieldName) {}
    QString FieldName;
    int Width;
    QString Title; // shows the field name until set
    int Index = 0; // place in the column list (the layout's order)
};

enum TGridDrawStateFlag { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = int;

// What the cell-drawing handler may change before the default drawing.
struct TCanvas {
    QColor BrushColor;
    QColor FontColor;
    QPainter* Painter = nullptr;
};

class TDBGrid : public QTableView {
    Q_OBJECT
    // "field:width;field:width;..." in the layout's order.
    Q_PROPERTY(QString columnLayout READ ColumnLayout WRITE SetColumnLayout)
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    QString ColumnLayout() const;
    void SetColumnLayout(const QString& layout);

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return source_; }

    // The persistent columns in the layout's order (not their shown order).
    const std::vector<TColumn*>& Columns() const { return columns_; }
    TColumn* ColumnByField(const QString& fieldName) const;
    // Puts a changed Title on screen.
    void RefreshTitles();
    // The selected column, or null.
    TColumn* SelectedColumn() const;

    TCanvas Canvas;
    // Fills the cell with Canvas.BrushColor and writes the field's text.
    void DefaultDrawColumnCell(const QRect& rect, int dataCol, TColumn* column,
                               TGridDrawState state);

    std::function<void(QObject*, const QRect&, int, TColumn*, TGridDrawState)> OnDrawColumnCell;
    std::function<void(TColumn*)> OnCellClick;
    std::function<void(QObject*)> OnDblClick;
    std::function<void(QObject*)> OnExit;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    friend class GridDelegate;
    friend class GridModel;
    void SnapshotChanged();
    void RefreshRows();
    void DeleteColumns();
    void FollowRecord();
    void PaintCell(QPainter* painter, const QRect& rect, int row, int column, bool selected);
    void DrawFocusRect(QPainter* painter, const QRect& rect);
    void ReportPaintError(std::exception_ptr error);
    void RaiseDblClick();
    static bool IsSecondPressOfDoubleClick(const QMouseEvent* event);

    TDataSource* source_ = nullptr;
    std::vector<TColumn*> columns_;
    class GridModel* model_ = nullptr;
    QWidget* corner_ = nullptr;
};

} // namespace platform

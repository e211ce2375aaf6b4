#include "DBGrid.h"

#include "CellText.h"
#include "Errors.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>
#include <exception>

namespace platform {

namespace {

// Keeps an indicator column about as narrow as the original's.
constexpr int kIndicatorWidth = 12;
constexpr int kTextMargin = 2;
const QString kIndicatorMark = QStringLiteral("\u25B6");

// Moves a query's record without telling anyone: the painting borrows the
// record for one cell, and a RecordMoved would make the grid repaint.
void SetRecNoQuietly(TADOQuery* query, int row) {
    const QSignalBlocker blocker(query);
    query->SetRecNo(row);
}

} // namespace

// The model behind the view, with the grid state that the header keeps out
// of sight. Its row count follows the query only when told, so the view never
// sees a count that it was not notified of.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(TDBGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(grid_->columns_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || !query)
            return {};
        return CellText(index.row(), index.column());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal) {
            if (role == Qt::DisplayRole && section >= 0 && section < columnCount())
                return grid_->columns_[static_cast<size_t>(section)]->Title;
            return {};
        }
        if (role == Qt::DisplayRole)
            return query && section == query->RecNo() ? kIndicatorMark : QString();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    QString CellText(int row, int column) const {
        if (!query || column < 0 || column >= columnCount())
            return {};
        const QString& field = grid_->columns_[static_cast<size_t>(column)]->FieldName;
        // A field missing from the result shows as empty.
        return TField(field, query->Value(row, field)).AsString();
    }

    // The columns changed: the only reset, since a reset also undoes the
    // user's column moves and widths in the header.
    void ResetColumns() {
        beginResetModel();
        rows_ = ShownRows();
        shownTitles_.clear();
        for (const TColumn* column : grid_->columns_)
            shownTitles_ << column->Title;
        shownIndicator_ = -1;
        endResetModel();
    }

    // Shows the query's snapshot: only the rows beyond the old count are
    // inserted or removed, the rest are repainted with the new contents.
    void Refresh() {
        const int count = ShownRows();
        if (count < rows_) {
            beginRemoveRows({}, count, rows_ - 1);
            rows_ = count;
            endRemoveRows();
        } else if (count > rows_) {
            beginInsertRows({}, rows_, count - 1);
            rows_ = count;
            endInsertRows();
        }
        if (rows_ > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1), {Qt::DisplayRole});
        // The indicator follows with the record (FollowRecord).
    }

    // A grid whose query is closed (or that has none) shows one empty row.
    int ShownRows() const { return query && query->Active() ? query->RecordCount() : 1; }

    // The indicator moved (or the rows changed under it): the rows that
    // gained or lost the mark are told; rows added or removed the view asks
    // for itself.
    void IndicatorChanged() {
        const int current = query && query->Active() ? query->RecNo() : -1;
        const int shown = shownIndicator_;
        shownIndicator_ = current;
        for (const int row : {shown, current}) {
            if (row >= 0 && row < rows_)
                emit headerDataChanged(Qt::Vertical, row, row);
            if (shown == current)
                break;
        }
    }

    // Tells the header of the titles that differ from what it was last told.
    void TitlesChanged() {
        int first = -1, last = -1;
        const int count = columnCount();
        if (shownTitles_.size() != count)
            shownTitles_.resize(count);
        for (int i = 0; i < count; ++i) {
            const QString& title = grid_->columns_[static_cast<size_t>(i)]->Title;
            if (shownTitles_[i] != title) {
                shownTitles_[i] = title;
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        if (first >= 0)
            emit headerDataChanged(Qt::Horizontal, first, last);
    }

    QPointer<TADOQuery> query;
    QMetaObject::Connection snapshotChanged;
    QMetaObject::Connection recordMoved;
    // The selected column survives a query without rows, as the original's.
    int selectedColumn = 0;
    // While the rows change, the view's own moves of its current cell are
    // not the user's and must not move the query's record.
    bool refreshing = false;
    // A closing of the query waits for the next turn of the event loop: the
    // query is closed before every statement it runs, and only a query that
    // stays closed shows its empty row.
    bool closedPending = false;
    // A failure of the drawing handler is reported once per snapshot of the
    // query: every repaint would raise it again.
    bool paintFailureReported = false;

private:
    TDBGrid* grid_;
    int rows_ = 0;
    // What the headers were last told: the titles, and the row marked as
    // the current record (-1: none).
    QStringList shownTitles_;
    int shownIndicator_ = -1;
};

// A header measures every section again whenever any of its texts changes
// (a title at each year set-up, the indicator at each record move), each
// measurement laying the text out anew. A section's measure depends on its
// text only (no icons, fonts or sort marks of its own), so each distinct
// text is measured once for the header's font and style. They are compared
// at each look-up: a font change reaches the header's viewport, which
// measures again, before the header itself.
class MeasuredOnceHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override {
        if (measuredStyle_ != style() || measuredFont_ != font()) {
            sizes_.clear();
            measuredStyle_ = style();
            measuredFont_ = font();
        }
        const QString text =
            model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
                    : QString();
        // A null text measures a margin narrower than an empty one, which
        // compares equal to it.
        const QString key = text.isNull() ? QStringLiteral("\0") : text;
        if (const auto known = sizes_.constFind(key); known != sizes_.cend())
            return *known;
        const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        if (sizes_.size() >= kMaxMeasuredTexts) // the titles of many years
            sizes_.clear();
        sizes_.insert(key, size);
        return size;
    }

private:
    static constexpr qsizetype kMaxMeasuredTexts = 512;
    mutable QHash<QString, QSize> sizes_;
    mutable const QStyle* measuredStyle_ = nullptr;
    mutable QFont measuredFont_;
};

class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        grid_->PaintCell(painter, option.rect, index.row(), index.column(),
                         index == grid_->currentIndex());
    }

private:
    TDBGrid* grid_;
};

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent) {
    setHorizontalHeader(new MeasuredOnceHeader(Qt::Horizontal, this));
    setVerticalHeader(new MeasuredOnceHeader(Qt::Vertical, this));
    model_ = new GridModel(this);
    setModel(model_);
    setItemDelegate(new GridDelegate(this));

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setSortingEnabled(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setFocusPolicy(Qt::StrongFocus);

    QHeaderView* titles = horizontalHeader();
    titles->setSectionsMovable(true);
    titles->setSectionsClickable(false);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(titles, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (logical >= 0 && logical < static_cast<int>(columns_.size()))
            columns_[static_cast<size_t>(logical)]->Width = size;
    });

    QHeaderView* indicator = verticalHeader();
    indicator->setSectionsClickable(false);
    indicator->setHighlightSections(false);
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setDefaultSectionSize(fontMetrics().height() + 4);
    indicator->setFixedWidth(kIndicatorWidth);

    // Mouse input on a header lands on its viewport, not on the header.
    titles->viewport()->installEventFilter(this);
    indicator->viewport()->installEventFilter(this);
    // The corner above the indicator belongs to the title row.
    corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (corner_)
        corner_->installEventFilter(this);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid() || model_->refreshing)
                    return;
                model_->selectedColumn = current.column();
                if (model_->query && model_->query->RecNo() != current.row())
                    model_->query->SetRecNo(current.row());
            });
}

TDBGrid::~TDBGrid() {
    // The model reads the columns; let it go first.
    model_->query = nullptr;
    DeleteColumns();
}

void TDBGrid::DeleteColumns() {
    for (TColumn* column : columns_)
        delete column;
    columns_.clear();
}

QString TDBGrid::ColumnLayout() const {
    QStringList items;
    for (const TColumn* column : columns_)
        items << column->FieldName + ':' + QString::number(column->Width);
    return items.join(';');
}

void TDBGrid::SetColumnLayout(const QString& layout) {
    DeleteColumns();
    for (const QString& item : layout.split(';', Qt::SkipEmptyParts)) {
        const QString entry = item.trimmed();
        const int colon = entry.lastIndexOf(':');
        bool ok = false;
        const int width = colon >= 0 ? entry.mid(colon + 1).trimmed().toInt(&ok) : 0;
        const QString field = colon >= 0 ? entry.left(colon).trimmed() : entry;
        if (field.isEmpty())
            continue;
        auto* column = new TColumn(field, ok && width > 0 ? width : 64);
        column->Index = static_cast<int>(columns_.size());
        columns_.push_back(column);
    }
    // The header is built here only: the data source brings rows, never
    // columns.
    model_->ResetColumns();
    for (const TColumn* column : columns_)
        horizontalHeader()->resizeSection(column->Index, column->Width);
    if (model_->selectedColumn >= static_cast<int>(columns_.size()))
        model_->selectedColumn = 0;
    FollowRecord();
}

void TDBGrid::SetDataSource(TDataSource* source) {
    if (model_->query) {
        disconnect(model_->snapshotChanged);
        disconnect(model_->recordMoved);
    }
    source_ = source;
    model_->query = source ? source->DataSet : nullptr;
    if (TADOQuery* query = model_->query) {
        model_->snapshotChanged =
            connect(query, &TADOQuery::DataChanged, this, [this] { SnapshotChanged(); });
        model_->recordMoved =
            connect(query, &TADOQuery::RecordMoved, this, [this](int) { FollowRecord(); });
    }
    model_->paintFailureReported = false;
    RefreshRows();
}

// One refresh per new snapshot. Every statement closes the query first; a
// refresh then would be undone by the opening right after it, so a closed
// query shows its empty row only once the handler that closed it is over
// (or shows a box): until then its rows read as empty and draw nothing.
void TDBGrid::SnapshotChanged() {
    model_->paintFailureReported = false;
    TADOQuery* query = model_->query;
    if (query && query->Active()) {
        RefreshRows();
        return;
    }
    if (model_->closedPending)
        return;
    model_->closedPending = true;
    QTimer::singleShot(0, this, [this] {
        model_->closedPending = false;
        if (!model_->query || !model_->query->Active())
            RefreshRows();
    });
}

void TDBGrid::RefreshRows() {
    {
        const QScopedValueRollback refreshing(model_->refreshing, true);
        model_->Refresh();
    }
    FollowRecord();
}

TColumn* TDBGrid::ColumnByField(const QString& fieldName) const {
    for (TColumn* column : columns_)
        if (column->FieldName == fieldName)
            return column;
    return nullptr;
}

void TDBGrid::RefreshTitles() {
    model_->TitlesChanged();
}

TColumn* TDBGrid::SelectedColumn() const {
    const int column = model_->selectedColumn;
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        return nullptr;
    return columns_[static_cast<size_t>(column)];
}

// The selected cell stands on the query's current record, in the selected
// column, as the original grid's cursor does.
void TDBGrid::FollowRecord() {
    TADOQuery* query = model_->query;
    model_->IndicatorChanged();
    if (!query || query->RecNo() < 0 || query->RecNo() >= model_->rowCount())
        return;
    const QModelIndex target = model_->index(query->RecNo(), model_->selectedColumn);
    if (target.isValid() && target != currentIndex())
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
}

void TDBGrid::PaintCell(QPainter* painter, const QRect& rect, int row, int column, bool selected) {
    TADOQuery* query = model_->query;
    if (!query || !query->Active() || column < 0 || column >= static_cast<int>(columns_.size()))
        return;
    const bool highlight = selected && hasFocus();
    TGridDrawState state = 0;
    if (selected)
        state |= gdSelected;
    if (highlight)
        state |= gdFocused;

    const QPalette& pal = palette();
    const QColor brush = pal.color(highlight ? QPalette::Highlight : QPalette::Base);
    Canvas.BrushColor = brush;
    Canvas.FontColor = pal.color(highlight ? QPalette::HighlightedText : QPalette::Text);
    Canvas.Painter = painter;

    const int savedRecord = query->RecNo();
    SetRecNoQuietly(query, row);
    painter->save();
    const auto restore = qScopeGuard([&] {
        painter->restore();
        Canvas.Painter = nullptr;
        if (model_->query)
            SetRecNoQuietly(model_->query, savedRecord);
    });

    TColumn* col = columns_[static_cast<size_t>(column)];
    if (OnDrawColumnCell) {
        try {
            OnDrawColumnCell(this, rect, column, col, state);
        } catch (...) {
            // A cell that cannot be read is painted empty.
            painter->fillRect(rect, brush);
            ReportPaintError(std::current_exception());
        }
    } else {
        DefaultDrawColumnCell(rect, column, col, state);
    }

    if (highlight)
        DrawFocusRect(painter, rect);
}

// One box per snapshot of the query, shown once the paint event is over: a
// modal box inside a paint event would paint into the same widget again, and
// every later repaint fails the same way.
void TDBGrid::ReportPaintError(std::exception_ptr error) {
    if (model_->paintFailureReported)
        return;
    model_->paintFailureReported = true;
    QTimer::singleShot(0, this, [this, error = std::move(error)] {
        Guard([&] { std::rethrow_exception(error); });
    });
}

void TDBGrid::DrawFocusRect(QPainter* painter, const QRect& rect) {
    painter->save();
    const QRect frame = rect.adjusted(0, 0, -1, -1);
    QPen pen(Canvas.FontColor, 1, Qt::DotLine);
    // Inverting the dots keeps the frame visible on any cell colour, as the
    // platform's focus rectangle does.
    if (painter->paintEngine() && painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
        pen.setColor(Qt::white);
        painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    }
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame);
    painter->restore();
}

void TDBGrid::DefaultDrawColumnCell(const QRect& rect, int dataCol, TColumn* column,
                                    TGridDrawState) {
    QPainter* painter = Canvas.Painter;
    TADOQuery* query = model_->query;
    if (!painter || !column)
        return;
    painter->fillRect(rect, Canvas.BrushColor);
    if (!query)
        return;
    const QString text = model_->CellText(query->RecNo(), dataCol >= 0 ? dataCol : column->Index);
    const QRect area = rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    if (text.isEmpty() || area.width() <= 0)
        return;
    painter->save();
    painter->setClipRect(rect);
    painter->setPen(Canvas.FontColor);
    // Only when it differs: each setting makes a new font for the device,
    // which looks its glyph engine up anew.
    if (painter->font() != font())
        painter->setFont(font());
    DrawCellText(painter, area, text);
    painter->restore();
}

bool TDBGrid::IsSecondPressOfDoubleClick(const QMouseEvent* event) {
    return event->button() == Qt::LeftButton &&
           event->flags().testFlag(Qt::MouseEventCreatedDoubleClick);
}

void TDBGrid::RaiseDblClick() {
    setFocus(Qt::MouseFocusReason);
    if (OnDblClick)
        Guard([this] { OnDblClick(this); });
}

void TDBGrid::mousePressEvent(QMouseEvent* event) {
    // Any button gives the grid the focus first (the control that had it
    // gets its exit before anything here moves).
    setFocus(Qt::MouseFocusReason);
    // The second press of a double click moves nothing; and a press below
    // the last row or beside the last column selects nothing.
    if (IsSecondPressOfDoubleClick(event) || !indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void TDBGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !indexAt(event->position().toPoint()).isValid())
        return;
    if (OnCellClick)
        Guard([this] { OnCellClick(SelectedColumn()); });
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton)
        RaiseDblClick();
}

void TDBGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    // Another window or a popup taking the focus is no exit: the window
    // keeps the grid as its focus widget and gives it back.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    const QWidget* next = QApplication::focusWidget();
    if (!next || next == this || next->window() != window())
        return;
    if (OnExit)
        Guard([this] { OnExit(this); });
}

// Tab moves from cell to cell, and on from the last cell (Shift+Tab back
// from the first) to the next control, rather than round the grid again:
// the keyboard alone must be able to leave the grid.
QModelIndex TDBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (action == MoveNext || action == MovePrevious) {
        const QModelIndex current = currentIndex();
        const QHeaderView* titles = horizontalHeader();
        const int rows = model_->rowCount();
        const int visualColumn = current.isValid() ? titles->visualIndex(current.column()) : -1;
        if (action == MoveNext && current.row() == rows - 1 && visualColumn == titles->count() - 1)
            return {};
        if (action == MovePrevious && current.row() == 0 && visualColumn == 0)
            return {};
    }
    return QTableView::moveCursor(action, modifiers);
}

bool TDBGrid::eventFilter(QObject* watched, QEvent* event) {
    const bool onTitles = watched == horizontalHeader()->viewport();
    const bool onIndicator = watched == verticalHeader()->viewport();
    const bool onCorner = corner_ && watched == corner_;
    if (!onTitles && !onIndicator && !onCorner)
        return QTableView::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        setFocus(Qt::MouseFocusReason);
        if (IsSecondPressOfDoubleClick(mouse))
            return true;
        // A press on the indicator moves the record to that row.
        if (onIndicator) {
            const int row = verticalHeader()->logicalIndexAt(mouse->position().toPoint());
            const QModelIndex target = model_->index(row, model_->selectedColumn);
            if (target.isValid())
                selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        }
        // The title row goes on to move and widen columns.
        return !onTitles;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Consumed also so that a double click on the border between two
        // titles does not fit the column to its contents.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            RaiseDblClick();
        return true;
    }
    // The corner does nothing else with the mouse.
    if (onCorner && event->type() == QEvent::MouseButtonRelease)
        return true;
    return QTableView::eventFilter(watched, event);
}

} // namespace platform

#include "DBGrid.h"

#include "Errors.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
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

    void ResetAll() {
        beginResetModel();
        rows_ = query && query->Active() ? query->RecordCount() : 0;
        endResetModel();
    }

    // The snapshot changed. Rows are removed and inserted rather than the
    // model reset, since a reset would also undo the user's column moves
    // and widths in the header.
    void SnapshotChanged() {
        if (rows_ > 0) {
            beginRemoveRows({}, 0, rows_ - 1);
            rows_ = 0;
            endRemoveRows();
        }
        const int count = query && query->Active() ? query->RecordCount() : 0;
        if (count > 0) {
            beginInsertRows({}, 0, count - 1);
            rows_ = count;
            endInsertRows();
        }
    }

    void IndicatorChanged() {
        if (rows_ > 0)
            emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
    }

    void TitlesChanged() {
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

    QPointer<TADOQuery> query;
    QMetaObject::Connection dataChanged;
    QMetaObject::Connection recordMoved;
    // The selected column survives a query without rows, as the original's.
    int selectedColumn = 0;
    // A drawing handler's failure, reported once the painting is over: a
    // modal box inside a paint event would paint into the same widget again.
    std::exception_ptr paintError;

private:
    TDBGrid* grid_;
    int rows_ = 0;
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

    titles->installEventFilter(this);
    indicator->installEventFilter(this);
    // The corner above the indicator belongs to the title row.
    for (QAbstractButton* corner :
         findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(this);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid())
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
    Rebuild();
}

void TDBGrid::SetDataSource(TDataSource* source) {
    if (model_->query) {
        disconnect(model_->dataChanged);
        disconnect(model_->recordMoved);
    }
    source_ = source;
    model_->query = source ? source->DataSet : nullptr;
    if (TADOQuery* query = model_->query) {
        model_->dataChanged = connect(query, &TADOQuery::DataChanged, this, [this] {
            const int column = model_->selectedColumn;
            model_->SnapshotChanged();
            model_->selectedColumn = column;
            FollowRecord();
        });
        model_->recordMoved =
            connect(query, &TADOQuery::RecordMoved, this, [this](int) { FollowRecord(); });
    }
    Rebuild();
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

void TDBGrid::Rebuild() {
    model_->ResetAll();
    for (const TColumn* column : columns_)
        horizontalHeader()->resizeSection(column->Index, column->Width);
    if (model_->selectedColumn >= static_cast<int>(columns_.size()))
        model_->selectedColumn = 0;
    FollowRecord();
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
    Canvas.BrushColor = pal.color(highlight ? QPalette::Highlight : QPalette::Base);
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
            ReportPaintError(std::current_exception());
            DefaultDrawColumnCell(rect, column, col, state);
        }
    } else {
        DefaultDrawColumnCell(rect, column, col, state);
    }

    if (highlight)
        DrawFocusRect(painter, rect);
}

// One box per failing painting, shown after the paint event is over.
void TDBGrid::ReportPaintError(std::exception_ptr error) {
    if (model_->paintError)
        return;
    model_->paintError = std::move(error);
    QTimer::singleShot(0, this, [this] {
        const std::exception_ptr error = std::exchange(model_->paintError, nullptr);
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
    painter->setFont(font());
    const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, area.width());
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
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

bool TDBGrid::eventFilter(QObject* watched, QEvent* event) {
    const bool onIndicator = watched == verticalHeader();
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
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Consumed also so that a double click on a title's edge does not
        // fit the column to its contents.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            RaiseDblClick();
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace platform

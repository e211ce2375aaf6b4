// The data-aware grid over a small fixture query, driven with real mouse,
// keyboard and focus events.

#include "TestSupport.h"
#include "platform/DBGrid.h"
#include "platform/Database.h"
#include "platform/Errors.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>
#include <set>
#include <vector>

using platform::TColumn;
using platform::TDBGrid;

namespace {

const QString kConnection = QStringLiteral(
    "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=ORVEN.mdb;Persist Security Info=False");
// Field name and width pairs in display order. The widths add up to 600 in a window 700 wide,
// which lets all eight columns show at once; tests that count or click cells rely on that.
const QString kLayout =
    QStringLiteral("属性:40;年干:30;岁运:70;初运:80;二运:80;三运:80;四运:80;终运:140");

// The last number in each row is the order value the query sorts by, so the four rows become
// records 0 to 3. The NULL entries let a test check that a missing value shows as empty text.
const QString kRows = QStringLiteral(R"(
INSERT INTO yun VALUES ('公历', NULL, NULL, '2024-01-20', '2024-04-01', '2024-06-12', '2024-08-23', '2024-11-02', 1);
INSERT INTO yun VALUES ('交司', NULL, NULL, '大寒', '春分后十三日', '芒种后十日', '处暑后七日', '立冬后四日', 2);
INSERT INTO yun VALUES ('主运', '甲', NULL, '少角', '太徵', '少宫', '太商', '少羽', 3);
INSERT INTO yun VALUES ('客运', '甲', '土运太过', '太宫', '少商', '太羽', '少角', '太徵', 4);
)");
// The 属性 values in record order, so the position in this list is the record number: 主运 is at 2.
// Tests use it in both directions.
const QStringList kKinds = {"公历", "交司", "主运", "客运"};

// What OnCellClick last reported. recNo stays at -1 and calls at 0 until a click arrives, so no
// click can be told from a click on record 0.
struct Click {
    int calls = 0;
    QString field;
    int recNo = -1;
};

} // namespace

// Each test gets a new connection, query and window from init, while the fixture database is made
// once for the whole run. Most tests send events to the grid and then compare things that must
// move together: the query's record, the grid's current cell and the handler calls.
class TestDBGrid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void persistentColumnsInLayoutOrder();
    void titlesFollowColumnsWhenDragged();
    void mouseAndKeysMoveRecordAndRaiseCellClick_data();
    void mouseAndKeysMoveRecordAndRaiseCellClick();
    void clickOnDraggedColumnPassesThatColumn();
    void exitOnlyForFocusWithinTheWindow();
    void doubleClickAnywhereRaisesOnce_data();
    void doubleClickAnywhereRaisesOnce();
    void drawingBorrowsTheRowQuietly();
    void brushColourShowsInPixels();
    void failingHandlersShowOneBox();
    void closedQueryShowsNothingAndClicksAreSafe();

private:
    QPoint CellCentre(int row, const QString& field) const;
    QRgb PixelAt(int row, const QString& field);

    std::unique_ptr<testsupport::ScratchWorkingDir> dir_;
    std::unique_ptr<QWidget> window_;
    // Owned by window_ through Qt's parent relation; both pointers are valid only while window_
    // lives.
    TDBGrid* grid_ = nullptr;
    QLineEdit* edit_ = nullptr;
    // query_ is given a raw pointer to connection_, and source_ one to query_, so they are created
    // in this order and released in the reverse.
    std::unique_ptr<platform::TADOConnection> connection_;
    std::unique_ptr<platform::TADOQuery> query_;
    std::unique_ptr<platform::TDataSource> source_;
    Click click_;
};

void TestDBGrid::initTestCase() {
    dir_ = std::make_unique<testsupport::ScratchWorkingDir>();
    testsupport::MakeFixtureDatabase(dir_->Path(), kRows);
}

void TestDBGrid::init() {
    connection_ = std::make_unique<platform::TADOConnection>("ADOConnection1");
    connection_->ConnectionString = kConnection;
    query_ = std::make_unique<platform::TADOQuery>("ADOQuery1", connection_.get());
    // Extra field first and the columns out of layout order: the grid shows
    // its own columns only, in its own order.
    query_->SQL << "select [order], 终运, 属性, 年干, 岁运, 初运, 二运, 三运, 四运 from yun "
                   "order by [order]";
    query_->Open();
    source_ = std::make_unique<platform::TDataSource>();
    source_->DataSet = query_.get();

    window_ = std::make_unique<QWidget>();
    window_->resize(700, 260);
    auto* layout = new QVBoxLayout(window_.get());
    edit_ = new QLineEdit(window_.get());
    grid_ = new TDBGrid(window_.get());
    grid_->setProperty("columnLayout", kLayout); // as the layout file sets it
    // Four rows do not fill this height, which leaves the empty area that some tests click on.
    grid_->setMinimumHeight(200);
    layout->addWidget(edit_);
    layout->addWidget(grid_);
    grid_->SetDataSource(source_.get());

    click_ = {};
    // Reads RecNo while the handler runs, not afterwards, so a test can tell that the record had
    // already moved when the click was raised.
    grid_->OnCellClick = [this](TColumn* column) {
        ++click_.calls;
        click_.field = column ? column->FieldName : QString();
        click_.recNo = query_->RecNo();
    };

    window_->show();
    QApplication::setActiveWindow(window_.get());
    // A widget gets the keyboard focus only in an active window, so the wait comes before
    // setFocus. Starting in edit_ lets a test see the grid take the focus.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    edit_->setFocus(Qt::OtherFocusReason);
}

// The window goes first because its grid refers to source_. The data objects follow, each before
// the one it points to.
void TestDBGrid::cleanup() {
    window_.reset();
    source_.reset();
    query_.reset();
    connection_.reset();
}

// Gives viewport coordinates. Index is the logical column, which a drag does not change, and
// visualRect turns it into the present place on screen. The field must be one of the grid's
// columns, since the result of the lookup is used at once.
QPoint TestDBGrid::CellCentre(int row, const QString& field) const {
    return grid_->visualRect(grid_->model()->index(row, grid_->ColumnByField(field)->Index))
        .center();
}

// Grabbing the viewport paints it anew, so an OnDrawColumnCell handler runs. The image is in
// device pixels and the cell centre in logical ones: at a ratio of 2, point (100, 30) is pixel
// (200, 60).
QRgb TestDBGrid::PixelAt(int row, const QString& field) {
    const QImage image = grid_->viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    return image.pixel((QPointF(CellCentre(row, field)) * ratio).toPoint());
}

void TestDBGrid::persistentColumnsInLayoutOrder() {
    QCOMPARE(grid_->ColumnLayout(), kLayout);
    const QStringList fields = {"属性", "年干", "岁运", "初运", "二运", "三运", "四运", "终运"};
    const QList<int> widths = {40, 30, 70, 80, 80, 80, 80, 140};
    QCOMPARE(grid_->model()->columnCount(), fields.size());
    QCOMPARE(grid_->model()->rowCount(), 4);
    QCOMPARE(grid_->Columns().size(), size_t(fields.size()));
    for (int i = 0; i < fields.size(); ++i) {
        const TColumn* column = grid_->Columns()[size_t(i)];
        QCOMPARE(column->FieldName, fields[i]);
        QCOMPARE(column->Index, i);
        QCOMPARE(column->Title, fields[i]); // no stored title
        QCOMPARE(grid_->horizontalHeader()->sectionSize(i), widths[i]);
        QCOMPARE(grid_->model()->headerData(i, Qt::Horizontal).toString(), fields[i]);
    }
    QCOMPARE(grid_->model()->index(3, 2).data().toString(), QString("土运太过"));
    QCOMPARE(grid_->model()->index(1, 7).data().toString(), QString("立冬后四日"));
    QCOMPARE(grid_->model()->index(0, 1).data().toString(), QString()); // NULL
    QVERIFY(grid_->ColumnByField("order") == nullptr);

    // The indicator marks the current record only.
    query_->SetRecNo(2);
    for (int row = 0; row < 4; ++row)
        QCOMPARE(grid_->model()->headerData(row, Qt::Vertical).toString().isEmpty(), row != 2);
    QCOMPARE(grid_->currentIndex().row(), 2);

    // Read-only: nothing opens an editor.
    QCOMPARE(grid_->editTriggers(), QAbstractItemView::NoEditTriggers);
    grid_->setFocus();
    // F2, typing and a double click are the usual ways to open an editor in a Qt item view. A text
    // editor would appear as a QLineEdit inside the viewport.
    QTest::keyClick(grid_, Qt::Key_F2);
    QTest::keyClick(grid_, Qt::Key_A);
    QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(2, "初运"));
    QVERIFY(grid_->viewport()->findChildren<QLineEdit*>().isEmpty());
}

void TestDBGrid::titlesFollowColumnsWhenDragged() {
    QHeaderView* header = grid_->horizontalHeader();
    TColumn* first = grid_->ColumnByField("初运");
    QVERIFY(first);
    header->moveSection(header->visualIndex(first->Index), 0);
    QCOMPARE(header->logicalIndex(0), 3);
    QCOMPARE(grid_->ColumnByField("初运"), first);
    QCOMPARE(first->Index, 3);

    first->Title = "初运(现在)";
    grid_->RefreshTitles();
    // After the drag the screen order is 初运, 属性, 年干, 岁运, which is why the check after this one
    // expects 岁运 at position 3.
    QCOMPARE(grid_->model()->headerData(header->logicalIndex(0), Qt::Horizontal).toString(),
             QString("初运(现在)"));
    // The column now fourth on screen keeps its own title.
    QCOMPARE(grid_->model()->headerData(header->logicalIndex(3), Qt::Horizontal).toString(),
             QString("岁运"));

    // Reopening the query keeps the user's arrangement and widths.
    header->resizeSection(0, 55);
    // resizeSection takes a logical column, so the 55 belongs to 属性 and not to the column dragged
    // to the front. Both the header and the column's Width must keep it.
    query_->Open();
    QCOMPARE(header->logicalIndex(0), 3);
    QCOMPARE(header->sectionSize(0), 55);
    QCOMPARE(grid_->Columns()[0]->Width, 55);
    QCOMPARE(grid_->model()->headerData(3, Qt::Horizontal).toString(), QString("初运(现在)"));
    QCOMPARE(grid_->model()->rowCount(), 4);
}

// The rows separate two steps. A press on a cell moves the record and column with any of the three
// buttons, but OnCellClick also needs a left release over a cell, so the last row moves to record
// 2 without a click. A title click changes neither record nor column; an indicator click changes
// the record and leaves the column.
void TestDBGrid::mouseAndKeysMoveRecordAndRaiseCellClick_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("recNo");     // after the gesture (starts at 0)
    QTest::addColumn<QString>("field"); // selected column afterwards
    QTest::newRow("left click on a cell") << "left" << 1 << 2 << "三运";
    QTest::newRow("right click") << "right" << 0 << 2 << "三运";
    QTest::newRow("middle click") << "middle" << 0 << 2 << "三运";
    QTest::newRow("click on a title") << "title" << 0 << 0 << "属性";
    QTest::newRow("click on the indicator") << "indicator" << 0 << 3 << "属性";
    QTest::newRow("click below the rows") << "empty" << 0 << 0 << "属性";
    QTest::newRow("arrow keys") << "keys" << 0 << 1 << "年干";
    QTest::newRow("press on a cell, release below the rows") << "dragout" << 0 << 2 << "三运";
}

void TestDBGrid::mouseAndKeysMoveRecordAndRaiseCellClick() {
    QFETCH(QString, gesture);
    QFETCH(int, clicks);
    QFETCH(int, recNo);
    QFETCH(QString, field);

    QCOMPARE(query_->RecNo(), 0);
    QVERIFY(edit_->hasFocus());
    int exits = 0;
    grid_->OnExit = [&](QObject*) { ++exits; };
    QWidget* viewport = grid_->viewport();
    const QPoint cell = CellCentre(2, "三运");
    // 20 pixels under the last row, at the same x as the cell. The check that follows makes sure
    // the point is still in the viewport, or the event would not test the empty area.
    const QPoint below(cell.x(), grid_->visualRect(grid_->model()->index(3, 0)).bottom() + 20);
    QVERIFY(viewport->rect().contains(below));

    if (gesture == "left")
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell);
    else if (gesture == "right")
        QTest::mouseClick(viewport, Qt::RightButton, {}, cell);
    else if (gesture == "middle")
        QTest::mouseClick(viewport, Qt::MiddleButton, {}, cell);
    else if (gesture == "title")
        QTest::mouseClick(grid_->horizontalHeader(), Qt::LeftButton, {},
                          QPoint(cell.x(), grid_->horizontalHeader()->height() / 2));
    else if (gesture == "indicator")
        QTest::mouseClick(grid_->verticalHeader(), Qt::LeftButton, {},
                          QPoint(grid_->verticalHeader()->width() / 2, CellCentre(3, "属性").y()));
    else if (gesture == "empty")
        QTest::mouseClick(viewport, Qt::LeftButton, {}, below);
    else if (gesture == "keys") {
        grid_->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid_, Qt::Key_Down);
        QTest::keyClick(grid_, Qt::Key_Right);
    } else if (gesture == "dragout") {
        QTest::mousePress(viewport, Qt::LeftButton, {}, cell);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, below);
    }

    // The focus came from edit_, and gaining it is no exit, so the count stays at 0. Clicks on the
    // title and the indicator go to the header widgets, yet the grid itself must hold the focus.
    QVERIFY2(grid_->hasFocus(), "any press gives the grid the focus");
    QCOMPARE(exits, 0);
    QCOMPARE(click_.calls, clicks);
    QCOMPARE(query_->RecNo(), recNo);
    QCOMPARE(grid_->currentIndex().row(), recNo);
    QVERIFY(grid_->SelectedColumn());
    QCOMPARE(grid_->SelectedColumn()->FieldName, field);
    if (clicks) {
        // The handler saw the same record as the one found afterwards, so the move came before the
        // event, and field values read in a handler belong to the clicked row.
        QCOMPARE(click_.field, field);
        QCOMPARE(click_.recNo, recNo);
        QCOMPARE(query_->FieldByName("属性").AsString(), kKinds[recNo]);
    }
}

void TestDBGrid::clickOnDraggedColumnPassesThatColumn() {
    QHeaderView* header = grid_->horizontalHeader();
    header->moveSection(header->visualIndex(grid_->ColumnByField("终运")->Index), 0);
    // The first column on screen is now 终运.
    const QPoint leftmost(header->sectionViewportPosition(header->logicalIndex(0)) + 5,
                          CellCentre(3, "属性").y());
    // 5 pixels inside the first section on screen. 终运 is logical column 7, so a lookup by screen
    // position would pass column 0, 属性, instead.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, leftmost);
    QCOMPARE(click_.calls, 1);
    QCOMPARE(click_.field, QString("终运"));
    QCOMPARE(click_.recNo, 3);

    // A second click in the other grid order still names fields.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(1, "属性"));
    QCOMPARE(click_.calls, 2);
    QCOMPARE(click_.field, QString("属性"));
    QCOMPARE(click_.recNo, 1);
}

void TestDBGrid::exitOnlyForFocusWithinTheWindow() {
    int exits = 0;
    grid_->OnExit = [&](QObject* sender) {
        QCOMPARE(sender, static_cast<QObject*>(grid_));
        ++exits;
    };
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(0, "初运"));
    QVERIFY(grid_->hasFocus());

    // Another window becomes active and then gives the window back.
    QWidget other;
    // A second top-level window takes the activation, and with it the grid's focus. That must not
    // count as an exit; the focus has left the window as a whole and comes back to the grid later.
    other.resize(100, 50);
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!grid_->hasFocus());
    QCOMPARE(exits, 0);
    QApplication::setActiveWindow(window_.get());
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QTRY_VERIFY(grid_->hasFocus());
    QCOMPARE(exits, 0);

    // The focus moves to another control of the window: by mouse, by key.
    QTest::mouseClick(edit_, Qt::LeftButton);
    // Leaves the focus on edit_ whether or not the click has already put it there. The move still
    // counts once.
    edit_->setFocus(Qt::MouseFocusReason);
    QCOMPARE(exits, 1);
    grid_->setFocus(Qt::TabFocusReason);
    edit_->setFocus(Qt::BacktabFocusReason);
    QCOMPARE(exits, 2);
    // Tab itself moves between cells and keeps the focus.
    grid_->setFocus(Qt::TabFocusReason);
    const QModelIndex before = grid_->currentIndex();
    QTest::keyClick(grid_, Qt::Key_Tab);
    QVERIFY(grid_->hasFocus());
    QCOMPARE(grid_->currentIndex().column(), before.column() + 1);
    QCOMPARE(exits, 2);
    // Clicking the grid again is no exit of its own.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(1, "初运"));
    QCOMPARE(exits, 2);
}

void TestDBGrid::doubleClickAnywhereRaisesOnce_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("data cell") << "cell";
    QTest::newRow("title row") << "title";
    QTest::newRow("indicator") << "indicator";
    QTest::newRow("empty area") << "empty";
}

void TestDBGrid::doubleClickAnywhereRaisesOnce() {
    QFETCH(QString, where);
    int dbl = 0;
    int recNoAtDbl = -1;
    // The handler checks the focus itself, because the grid must have it by the time the event is
    // raised, not only afterwards.
    grid_->OnDblClick = [&](QObject* sender) {
        QCOMPARE(sender, static_cast<QObject*>(grid_));
        QVERIFY(grid_->hasFocus());
        ++dbl;
        recNoAtDbl = query_->RecNo();
    };
    // A cell clicked before: the double click elsewhere must leave it.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(1, "二运"));
    QCOMPARE(query_->RecNo(), 1);
    // Takes the focus away again, so that the double click has to bring it back. The reset after
    // it forgets the click made to set up the cell.
    edit_->setFocus(Qt::MouseFocusReason);
    click_ = {};

    QWidget* target = grid_->viewport();
    QPoint pos = CellCentre(1, "二运");
    if (where == "title") {
        target = grid_->horizontalHeader();
        pos = QPoint(pos.x(), target->height() / 2);
    } else if (where == "indicator") {
        target = grid_->verticalHeader();
        pos = QPoint(target->width() / 2, pos.y());
    } else if (where == "empty") {
        pos = QPoint(target->width() - 5, target->height() - 5);
    }
    // What the toolkit delivers for a double click: press, release, double
    // click, release.
    QTest::mousePress(target, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(target, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(target, Qt::LeftButton, {}, pos);
    // This second release also counts as a cell click when it is over a cell, hence the 2 expected
    // below for the data cell.
    QTest::mouseRelease(target, Qt::LeftButton, {}, pos);

    QCOMPARE(dbl, 1);
    QCOMPARE(recNoAtDbl, 1);
    QCOMPARE(query_->RecNo(), 1);
    QCOMPARE(grid_->SelectedColumn()->FieldName, QString("二运"));
    // Only releases over a data cell are cell clicks.
    QCOMPARE(click_.calls, where == "cell" ? 2 : 0);
    // Right double click is no double click.
    QTest::mouseDClick(grid_->viewport(), Qt::RightButton, {}, CellCentre(1, "二运"));
    QCOMPARE(dbl, 1);
}

void TestDBGrid::drawingBorrowsTheRowQuietly() {
    struct Seen {
        QString kind;
        QString field;
        int dataCol;
        QString text;
        // Compares only row kind and field, so a cell that is painted twice takes one place in the
        // set.
        bool operator<(const Seen& o) const {
            return std::tie(kind, field) < std::tie(o.kind, o.field);
        }
    };
    std::vector<Seen> seen;
    grid_->OnDrawColumnCell = [&](QObject* sender, const QRect& rect, int dataCol, TColumn* column,
                                  platform::TGridDrawState state) {
        QCOMPARE(sender, static_cast<QObject*>(grid_));
        QVERIFY(rect.isValid());
        QVERIFY(grid_->Canvas.Painter);
        Q_UNUSED(state);
        seen.push_back({query_->FieldByName("属性").AsString(), column->FieldName, dataCol,
                        query_->FieldByName(column->FieldName).AsString()});
        grid_->DefaultDrawColumnCell(rect, dataCol, column, state);
    };
    query_->SetRecNo(2);
    // Attached after SetRecNo, so that move is not counted; from here on painting may emit neither
    // signal.
    QSignalSpy moved(query_.get(), &platform::TADOQuery::RecordMoved);
    QSignalSpy changed(query_.get(), &platform::TADOQuery::DataChanged);
    grid_->viewport()->grab();

    QCOMPARE(query_->RecNo(), 2);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(changed.count(), 0);
    std::set<Seen> cells(seen.begin(), seen.end());
    QCOMPARE(cells.size(), size_t(4 * 8)); // every visible data cell, nothing else
    for (const Seen& s : seen) {
        QVERIFY(kKinds.contains(s.kind));
        QCOMPARE(grid_->Columns()[size_t(s.dataCol)]->FieldName, s.field);
        // kKinds is in record order, so the kind read while drawing tells which row the query
        // stood on. The text read at that moment must match the model for that row, which shows
        // that each cell was drawn with its own record and not with the current one.
        const int row = int(kKinds.indexOf(s.kind));
        QCOMPARE(s.text, grid_->model()->index(row, s.dataCol).data().toString());
    }
}

void TestDBGrid::brushColourShowsInPixels() {
    const QColor element(0, 255, 0);
    grid_->OnDrawColumnCell = [&](QObject*, const QRect& rect, int dataCol, TColumn* column,
                                  platform::TGridDrawState state) {
        // Colours a single cell, 初运 in record 2, and does not set the brush back. The check of 二运
        // below shows that the colour does not carry over to the next cell.
        if (column->FieldName == "初运" && query_->FieldByName("属性").AsString() == "主运")
            grid_->Canvas.BrushColor = element;
        grid_->DefaultDrawColumnCell(rect, dataCol, column, state);
    };
    const QPalette pal = grid_->palette();
    const QRgb base = pal.color(QPalette::Base).rgb();
    const QRgb highlight = pal.color(QPalette::Active, QPalette::Highlight).rgb();
    QVERIFY(base != highlight);

    // Not selected: the element colour and the base colour.
    QCOMPARE(PixelAt(2, "初运"), element.rgb());
    QCOMPARE(PixelAt(2, "二运"), base);

    // Selected in a focused grid: the element colour beats the selection.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(2, "初运"));
    QVERIFY(grid_->hasFocus());
    QCOMPARE(PixelAt(2, "初运"), element.rgb());
    QTest::keyClick(grid_, Qt::Key_Right);
    QCOMPARE(PixelAt(2, "二运"), highlight);
    QCOMPARE(PixelAt(2, "初运"), element.rgb());

    // Without the focus the selection shows no mark.
    edit_->setFocus(Qt::MouseFocusReason);
    QCOMPARE(PixelAt(2, "二运"), base);

    // Without a handler, the default drawing writes the text.
    grid_->OnDrawColumnCell = nullptr;
    const QImage image = grid_->viewport()->grab().toImage();
    const QRect rect = grid_->visualRect(grid_->model()->index(3, 2)); // 土运太过
    // A pixel that differs from the base colour counts as text. Record 3 is not the current row,
    // so a selection cannot be mistaken for it. The rectangle is in logical pixels and is scaled
    // for the image.
    bool inked = false;
    for (int x = rect.left(); x < rect.right() && !inked; ++x)
        for (int y = rect.top(); y < rect.bottom() && !inked; ++y)
            inked = image.pixel(x * image.devicePixelRatio(), y * image.devicePixelRatio()) != base;
    QVERIFY2(inked, "the cell text is drawn");
}

void TestDBGrid::failingHandlersShowOneBox() {
    testsupport::BoxWatcher boxes;
    grid_->OnCellClick = [](TColumn*) { throw platform::EDatabaseError("click failed"); };
    grid_->OnDblClick = [](QObject*) { throw std::runtime_error("double click failed"); };
    grid_->OnExit = [](QObject*) { throw platform::EConvertError("exit failed"); };

    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(1, "初运"));
    // The box shows the message with a full stop added. QTRY polls, because the box need not be
    // there as soon as the click returns.
    QTRY_COMPARE(boxes.Texts(), QStringList{"click failed."});
    QCOMPARE(query_->RecNo(), 1); // what the press did stays done

    // Each part starts with an empty list, so an exact comparison also shows that no other handler
    // raised a box.
    boxes.Clear();
    QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, CellCentre(1, "初运"));
    QTRY_COMPARE(boxes.Texts(), QStringList{"double click failed."});

    boxes.Clear();
    // The boxes took the activation; focus moves only in the active window.
    QApplication::setActiveWindow(window_.get());
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    grid_->setFocus(Qt::MouseFocusReason);
    QVERIFY(grid_->hasFocus());
    edit_->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(boxes.Texts(), QStringList{"exit failed."});

    // A drawing handler that fails on every cell: one box for the painting.
    boxes.Clear();
    int calls = 0;
    grid_->OnDrawColumnCell = [&](QObject*, const QRect&, int, TColumn*, platform::TGridDrawState) {
        // Fails for the 32 cells of one full painting, 4 rows by 8 columns, and then stops
        // failing. Later repaints, such as one after a box closes, add no new failures.
        if (++calls <= 32)
            throw platform::Exception("draw failed");
    };
    grid_->viewport()->grab();
    // Painting goes on to the last cell although the first one failed.
    QCOMPARE(calls, 32);
    QTRY_COMPARE(boxes.Texts(), QStringList{"draw failed."});
    QTest::qWait(100);
    QCOMPARE(boxes.Texts().size(), 1);
    // The record borrowed for drawing is put back even when the handler throws.
    QCOMPARE(query_->RecNo(), 1);
}

void TestDBGrid::closedQueryShowsNothingAndClicksAreSafe() {
    int draws = 0;
    grid_->OnDrawColumnCell = [&](QObject*, const QRect&, int, TColumn*, platform::TGridDrawState) {
        ++draws;
    };
    query_->Close();
    QCOMPARE(grid_->model()->rowCount(), 0);
    QCOMPARE(grid_->model()->columnCount(), 8); // the titles stay
    grid_->viewport()->grab();
    QCOMPARE(draws, 0);
    // x = 60 falls within the second column, which spans 40 to 70, so it is the missing rows and
    // not the column position that leave no cell to click.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, QPoint(60, 10));
    QTest::mouseClick(grid_->viewport(), Qt::RightButton, {}, QPoint(60, 10));
    QTest::keyClick(grid_, Qt::Key_Down);
    QCOMPARE(click_.calls, 0);
    QVERIFY(grid_->SelectedColumn());

    // Opened again, the rows come back with the record on the first.
    query_->Open();
    QCOMPARE(grid_->model()->rowCount(), 4);
    QCOMPARE(grid_->currentIndex().row(), 0);
    grid_->viewport()->grab();
    QCOMPARE(draws, 32);
}

QTEST_MAIN(TestDBGrid)
#include "test_dbgrid.moc"

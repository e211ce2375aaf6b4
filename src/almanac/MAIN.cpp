/*
 * Builds the main window and defines the almanac state that the calendar, title, grid and
 * cell-analysis code share. The constructor creates the layout, then the connection, the queries
 * and the data sources that feed the two grids; it binds the events and only then connects the
 * database. From there the events drive everything: the first showing picks a year, ShowYear
 * refills the state and both grids, and clicks in a grid set the current cell.
 */
#include "MAIN.h"

#include "platform/Errors.h"
#include "ui_MAIN.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>

TfrmMain* frmMain = nullptr;

// Read afresh by FormShow and again by each ShowYear; MarkCurrentSteps compares it with the step
// starts.
TDateTime NowTime;
TDateTime YearStartDate;
TDateTime NextYearStartDate;
QString SuiYun;
QString SiTian;
QString ZaiQuan;
// YearGanZhi sets this pair, and ShowYear's statements select rows by it. For 2024 the count from
// 1901 is 123: (123 + 7) % 10 = 0 gives 甲 and (123 + 1) % 12 = 4 gives 辰.
QString NianGan;
QString NianZhi;
// These three describe one cell and change together: TakeCurrentCell sets them, leaving either
// grid clears them, and SpeedButton2Click chooses its window by them.
QString CurrentRowKind;
QString CurrentFieldName;
QString CurrentCellText;
bool YearIsPingQi;
// Five steps need six entries: step k runs from entry k up to, not including, entry k + 1, so the
// last entry is the next year's start. If month 3's term falls on 20 March, entry 1 is 13 days
// later, 2 April.
TDateTime YunStepStarts[6];
// Laid out the same way for six steps; entry 6 equals NextYearStartDate.
TDateTime QiStepStarts[7];

void ResetAlmanacState() {
    NowTime = 0;
    YearStartDate = 0;
    NextYearStartDate = 0;
    SuiYun.clear();
    SiTian.clear();
    ZaiQuan.clear();
    NianGan.clear();
    NianZhi.clear();
    CurrentRowKind.clear();
    CurrentFieldName.clear();
    CurrentCellText.clear();
    YearIsPingQi = false;
    // With all starts equal every period is empty, so MarkCurrentSteps marks no column until a
    // year is set up.
    for (TDateTime& start : YunStepStarts)
        start = 0;
    for (TDateTime& start : QiStepStarts)
        start = 0;
}

TfrmMain::TfrmMain(QWidget* parent)
    : platform::TForm(parent), ui(std::make_unique<Ui::TfrmMain>()) {
    ui->setupUi(this);
    move(212, 135); // the stored place; the first showing moves it to the corner

    // Plain copies of the layout's pointers, so that the other sources need not include the
    // generated header. They can be taken only after setupUi has created the widgets.
    memyear = ui->memyear;
    Label1 = ui->Label1;
    Label2 = ui->Label2;
    Label3 = ui->Label3;
    Label4 = ui->Label4;
    Label5 = ui->Label5;
    ComboBox1 = ui->ComboBox1;
    SpeedButton1 = ui->SpeedButton1;
    SpeedButton2 = ui->SpeedButton2;
    Button1 = ui->Button1;
    Button2 = ui->Button2;
    Button3 = ui->Button3;
    Button4 = ui->Button4;
    Button5 = ui->Button5;
    Button6 = ui->Button6;
    Button7 = ui->Button7;
    DBGrid1 = ui->DBGrid1;
    DBGrid2 = ui->DBGrid2;
    SizeToCaptionsAtFirstShowing({Label1, Label2, Label3, Label4, Label5});

    ADOConnection1 = new platform::TADOConnection("ADOConnection1", this);
    ADOConnection1->ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=ORVEN.mdb;Persist Security Info=False";
    // ADOQuery1 also runs ShowYear's summary look-ups before it gets its grid statement. ADOgongli
    // reads the solar terms and writes the Gregorian rows; ADOtemp serves the cell analysis.
    ADOQuery1 = new platform::TADOQuery("ADOQuery1", ADOConnection1, this);
    ADOQuery2 = new platform::TADOQuery("ADOQuery2", ADOConnection1, this);
    ADOgongli = new platform::TADOQuery("ADOgongli", ADOConnection1, this);
    ADOtemp = new platform::TADOQuery("ADOtemp", ADOConnection1, this);
    DataSource1 = new platform::TDataSource(this);
    // The grid code finds its query through this link; without it cells get no element colour and
    // clicks are ignored.
    DataSource1->DataSet = ADOQuery1;
    DataSource2 = new platform::TDataSource(this);
    DataSource2->DataSet = ADOQuery2;
    DBGrid1->SetDataSource(DataSource1);
    DBGrid2->SetDataSource(DataSource2);

    BindEvents();

    ConnectDatabase();
}

// Defined here because unique_ptr must see the complete Ui::TfrmMain to delete it, and the header
// only declares that class.
TfrmMain::~TfrmMain() = default;

// The stored layout's event bindings. Every handler runs inside the guard
// that shows a failure in the error box.
void TfrmMain::BindEvents() {
    using platform::TColumn;
    using platform::TGridDrawState;
    OnShow = [this](QObject* sender) { FormShow(sender); };
    ComboBox1->OnCloseUp = [this](QObject* sender) { ComboBox1CloseUp(sender); };

    DBGrid1->OnDrawColumnCell = [this](QObject* sender, const QRect& rect, int dataCol,
                                       TColumn* column, TGridDrawState state) {
        DBGrid1DrawColumnCell(sender, rect, dataCol, column, state);
    };
    DBGrid2->OnDrawColumnCell = [this](QObject* sender, const QRect& rect, int dataCol,
                                       TColumn* column, TGridDrawState state) {
        DBGrid2DrawColumnCell(sender, rect, dataCol, column, state);
    };
    DBGrid1->OnCellClick = [this](TColumn* column) { DBGrid1CellClick(column); };
    DBGrid2->OnCellClick = [this](TColumn* column) { DBGrid2CellClick(column); };
    DBGrid1->OnExit = [this](QObject* sender) { DBGrid1Exit(sender); };
    DBGrid2->OnExit = [this](QObject* sender) { DBGrid2Exit(sender); };
    DBGrid1->OnDblClick = [this](QObject* sender) { DBGrid1DblClick(sender); };
    DBGrid2->OnDblClick = [this](QObject* sender) { DBGrid2DblClick(sender); };

    auto bindClick = [this](QAbstractButton* button, void (TfrmMain::*handler)(QObject*)) {
        // The guard sits inside the slot, since Qt does not support exceptions thrown through its
        // signal delivery. The button itself is passed as the sender.
        connect(button, &QAbstractButton::clicked, this,
                [this, button, handler] { platform::Guard([&] { (this->*handler)(button); }); });
    };
    bindClick(SpeedButton1, &TfrmMain::SpeedButton1Click);
    bindClick(SpeedButton2, &TfrmMain::SpeedButton2Click);
    bindClick(Button1, &TfrmMain::Button1Click);
    bindClick(Button2, &TfrmMain::Button2Click);
    bindClick(Button3, &TfrmMain::Button3Click);
    bindClick(Button4, &TfrmMain::Button4Click);
    bindClick(Button5, &TfrmMain::Button5Click);
    bindClick(Button6, &TfrmMain::Button6Click);
    bindClick(Button7, &TfrmMain::Button7Click);
}

// Once every component exists: connect, then open both grid queries on
// their stored statements. Each failure gets its own box; creation goes on.
void TfrmMain::ConnectDatabase() {
    platform::Guard([this] { ADOConnection1->Open(); });
    platform::Guard([this] {
        // Whole-table statement for the start only; ShowYear later opens the same query with the
        // shown year's rows.
        ADOQuery1->SQL << "select * from YUN";
        ADOQuery1->Open();
    });
    platform::Guard([this] {
        ADOQuery2->SQL << "select * from QI";
        ADOQuery2->Open();
    });
}

// Closing the main window ends the program, whatever else is open. The
// request waits for the message loop, so that a close arriving inside a
// modal box (even one shown before the loop has started) still ends it.
void TfrmMain::closeEvent(QCloseEvent* event) {
    event->accept();
    // A direct quit() before the loop runs would have no effect, whereas a queued call waits for
    // it.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

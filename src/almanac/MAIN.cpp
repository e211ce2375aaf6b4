#include "MAIN.h"

#include "platform/Errors.h"
#include "ui_MAIN.h"

#include <QCloseEvent>
#include <QCoreApplication>

TfrmMain* frmMain = nullptr;

TDateTime NowTime;
TDateTime YearStartDate;
TDateTime NextYearStartDate;
QString SuiYun;
QString SiTian;
QString ZaiQuan;
QString NianGan;
QString NianZhi;
QString CurrentRowKind;
QString CurrentFieldName;
QString CurrentCellText;
bool YearIsPingQi;
TDateTime YunStepStarts[6];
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
    for (TDateTime& start : YunStepStarts)
        start = 0;
    for (TDateTime& start : QiStepStarts)
        start = 0;
}

TfrmMain::TfrmMain(QWidget* parent)
    : platform::TForm(parent), ui(std::make_unique<Ui::TfrmMain>()) {
    ui->setupUi(this);
    move(212, 135); // the stored place; the first showing moves it to the corner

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
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5})
        label->adjustSize(); // labels size themselves to their caption

    ADOConnection1 = new platform::TADOConnection("ADOConnection1", this);
    ADOConnection1->ConnectionString =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=ORVEN.mdb;Persist Security Info=False";
    ADOQuery1 = new platform::TADOQuery("ADOQuery1", ADOConnection1, this);
    ADOQuery2 = new platform::TADOQuery("ADOQuery2", ADOConnection1, this);
    ADOgongli = new platform::TADOQuery("ADOgongli", ADOConnection1, this);
    ADOtemp = new platform::TADOQuery("ADOtemp", ADOConnection1, this);
    DataSource1 = new platform::TDataSource(this);
    DataSource1->DataSet = ADOQuery1;
    DataSource2 = new platform::TDataSource(this);
    DataSource2->DataSet = ADOQuery2;
    DBGrid1->SetDataSource(DataSource1);
    DBGrid2->SetDataSource(DataSource2);

    OnShow = [this](QObject* sender) { FormShow(sender); };
    ComboBox1->OnCloseUp = [this](QObject* sender) { ComboBox1CloseUp(sender); };

    ConnectDatabase();
}

TfrmMain::~TfrmMain() = default;

// Once every component exists: connect, then open both grid queries on
// their stored statements. Each failure gets its own box; creation goes on.
void TfrmMain::ConnectDatabase() {
    platform::Guard([this] { ADOConnection1->Open(); });
    platform::Guard([this] {
        ADOQuery1->SQL << "select * from YUN";
        ADOQuery1->Open();
    });
    platform::Guard([this] {
        ADOQuery2->SQL << "select * from QI";
        ADOQuery2->Open();
    });
}

// Closing the main window ends the program, whatever else is open.
void TfrmMain::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::quit();
}

#include "UntcellYun.h"

#include "ui_UntcellYun.h"

TfrmcellYun* frmcellYun = nullptr;

TfrmcellYun::TfrmcellYun(QWidget* parent)
    : platform::TForm(parent), ui(std::make_unique<Ui::TfrmcellYun>()) {
    ui->setupUi(this);
    move(192, 107); // the stored place, kept until the user moves the window

    Label1 = ui->Label1;
    Edit1 = ui->Edit1;
    PageControl1 = ui->PageControl1;
    TabSheet1 = ui->TabSheet1;
    Memo1 = ui->Memo1;
    TabSheet2 = ui->TabSheet2;
    Memo2 = ui->Memo2;
    TabSheet3 = ui->TabSheet3;
    Memo3 = ui->Memo3;
    TabSheet4 = ui->TabSheet4;
    Memo4 = ui->Memo4;

    SizeToCaptionsAtFirstShowing({Label1});
}

TfrmcellYun::~TfrmcellYun() = default;

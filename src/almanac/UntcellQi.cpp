#include "UntcellQi.h"

#include "ui_UntcellQi.h"

TfrmcellQi* frmcellQi = nullptr;

TfrmcellQi::TfrmcellQi(QWidget* parent)
    : platform::TForm(parent), ui(std::make_unique<Ui::TfrmcellQi>()) {
    ui->setupUi(this);
    move(192, 107); // the stored place, kept until the user moves the window

    Label1 = ui->Label1;
    Edit1 = ui->Edit1;
    PageControl1 = ui->PageControl1;
    TabSheet1 = ui->TabSheet1;
    Label2 = ui->Label2;
    Memo1 = ui->Memo1;
    Label3 = ui->Label3;
    Memo2 = ui->Memo2;
    TabSheet2 = ui->TabSheet2;
    Label4 = ui->Label4;
    Memo3 = ui->Memo3;
    Label5 = ui->Label5;
    Memo4 = ui->Memo4;

    SizeToCaptionsAtFirstShowing({Label1, Label2, Label3, Label4, Label5});
}

TfrmcellQi::~TfrmcellQi() = default;

/*
 * Builds the qi-analysis window in full inside the constructor and binds the public control
 * members to it, so other code can fill them once the object exists.
 */
#include "UntQiAnalyz.h"

#include "ui_UntQiAnalyz.h"

TfrmQiAnalyz* frmQiAnalyz = nullptr;

TfrmQiAnalyz::TfrmQiAnalyz(QWidget* parent)
    : platform::TForm(parent), ui(std::make_unique<Ui::TfrmQiAnalyz>()) {
    ui->setupUi(this);
    move(192, 107); // the stored place, kept until the user moves the window

    // These assignments have to follow setupUi, which creates the widgets and sets the pointers
    // read here.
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
    TabSheet3 = ui->TabSheet3;
    Label6 = ui->Label6;
    Memo5 = ui->Memo5;

    SizeToCaptionsAtFirstShowing({Label1, Label2, Label3, Label4, Label5, Label6});
}

TfrmQiAnalyz::~TfrmQiAnalyz() = default;

/*
 * Prepares the movement-cell window without creating its widgets: the constructor records where
 * each control's pointer will be found, and the deferred build sets those pointers.
 */
#include "UntcellYun.h"

#include "ui_UntcellYun.h"

TfrmcellYun* frmcellYun = nullptr;

TfrmcellYun::TfrmcellYun(QWidget* parent)
    : platform::TForm(parent), ui(std::make_unique<Ui::TfrmcellYun>()), Label1(this, &ui->Label1),
      Edit1(this, &ui->Edit1), PageControl1(this, &ui->PageControl1),
      TabSheet1(this, &ui->TabSheet1), Memo1(this, &ui->Memo1), TabSheet2(this, &ui->TabSheet2),
      Memo2(this, &ui->Memo2), TabSheet3(this, &ui->TabSheet3), Memo3(this, &ui->Memo3),
      TabSheet4(this, &ui->TabSheet4), Memo4(this, &ui->Memo4) {
    move(192, 107); // the stored place, kept until the user moves the window
    BuildWhenFirstNeeded([this] {
        ui->setupUi(this);
        // Label1 is the only label among the members, so the list has one entry.
        SizeToCaptionsAtFirstShowing({ui->Label1});
    });
}

TfrmcellYun::~TfrmcellYun() = default;

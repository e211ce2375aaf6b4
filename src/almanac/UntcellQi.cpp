/*
 * Sets up the qi-cell window in two stages: construction places it and ties the control members to
 * pointers in ui, and the first need creates the widgets behind them.
 */
#include "UntcellQi.h"

#include "ui_UntcellQi.h"

TfrmcellQi* frmcellQi = nullptr;

TfrmcellQi::TfrmcellQi(QWidget* parent)
    : platform::TForm(parent), ui(std::make_unique<Ui::TfrmcellQi>()), Label1(this, &ui->Label1),
      Edit1(this, &ui->Edit1), PageControl1(this, &ui->PageControl1),
      TabSheet1(this, &ui->TabSheet1), Label2(this, &ui->Label2), Memo1(this, &ui->Memo1),
      Label3(this, &ui->Label3), Memo2(this, &ui->Memo2), TabSheet2(this, &ui->TabSheet2),
      Label4(this, &ui->Label4), Memo3(this, &ui->Memo3), Label5(this, &ui->Label5),
      Memo4(this, &ui->Memo4) {
    move(192, 107); // the stored place, kept until the user moves the window
    BuildWhenFirstNeeded([this] {
        ui->setupUi(this);
        // Reads the label pointers straight from ui, so it has to follow setupUi, which sets them.
        SizeToCaptionsAtFirstShowing({ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5});
    });
}

TfrmcellQi::~TfrmcellQi() = default;

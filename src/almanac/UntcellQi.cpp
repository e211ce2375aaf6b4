#include "UntcellQi.h"

#include "ui_UntcellQi.h"

TfrmcellQi* frmcellQi = nullptr;

TfrmcellQi::TfrmcellQi(QWidget* parent)
    : platform::TForm(parent), ui(std::make_unique<Ui::TfrmcellQi>()) {
    ui->setupUi(this);
}

TfrmcellQi::~TfrmcellQi() = default;

#include "UntcellYun.h"

#include "ui_UntcellYun.h"

TfrmcellYun* frmcellYun = nullptr;

TfrmcellYun::TfrmcellYun(QWidget* parent)
    : platform::TForm(parent), ui(std::make_unique<Ui::TfrmcellYun>()) {
    ui->setupUi(this);
}

TfrmcellYun::~TfrmcellYun() = default;

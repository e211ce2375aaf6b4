#include "UntMSG.h"

#include "ui_UntMSG.h"

TfrmMSG* frmMSG = nullptr;

TfrmMSG::TfrmMSG(QWidget* parent) : platform::TForm(parent), ui(std::make_unique<Ui::TfrmMSG>()) {
    ui->setupUi(this);
}

TfrmMSG::~TfrmMSG() = default;

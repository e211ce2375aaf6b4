#include "UntQiAnalyz.h"

#include "ui_UntQiAnalyz.h"

TfrmQiAnalyz* frmQiAnalyz = nullptr;

TfrmQiAnalyz::TfrmQiAnalyz(QWidget* parent)
    : platform::TForm(parent), ui(std::make_unique<Ui::TfrmQiAnalyz>()) {
    ui->setupUi(this);
}

TfrmQiAnalyz::~TfrmQiAnalyz() = default;

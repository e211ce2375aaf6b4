#include "UntYear.h"

#include "ui_UntYear.h"

TfrmYear* frmYear = nullptr;

TfrmYear::TfrmYear(QWidget* parent)
    : platform::TForm(parent), ui(std::make_unique<Ui::TfrmYear>()) {
    ui->setupUi(this);
}

TfrmYear::~TfrmYear() = default;

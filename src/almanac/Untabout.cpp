#include "Untabout.h"

#include "ui_Untabout.h"

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent)
    : platform::TForm(parent), ui(std::make_unique<Ui::TAboutBox>()) {
    ui->setupUi(this);
    // A dialog frame: fixed size, close box only.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
}

TAboutBox::~TAboutBox() = default;

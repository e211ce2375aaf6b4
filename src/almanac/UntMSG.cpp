/*
 * Builds the text window from its generated layout and wires its one button to close it.
 */
#include "UntMSG.h"

#include "platform/Errors.h"
#include "ui_UntMSG.h"

TfrmMSG* frmMSG = nullptr;

TfrmMSG::TfrmMSG(QWidget* parent) : platform::TForm(parent), ui(std::make_unique<Ui::TfrmMSG>()) {
    ui->setupUi(this);
    Position = TPosition::poDesktopCenter;
    Panel1 = ui->Panel1;
    Button1 = ui->Button1;
    Memo1 = ui->Memo1;
    connect(Button1, &QPushButton::clicked, this,
            [this] { platform::Guard([this] { Button1Click(Button1); }); });
}

// Defined here, where the Ui type is complete, as unique_ptr needs for deletion.
TfrmMSG::~TfrmMSG() = default;

void TfrmMSG::Button1Click(QObject*) {
    close();
}

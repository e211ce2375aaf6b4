/*
 * Prepares the text window at construction, leaves creating its widgets until they are first
 * needed, and closes it from its button.
 */
#include "UntMSG.h"

#include "platform/Errors.h"
#include "ui_UntMSG.h"

TfrmMSG* frmMSG = nullptr;

TfrmMSG::TfrmMSG(QWidget* parent)
    : platform::TForm(parent), ui(std::make_unique<Ui::TfrmMSG>()), Panel1(this, &ui->Panel1),
      Button1(this, &ui->Button1), Memo1(this, &ui->Memo1) {
    Position = TPosition::poDesktopCenter;
    // setupUi fills the pointers whose addresses the initialiser list handed out, so connect has
    // to follow it.
    BuildWhenFirstNeeded([this] {
        ui->setupUi(this);
        connect(ui->Button1, &QPushButton::clicked, this,
                [this] { platform::Guard([this] { Button1Click(ui->Button1); }); });
    });
}

TfrmMSG::~TfrmMSG() = default;

void TfrmMSG::Button1Click(QObject*) {
    close();
}

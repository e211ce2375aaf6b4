#pragma once
// The text window that shows the reference documents.

#include "platform/Button.h"
#include "platform/Form.h"

#include <memory>

class QFrame;
class QPlainTextEdit;

namespace Ui {
class TfrmMSG;
}

class TfrmMSG : public platform::TForm {
    Q_OBJECT
    // First: the controls below refer into it.
    std::unique_ptr<Ui::TfrmMSG> ui;

public:
    explicit TfrmMSG(QWidget* parent = nullptr);
    ~TfrmMSG() override;

    platform::TControl<QFrame> Panel1;
    platform::TControl<platform::TButton> Button1;
    platform::TControl<QPlainTextEdit> Memo1;

    void Button1Click(QObject* Sender);
};

extern TfrmMSG* frmMSG;

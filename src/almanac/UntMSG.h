/*
 * A form whose public widget pointers are copied from the generated layout by the constructor.
 */
#pragma once
// The text window that shows the reference documents.

#include "platform/Form.h"

#include <memory>

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class TfrmMSG;
}

class TfrmMSG : public platform::TForm {
    Q_OBJECT
public:
    explicit TfrmMSG(QWidget* parent = nullptr);
    ~TfrmMSG() override;

    QFrame* Panel1;
    QPushButton* Button1;
    QPlainTextEdit* Memo1;

    void Button1Click(QObject* Sender);

private:
    // Owns the layout object only; the widgets belong to their Qt parent.
    std::unique_ptr<Ui::TfrmMSG> ui;
};

extern TfrmMSG* frmMSG;

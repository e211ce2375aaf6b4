#pragma once
// The movement-cell window: the record, triumph, revenge and suppressed
// outburst of the movement in the clicked cell. The main window fills it.

#include "platform/Form.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

namespace Ui {
class TfrmcellYun;
}

class TfrmcellYun : public platform::TForm {
    Q_OBJECT
public:
    explicit TfrmcellYun(QWidget* parent = nullptr);
    ~TfrmcellYun() override;

    // Controls of the stored layout.
    QLabel* Label1;
    QLineEdit* Edit1;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QPlainTextEdit* Memo1;
    QWidget* TabSheet2;
    QPlainTextEdit* Memo2;
    QWidget* TabSheet3;
    QPlainTextEdit* Memo3;
    QWidget* TabSheet4;
    QPlainTextEdit* Memo4;

private:
    std::unique_ptr<Ui::TfrmcellYun> ui;
};

extern TfrmcellYun* frmcellYun;

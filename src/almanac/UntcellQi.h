#pragma once
// The qi-cell window: the excess of the qi in the clicked cell, its revenge
// qi and the treatment of each. The main window fills it.

#include "platform/Form.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

namespace Ui {
class TfrmcellQi;
}

class TfrmcellQi : public platform::TForm {
    Q_OBJECT
public:
    explicit TfrmcellQi(QWidget* parent = nullptr);
    ~TfrmcellQi() override;

    // Controls of the stored layout.
    QLabel* Label1;
    QLineEdit* Edit1;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QLabel* Label2;
    QPlainTextEdit* Memo1;
    QLabel* Label3;
    QPlainTextEdit* Memo2;
    QWidget* TabSheet2;
    QLabel* Label4;
    QPlainTextEdit* Memo3;
    QLabel* Label5;
    QPlainTextEdit* Memo4;

private:
    std::unique_ptr<Ui::TfrmcellQi> ui;
};

extern TfrmcellQi* frmcellQi;

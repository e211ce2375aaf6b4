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
    // First: the controls below refer into it.
    std::unique_ptr<Ui::TfrmcellQi> ui;

public:
    explicit TfrmcellQi(QWidget* parent = nullptr);
    ~TfrmcellQi() override;

    // Controls of the stored layout.
    platform::TControl<QLabel> Label1;
    platform::TControl<QLineEdit> Edit1;
    platform::TControl<QTabWidget> PageControl1;
    platform::TControl<QWidget> TabSheet1;
    platform::TControl<QLabel> Label2;
    platform::TControl<QPlainTextEdit> Memo1;
    platform::TControl<QLabel> Label3;
    platform::TControl<QPlainTextEdit> Memo2;
    platform::TControl<QWidget> TabSheet2;
    platform::TControl<QLabel> Label4;
    platform::TControl<QPlainTextEdit> Memo3;
    platform::TControl<QLabel> Label5;
    platform::TControl<QPlainTextEdit> Memo4;
};

extern TfrmcellQi* frmcellQi;

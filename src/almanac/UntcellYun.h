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
    // First: the controls below refer into it.
    std::unique_ptr<Ui::TfrmcellYun> ui;

public:
    explicit TfrmcellYun(QWidget* parent = nullptr);
    ~TfrmcellYun() override;

    // Controls of the stored layout.
    platform::TControl<QLabel> Label1;
    platform::TControl<QLineEdit> Edit1;
    platform::TControl<QTabWidget> PageControl1;
    platform::TControl<QWidget> TabSheet1;
    platform::TControl<QPlainTextEdit> Memo1;
    platform::TControl<QWidget> TabSheet2;
    platform::TControl<QPlainTextEdit> Memo2;
    platform::TControl<QWidget> TabSheet3;
    platform::TControl<QPlainTextEdit> Memo3;
    platform::TControl<QWidget> TabSheet4;
    platform::TControl<QPlainTextEdit> Memo4;
};

extern TfrmcellYun* frmcellYun;

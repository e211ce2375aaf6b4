#pragma once
// The qi-analysis window: for the clicked qi step of the shown year, the
// host-guest analyses, the treatments and the combined treatment. The main
// window fills it.

#include "platform/Form.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

namespace Ui {
class TfrmQiAnalyz;
}

class TfrmQiAnalyz : public platform::TForm {
    Q_OBJECT
    // First: the controls below refer into it.
    std::unique_ptr<Ui::TfrmQiAnalyz> ui;

public:
    explicit TfrmQiAnalyz(QWidget* parent = nullptr);
    ~TfrmQiAnalyz() override;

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
    platform::TControl<QWidget> TabSheet3;
    platform::TControl<QLabel> Label6;
    platform::TControl<QPlainTextEdit> Memo5;
};

extern TfrmQiAnalyz* frmQiAnalyz;

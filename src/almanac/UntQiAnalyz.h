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
public:
    explicit TfrmQiAnalyz(QWidget* parent = nullptr);
    ~TfrmQiAnalyz() override;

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
    QWidget* TabSheet3;
    QLabel* Label6;
    QPlainTextEdit* Memo5;

private:
    std::unique_ptr<Ui::TfrmQiAnalyz> ui;
};

extern TfrmQiAnalyz* frmQiAnalyz;

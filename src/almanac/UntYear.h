#pragma once
// The whole-year analysis window. The main window fills its edit lines and
// memos; its own button only shows the note on the balanced-qi method.

#include "platform/Button.h"
#include "platform/Form.h"

#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

namespace Ui {
class TfrmYear;
}

class TfrmYear : public platform::TForm {
    Q_OBJECT
    // First: the controls below refer into it.
    std::unique_ptr<Ui::TfrmYear> ui;

public:
    explicit TfrmYear(QWidget* parent = nullptr);
    ~TfrmYear() override;

    // Controls of the stored layout.
    platform::TControl<QLineEdit> Edit1;
    platform::TControl<QLineEdit> Edit2;
    platform::TControl<QLabel> Label2;
    platform::TControl<QPlainTextEdit> Memo1;
    platform::TControl<QLabel> Label3;
    platform::TControl<QLineEdit> Edit3;
    platform::TControl<QTabWidget> PageControl1;
    platform::TControl<QWidget> TabSheet1;
    platform::TControl<QWidget> TabSheet2;
    platform::TControl<QWidget> TabSheet3;
    platform::TControl<QTabWidget> PageControl2;
    platform::TControl<QWidget> TabSheet4;
    platform::TControl<QWidget> TabSheet5;
    platform::TControl<QWidget> TabSheet6;
    platform::TControl<QWidget> TabSheet7;
    platform::TControl<QPlainTextEdit> Memo2;
    platform::TControl<QPlainTextEdit> Memo3;
    platform::TControl<QPlainTextEdit> Memo4;
    platform::TControl<QPlainTextEdit> Memo5;
    platform::TControl<QLabel> Label4;
    platform::TControl<QPlainTextEdit> Memo6;
    platform::TControl<QLabel> Label5;
    platform::TControl<QPlainTextEdit> Memo7;
    platform::TControl<QLabel> Label6;
    platform::TControl<QPlainTextEdit> Memo8;
    platform::TControl<QLabel> Label7;
    platform::TControl<QPlainTextEdit> Memo9;
    platform::TControl<QLabel> Label8;
    platform::TControl<QPlainTextEdit> Memo10;
    platform::TControl<QLabel> Label9;
    platform::TControl<QPlainTextEdit> Memo11;
    platform::TControl<QLineEdit> Edit4;
    platform::TControl<platform::TButton> Button1;

    // "说明": the note on the balanced-qi method, modal.
    void Button1Click(QObject* Sender);
};

extern TfrmYear* frmYear;

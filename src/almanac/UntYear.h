#pragma once
// The whole-year analysis window. The main window fills its edit lines and
// memos; its own button only shows the note on the balanced-qi method.

#include "platform/Form.h"

#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace Ui {
class TfrmYear;
}

class TfrmYear : public platform::TForm {
    Q_OBJECT
public:
    explicit TfrmYear(QWidget* parent = nullptr);
    ~TfrmYear() override;

    // Controls of the stored layout.
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLabel* Label2;
    QPlainTextEdit* Memo1;
    QLabel* Label3;
    QLineEdit* Edit3;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QTabWidget* PageControl2;
    QWidget* TabSheet4;
    QWidget* TabSheet5;
    QWidget* TabSheet6;
    QWidget* TabSheet7;
    QPlainTextEdit* Memo2;
    QPlainTextEdit* Memo3;
    QPlainTextEdit* Memo4;
    QPlainTextEdit* Memo5;
    QLabel* Label4;
    QPlainTextEdit* Memo6;
    QLabel* Label5;
    QPlainTextEdit* Memo7;
    QLabel* Label6;
    QPlainTextEdit* Memo8;
    QLabel* Label7;
    QPlainTextEdit* Memo9;
    QLabel* Label8;
    QPlainTextEdit* Memo10;
    QLabel* Label9;
    QPlainTextEdit* Memo11;
    QLineEdit* Edit4;
    QPushButton* Button1;

    // "说明": the note on the balanced-qi method, modal.
    void Button1Click(QObject* Sender);

private:
    std::unique_ptr<Ui::TfrmYear> ui;
};

extern TfrmYear* frmYear;

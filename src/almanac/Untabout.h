/*
 * Declares a fixed-size dialog in which a click on OKButton, or Return or Enter, ends in
 * OKButtonClick and closes it.
 */
#pragma once
// The about window; all of its content is fixed.

#include "platform/Form.h"

#include <memory>

class QFrame;
class QLabel;
class QPushButton;

namespace Ui {
class TAboutBox;
}

class TAboutBox : public platform::TForm {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QPushButton* OKButton;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;

    void OKButtonClick(QObject* Sender);

protected:
    // Gets keys that the focused child leaves unhandled; those other than Return and Enter go on
    // to the base form.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::TAboutBox> ui;
};

extern TAboutBox* AboutBox;

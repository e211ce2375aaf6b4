/*
 * Declares the about window, which closes from its OK button or from Enter; its control members
 * reach the widgets through pointers held in ui, set when the window is first built.
 */
#pragma once
// The about window; all of its content is fixed.

#include "platform/Button.h"
#include "platform/Form.h"

#include <memory>

class QFrame;
class QLabel;

namespace Ui {
class TAboutBox;
}

class TAboutBox : public platform::TForm {
    Q_OBJECT
    // First: the controls below refer into it.
    std::unique_ptr<Ui::TAboutBox> ui;

public:
    explicit TAboutBox(QWidget* parent = nullptr);
    // Defined in the .cpp, since unique_ptr cannot delete Ui::TAboutBox while it is only
    // forward-declared.
    ~TAboutBox() override;

    platform::TControl<QFrame> Panel1;
    platform::TControl<QLabel> ProgramIcon;
    platform::TControl<QLabel> ProductName;
    platform::TControl<QLabel> Version;
    platform::TControl<QLabel> Copyright;
    platform::TControl<platform::TButton> OKButton;
    platform::TControl<QLabel> Label1;
    platform::TControl<QLabel> Label2;
    platform::TControl<QLabel> Label3;
    platform::TControl<QLabel> Label4;
    platform::TControl<QLabel> Label5;
    platform::TControl<QLabel> Label6;
    platform::TControl<QLabel> Label7;
    platform::TControl<QLabel> Label8;
    platform::TControl<QLabel> Label9;
    platform::TControl<QLabel> Label10;
    platform::TControl<QLabel> Label11;

    void OKButtonClick(QObject* Sender);

protected:
    // Return and the keypad's Enter click OKButton and so end in OKButtonClick; other keys go on
    // to TForm.
    void keyPressEvent(QKeyEvent* event) override;
};

extern TAboutBox* AboutBox;

#pragma once

#include "platform/Form.h"

#include <memory>

namespace Ui {
class TAboutBox;
}

class TAboutBox : public platform::TForm {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

private:
    std::unique_ptr<Ui::TAboutBox> ui;
};

extern TAboutBox* AboutBox;

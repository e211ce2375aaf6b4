#pragma once

#include "platform/Form.h"

#include <memory>

namespace Ui {
class TfrmMSG;
}

class TfrmMSG : public platform::TForm {
    Q_OBJECT
public:
    explicit TfrmMSG(QWidget* parent = nullptr);
    ~TfrmMSG() override;

private:
    std::unique_ptr<Ui::TfrmMSG> ui;
};

extern TfrmMSG* frmMSG;

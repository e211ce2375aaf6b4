#pragma once

#include "platform/Form.h"

#include <memory>

namespace Ui {
class TfrmQiAnalyz;
}

class TfrmQiAnalyz : public platform::TForm {
    Q_OBJECT
public:
    explicit TfrmQiAnalyz(QWidget* parent = nullptr);
    ~TfrmQiAnalyz() override;

private:
    std::unique_ptr<Ui::TfrmQiAnalyz> ui;
};

extern TfrmQiAnalyz* frmQiAnalyz;

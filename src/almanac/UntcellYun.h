#pragma once

#include "platform/Form.h"

#include <memory>

namespace Ui {
class TfrmcellYun;
}

class TfrmcellYun : public platform::TForm {
    Q_OBJECT
public:
    explicit TfrmcellYun(QWidget* parent = nullptr);
    ~TfrmcellYun() override;

private:
    std::unique_ptr<Ui::TfrmcellYun> ui;
};

extern TfrmcellYun* frmcellYun;

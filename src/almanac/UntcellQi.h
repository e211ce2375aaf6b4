#pragma once

#include "platform/Form.h"

#include <memory>

namespace Ui {
class TfrmcellQi;
}

class TfrmcellQi : public platform::TForm {
    Q_OBJECT
public:
    explicit TfrmcellQi(QWidget* parent = nullptr);
    ~TfrmcellQi() override;

private:
    std::unique_ptr<Ui::TfrmcellQi> ui;
};

extern TfrmcellQi* frmcellQi;

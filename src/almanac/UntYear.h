#pragma once

#include "platform/Form.h"

#include <memory>

namespace Ui {
class TfrmYear;
}

class TfrmYear : public platform::TForm {
    Q_OBJECT
public:
    explicit TfrmYear(QWidget* parent = nullptr);
    ~TfrmYear() override;

private:
    std::unique_ptr<Ui::TfrmYear> ui;
};

extern TfrmYear* frmYear;

#include "Untabout.h"

#include "platform/Errors.h"
#include "platform/Jpeg.h"
#include "ui_Untabout.h"

#include <QFile>
#include <QKeyEvent>
#include <QPixmap>

TAboutBox* AboutBox = nullptr;

namespace {

// The picture is decoded by our own libjpeg path; without it the window is
// shown without a picture.
QPixmap AboutPicture() {
    QFile file(QStringLiteral(":/almanac/about.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QImage image = platform::DecodeJpeg(file.readAll());
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : platform::TForm(parent), ui(std::make_unique<Ui::TAboutBox>()), Panel1(this, &ui->Panel1),
      ProgramIcon(this, &ui->ProgramIcon), ProductName(this, &ui->ProductName),
      Version(this, &ui->Version), Copyright(this, &ui->Copyright), OKButton(this, &ui->OKButton),
      Label1(this, &ui->Label1), Label2(this, &ui->Label2), Label3(this, &ui->Label3),
      Label4(this, &ui->Label4), Label5(this, &ui->Label5), Label6(this, &ui->Label6),
      Label7(this, &ui->Label7), Label8(this, &ui->Label8), Label9(this, &ui->Label9),
      Label10(this, &ui->Label10), Label11(this, &ui->Label11) {
    // The resource lives in a static library; naming it keeps it linked in.
    Q_INIT_RESOURCE(about);
    Position = TPosition::poScreenCenter;
    // A dialog frame: fixed size, close box only.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    BuildWhenFirstNeeded([this] {
        ui->setupUi(this);
        setFixedSize(size());

        const auto labels = {ui->ProductName, ui->Version, ui->Copyright, ui->Label1, ui->Label2,
                             ui->Label3,      ui->Label4,  ui->Label5,    ui->Label6, ui->Label7,
                             ui->Label8,      ui->Label9,  ui->Label10,   ui->Label11};
        for (QLabel* label : labels)
            label->setTextFormat(Qt::PlainText); // texts such as "<...>" are words, not markup
        SizeToCaptionsAtFirstShowing(labels);
        ui->ProgramIcon->setPixmap(AboutPicture());

        connect(ui->OKButton, &QPushButton::clicked, this,
                [this] { platform::Guard([this] { OKButtonClick(ui->OKButton); }); });
    });
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::OKButtonClick(QObject*) {
    close();
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // OK is the default button: Enter presses it wherever the focus is.
    // Escape does nothing, as there is no cancel button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OKButton->click();
        return;
    }
    platform::TForm::keyPressEvent(event);
}

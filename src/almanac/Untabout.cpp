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
    : platform::TForm(parent), ui(std::make_unique<Ui::TAboutBox>()) {
    // The resource lives in a static library; naming it keeps it linked in.
    Q_INIT_RESOURCE(about);
    ui->setupUi(this);
    Position = TPosition::poScreenCenter;
    // A dialog frame: fixed size, close box only.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());

    Panel1 = ui->Panel1;
    ProgramIcon = ui->ProgramIcon;
    ProductName = ui->ProductName;
    Version = ui->Version;
    Copyright = ui->Copyright;
    OKButton = ui->OKButton;
    Label1 = ui->Label1;
    Label2 = ui->Label2;
    Label3 = ui->Label3;
    Label4 = ui->Label4;
    Label5 = ui->Label5;
    Label6 = ui->Label6;
    Label7 = ui->Label7;
    Label8 = ui->Label8;
    Label9 = ui->Label9;
    Label10 = ui->Label10;
    Label11 = ui->Label11;

    const auto labels = {ProductName, Version, Copyright, Label1, Label2, Label3,  Label4,
                         Label5,      Label6,  Label7,    Label8, Label9, Label10, Label11};
    for (QLabel* label : labels)
        label->setTextFormat(Qt::PlainText); // texts such as "<...>" are words, not markup
    SizeToCaptionsAtFirstShowing(labels);
    ProgramIcon->setPixmap(AboutPicture());

    connect(OKButton, &QPushButton::clicked, this,
            [this] { platform::Guard([this] { OKButtonClick(OKButton); }); });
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

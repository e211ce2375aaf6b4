#include "UntYear.h"

#include "platform/Errors.h"
#include "ui_UntYear.h"

#include <QPalette>

TfrmYear* frmYear = nullptr;

namespace {

// The note on the balanced-qi method, lines broken by LF CR.
QString BalancedQiNote() {
    const QString lineBreak = QStringLiteral("\n\r");
    return QStringLiteral("不同的书关于平气判断是不太相同的,") + lineBreak +
           QStringLiteral("本系统采用的是程士德主编<内经讲义>中的方法,") + lineBreak +
           QStringLiteral("即\"运太过被抑制或运不及得资助,抑制或资助是指司天之气或地支四方正气的"
                          "生克关系而言\"") +
           lineBreak + QStringLiteral("所以可能在平气判断时与其它书有出入.");
}

} // namespace

TfrmYear::TfrmYear(QWidget* parent)
    : platform::TForm(parent), ui(std::make_unique<Ui::TfrmYear>()) {
    ui->setupUi(this);
    move(192, 107); // the stored place, kept until the user moves the window

    Edit1 = ui->Edit1;
    Edit2 = ui->Edit2;
    Label2 = ui->Label2;
    Memo1 = ui->Memo1;
    Label3 = ui->Label3;
    Edit3 = ui->Edit3;
    PageControl1 = ui->PageControl1;
    TabSheet1 = ui->TabSheet1;
    TabSheet2 = ui->TabSheet2;
    TabSheet3 = ui->TabSheet3;
    PageControl2 = ui->PageControl2;
    TabSheet4 = ui->TabSheet4;
    TabSheet5 = ui->TabSheet5;
    TabSheet6 = ui->TabSheet6;
    TabSheet7 = ui->TabSheet7;
    Memo2 = ui->Memo2;
    Memo3 = ui->Memo3;
    Memo4 = ui->Memo4;
    Memo5 = ui->Memo5;
    Label4 = ui->Label4;
    Memo6 = ui->Memo6;
    Label5 = ui->Label5;
    Memo7 = ui->Memo7;
    Label6 = ui->Label6;
    Memo8 = ui->Memo8;
    Label7 = ui->Label7;
    Memo9 = ui->Memo9;
    Label8 = ui->Label8;
    Memo10 = ui->Memo10;
    Label9 = ui->Label9;
    Memo11 = ui->Memo11;
    Edit4 = ui->Edit4;
    Button1 = ui->Button1;

    SizeToCaptionsAtFirstShowing({Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9});

    // Edit4 reads as a label: no frame, the window's own colour behind it.
    QPalette palette = Edit4->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    Edit4->setPalette(palette);

    connect(Button1, &QPushButton::clicked, this,
            [this] { platform::Guard([this] { Button1Click(Button1); }); });
}

TfrmYear::~TfrmYear() = default;

void TfrmYear::Button1Click(QObject*) {
    platform::ShowMessage(BalancedQiNote());
}

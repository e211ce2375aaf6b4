/*
 * Sets up the whole-year analysis window and answers its button. The constructor only places the
 * window and ties each control member to the address of a pointer in ui; the deferred build
 * creates the widgets and sets those pointers. The analysis texts come from outside, and only the
 * note behind the button is composed here.
 */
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
    : platform::TForm(parent), ui(std::make_unique<Ui::TfrmYear>()), Edit1(this, &ui->Edit1),
      Edit2(this, &ui->Edit2), Label2(this, &ui->Label2), Memo1(this, &ui->Memo1),
      Label3(this, &ui->Label3), Edit3(this, &ui->Edit3), PageControl1(this, &ui->PageControl1),
      TabSheet1(this, &ui->TabSheet1), TabSheet2(this, &ui->TabSheet2),
      TabSheet3(this, &ui->TabSheet3), PageControl2(this, &ui->PageControl2),
      TabSheet4(this, &ui->TabSheet4), TabSheet5(this, &ui->TabSheet5),
      TabSheet6(this, &ui->TabSheet6), TabSheet7(this, &ui->TabSheet7), Memo2(this, &ui->Memo2),
      Memo3(this, &ui->Memo3), Memo4(this, &ui->Memo4), Memo5(this, &ui->Memo5),
      Label4(this, &ui->Label4), Memo6(this, &ui->Memo6), Label5(this, &ui->Label5),
      Memo7(this, &ui->Memo7), Label6(this, &ui->Label6), Memo8(this, &ui->Memo8),
      Label7(this, &ui->Label7), Memo9(this, &ui->Memo9), Label8(this, &ui->Label8),
      Memo10(this, &ui->Memo10), Label9(this, &ui->Label9), Memo11(this, &ui->Memo11),
      Edit4(this, &ui->Edit4), Button1(this, &ui->Button1) {
    move(192, 107); // the stored place, kept until the user moves the window
    // The year analysis writes to the edits and memos before it calls Show, so the build cannot be
    // left until the window is shown.
    BuildWhenFirstNeeded([this] {
        ui->setupUi(this);
        SizeToCaptionsAtFirstShowing({ui->Label2, ui->Label3, ui->Label4, ui->Label5, ui->Label6,
                                      ui->Label7, ui->Label8, ui->Label9});

        // Edit4 reads as a label: no frame, the window's own colour behind it.
        QPalette palette = ui->Edit4->palette();
        // A line edit fills its background from the Base role, so the Window colour goes into that
        // role, on a palette copy that only Edit4 receives.
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        ui->Edit4->setPalette(palette);

        connect(ui->Button1, &QPushButton::clicked, this,
                [this] { platform::Guard([this] { Button1Click(ui->Button1); }); });
    });
}

// Defaulted here because unique_ptr needs the complete Ui::TfrmYear to delete it, and the header
// only forward-declares that type.
TfrmYear::~TfrmYear() = default;

void TfrmYear::Button1Click(QObject*) {
    platform::ShowMessage(BalancedQiNote());
}

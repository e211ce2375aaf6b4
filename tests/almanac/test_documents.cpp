// The reference documents in the text window, and the about window.

#include "AlmanacFixture.h"
#include "UntMSG.h"
#include "Untabout.h"
#include "platform/DateFormats.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <memory>

using fixture::At;

namespace {

struct Document {
    const char* button;
    QString file;
};

// Each document button and the file it shows; Button2's caption differs from
// its file's name.
const QList<Document> Documents{
    {"Button1", "about.txt"},         {"Button2", "中医学的运气学说.txt"},
    {"Button3", "黄帝内经-素问.txt"}, {"Button4", "黄帝内经-灵枢.txt"},
    {"Button5", "运气学七篇.txt"},    {"Button7", "一些问题.txt"}};

// Writes a document into the working directory as the program's code page.
void WriteBytes(const QString& name, const QByteArray& bytes) {
    QFile file(QDir::current().filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void WriteDocument(const QString& name, const QString& text) {
    WriteBytes(name, platform::EncodeCodePage(text));
}

QPushButton* MainButton(const char* name) {
    auto* button = frmMain->findChild<QPushButton*>(name);
    if (!button)
        qFatal("no button %s", name);
    return button;
}

void Press(const char* name) {
    QTest::mouseClick(MainButton(name), Qt::LeftButton);
}

QString MemoText() {
    return frmMSG->Memo1->toPlainText();
}

QStringList MemoLines() {
    QStringList lines;
    for (QTextBlock block = frmMSG->Memo1->document()->begin(); block.isValid();
         block = block.next())
        lines << block.text();
    return lines;
}

QString OpenErrorText(const QString& name) {
    return QString("Cannot open file \"%1\". %2.")
        .arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(name)),
             QString::fromLocal8Bit(std::strerror(ENOENT)));
}

void Activate(QWidget* window) {
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace

class TestDocuments : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::TestScope> scope;
    std::unique_ptr<fixture::StartedProgram> program;

private slots:
    void initTestCase() { platform::FixDateFormats(); }
    void init() {
        scope = std::make_unique<fixture::TestScope>();
        fixture::WriteDatabase();
        program = std::make_unique<fixture::StartedProgram>(At(2024, 3, 1));
        Activate(frmMain);
        QVERIFY(frmMSG->isHidden());
        QVERIFY(AboutBox->isHidden());
    }
    // A box that a test does not expect fails it; tests that expect boxes
    // check and clear them.
    void cleanup() {
        program.reset();
        QVERIFY2(scope->boxes.Boxes().empty(), qPrintable(scope->boxes.Texts().join(" | ")));
        scope.reset();
    }

    // "关于" shows the document about.txt, "关于2" the about window; both
    // can be open beside the main window, and neither blocks it.
    void theTwoAboutButtonsShowDifferentWindows() {
        WriteDocument("about.txt", "关于本程序\r\n第二行");
        Press("Button1");
        QVERIFY(frmMSG->isVisible());
        QVERIFY(AboutBox->isHidden());
        QCOMPARE(MemoText(), QString("关于本程序\n第二行"));

        Press("Button6");
        QVERIFY(AboutBox->isVisible());
        QVERIFY(frmMSG->isVisible());
        QCOMPARE(MemoText(), QString("关于本程序\n第二行"));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(AboutBox));

        // The main window stays usable while both are open.
        WriteDocument("about.txt", "新的文本");
        Press("Button1");
        QCOMPARE(MemoText(), QString("新的文本"));
        QVERIFY(AboutBox->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(frmMSG));
        // "关于2" while the about window is open brings it to the front.
        Press("Button6");
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(AboutBox));
    }

    // Every document button shows its own file in the one text window,
    // whose caption never changes.
    void eachButtonShowsItsDocumentInTheOneWindow() {
        for (const Document& document : Documents)
            WriteDocument(document.file, "文件 " + document.file + "\n" + document.button);
        for (const Document& document : Documents) {
            Activate(frmMain);
            Press(document.button);
            QVERIFY(frmMSG->isVisible());
            QCOMPARE(MemoText(), "文件 " + document.file + "\n" + document.button);
            QCOMPARE(frmMSG->windowTitle(), QString("显示文本窗口"));
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(frmMSG));
        }
        int textWindows = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            textWindows += qobject_cast<TfrmMSG*>(window) != nullptr;
        QCOMPARE(textWindows, 1);
    }

    void lineEndsShowAsInTheFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QByteArray a = platform::EncodeCodePage("甲子"), b = platform::EncodeCodePage("乙丑");
        QTest::newRow("CR LF") << a + "\r\n" + b << QStringList{"甲子", "乙丑"};
        QTest::newRow("LF only") << a + "\n" + b + "\n" << QStringList{"甲子", "乙丑", ""};
        QTest::newRow("CR only") << a + "\r" + b << QStringList{"甲子", "乙丑"};
        QTest::newRow("mixed, empty lines")
            << a + "\r\r\n\n" + b << QStringList{"甲子", "", "", "乙丑"};
        QTest::newRow("empty document") << QByteArray() << QStringList{""};
    }
    // Shown on a window that had other text and had been closed.
    void lineEndsShowAsInTheFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        WriteDocument("运气学七篇.txt", "旧的文本\n第二行");
        Press("Button5");
        QTest::mouseClick(frmMSG->Button1, Qt::LeftButton);
        QVERIFY(frmMSG->isHidden());
        WriteBytes("运气学七篇.txt", bytes);
        Press("Button5");
        QVERIFY(frmMSG->isVisible());
        QCOMPARE(MemoLines(), lines);
    }

    // Each press reads the file anew, replaces what the user typed and shows
    // the text from its beginning.
    void pressingAgainRereadsTheFile() {
        QStringList lines;
        for (int i = 1; i <= 300; ++i)
            lines << QString("第%1行 ").arg(i).repeated(4);
        WriteDocument("一些问题.txt", lines.join("\r\n"));
        Press("Button7");
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(frmMSG));
        QPlainTextEdit* memo = frmMSG->Memo1;
        QCOMPARE(memo->verticalScrollBar()->value(), 0);
        QCOMPARE(memo->textCursor().position(), 0);

        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
        QTest::keyClicks(memo, "edited");
        QVERIFY(MemoText().endsWith("edited"));
        QVERIFY(memo->verticalScrollBar()->value() > 0);

        lines[0] = "改过的第一行";
        WriteDocument("一些问题.txt", lines.join("\n"));
        Press("Button7");
        QCOMPARE(MemoText(), lines.join("\n"));
        QCOMPARE(memo->verticalScrollBar()->value(), 0);
        QCOMPARE(memo->textCursor().position(), 0);
    }

    void missingDocumentChangesNothing_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        for (const Document& document : Documents)
            QTest::newRow(document.button) << QString(document.button) << document.file;
    }
    // The error box names the full path and the system's reason; an open
    // text window keeps its text and is not raised, a closed one stays
    // closed, and the next press tries again.
    void missingDocumentChangesNothing() {
        QFETCH(QString, button);
        QFETCH(QString, file);
        const QByteArray latin = button.toLatin1();
        const char* name = latin.constData();
        WriteDocument(file, "先前的文本");
        Press(name);
        QVERIFY(frmMSG->isVisible());
        QVERIFY(QFile::remove(QDir::current().filePath(file)));
        Activate(frmMain);

        Press(name);
        QCOMPARE(scope->boxes.Texts(), QStringList{OpenErrorText(file)});
        scope->boxes.Clear();
        QVERIFY(frmMSG->isVisible());
        QCOMPARE(MemoText(), QString("先前的文本"));
        QVERIFY(QApplication::activeWindow() != frmMSG);

        frmMSG->close();
        Press(name);
        QCOMPARE(scope->boxes.Texts(), QStringList{OpenErrorText(file)});
        scope->boxes.Clear();
        QVERIFY(frmMSG->isHidden());

        WriteDocument(file, "又有了");
        Press(name);
        QVERIFY(frmMSG->isVisible());
        QCOMPARE(MemoText(), QString("又有了"));
    }

    // A document beside the program file but not in the working directory is
    // not found.
    void documentsComeFromTheWorkingDirectoryOnly() {
        const QString elsewhere = QDir::current().filePath("sub");
        QVERIFY(QDir().mkdir(elsewhere));
        WriteDocument("sub/about.txt", "别处");
        Press("Button1");
        QCOMPARE(scope->boxes.Texts(), QStringList{OpenErrorText("about.txt")});
        scope->boxes.Clear();
        QVERIFY(frmMSG->isHidden());
    }

    void aMinimisedTextWindowStaysMinimised() {
        WriteDocument("黄帝内经-灵枢.txt", "灵枢");
        WriteDocument("黄帝内经-素问.txt", "素问");
        Press("Button4");
        QVERIFY(QTest::qWaitForWindowExposed(frmMSG));
        frmMSG->setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        Press("Button3");
        QCoreApplication::processEvents();
        QVERIFY(frmMSG->isMinimized());
        QCOMPARE(MemoText(), QString("素问"));
    }

    // The first showing centres each window; afterwards each comes back at
    // the place (and the text window at the size) the user left it.
    void windowsKeepThePlaceTheUserLeft() {
        WriteDocument("about.txt", "关于");
        QScreen* screen = QGuiApplication::primaryScreen();
        Press("Button1");
        QVERIFY(QTest::qWaitForWindowExposed(frmMSG));
        QCOMPARE(frmMSG->size(), QSize(480, 308));
        QVERIFY((frmMSG->frameGeometry().center() - screen->virtualGeometry().center())
                    .manhattanLength() <= 2);
        Press("Button6");
        QVERIFY(QTest::qWaitForWindowExposed(AboutBox));
        QCOMPARE(AboutBox->size(), QSize(550, 413));
        QVERIFY(
            (AboutBox->frameGeometry().center() - screen->geometry().center()).manhattanLength() <=
            2);

        const QRect textPlace(31, 42, 400, 250);
        frmMSG->setGeometry(textPlace);
        AboutBox->move(57, 68);
        const QRect aboutPlace = AboutBox->geometry();
        // A request while shown changes neither place nor size.
        Press("Button1");
        Press("Button6");
        QCOMPARE(frmMSG->geometry(), textPlace);
        QCOMPARE(AboutBox->geometry(), aboutPlace);

        QTest::mouseClick(frmMSG->Button1, Qt::LeftButton);
        QTest::mouseClick(AboutBox->OKButton, Qt::LeftButton);
        QVERIFY(frmMSG->isHidden());
        QVERIFY(AboutBox->isHidden());
        Press("Button1");
        Press("Button6");
        QCOMPARE(frmMSG->geometry(), textPlace);
        QCOMPARE(AboutBox->geometry(), aboutPlace);
    }

    // The close button keeps its distance from the panel's left edge and the
    // memo takes the rest of the window.
    void textWindowLayoutFollowsItsSize() {
        WriteDocument("about.txt", "关于");
        Press("Button1");
        QCOMPARE(frmMSG->Memo1->geometry(), QRect(0, 0, 480, 267));
        QCOMPARE(frmMSG->Panel1->geometry(), QRect(0, 267, 480, 41));
        QCOMPARE(frmMSG->Button1->geometry(), QRect(200, 8, 75, 25));
        frmMSG->resize(700, 500);
        QTRY_COMPARE(frmMSG->Memo1->geometry(), QRect(0, 0, 700, 459));
        QCOMPARE(frmMSG->Panel1->geometry(), QRect(0, 459, 700, 41));
        QCOMPARE(frmMSG->Button1->geometry(), QRect(200, 8, 75, 25));
        QCOMPARE(frmMSG->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QVERIFY(!frmMSG->Memo1->isReadOnly());
        // The close button comes first in the tab order, then the memo.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(frmMSG));
        QCOMPARE(frmMSG->focusWidget(), static_cast<QWidget*>(frmMSG->Button1));
        QTest::keyClick(frmMSG->Button1, Qt::Key_Tab);
        QVERIFY(frmMSG->Memo1->hasFocus());
        QTest::keyClick(frmMSG->Memo1, Qt::Key_Tab);
        QVERIFY(frmMSG->Button1->hasFocus());
    }

    // A focused push button runs on Enter (and Space), in the main window
    // as in the text window.
    void enterRunsTheFocusedButton() {
        WriteDocument("运气学七篇.txt", "七篇");
        QPushButton* button = MainButton("Button5");
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QVERIFY(frmMSG->isVisible());
        QCOMPARE(MemoText(), QString("七篇"));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(frmMSG));
        QCOMPARE(frmMSG->focusWidget(), static_cast<QWidget*>(frmMSG->Button1));
        QTest::keyClick(frmMSG->Button1, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(frmMSG->isHidden());

        Activate(frmMain);
        button = MainButton("Button6");
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QVERIFY(AboutBox->isVisible());
    }

    void aboutWindowCloses_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK clicked") << "click";
        QTest::newRow("Enter on OK") << "enter";
        QTest::newRow("keypad Enter on the window") << "keypad";
        QTest::newRow("close box") << "close";
    }
    // OK is the default button and the only control that takes the focus;
    // Escape closes neither window.
    void aboutWindowCloses() {
        QFETCH(QString, how);
        WriteDocument("about.txt", "关于");
        Press("Button1");
        QTest::keyClick(frmMSG->Memo1, Qt::Key_Escape);
        QVERIFY(frmMSG->isVisible());

        Press("Button6");
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(AboutBox));
        QCOMPARE(AboutBox->focusWidget(), static_cast<QWidget*>(AboutBox->OKButton));
        for (QWidget* child : AboutBox->findChildren<QWidget*>())
            if (child != AboutBox->OKButton)
                QCOMPARE(child->focusPolicy(), Qt::NoFocus);
        QTest::keyClick(AboutBox->OKButton, Qt::Key_Escape);
        QTest::keyClick(AboutBox, Qt::Key_Escape);
        QVERIFY(AboutBox->isVisible());

        if (how == "click")
            QTest::mouseClick(AboutBox->OKButton, Qt::LeftButton);
        else if (how == "enter")
            QTest::keyClick(AboutBox->OKButton, Qt::Key_Return);
        else if (how == "keypad")
            QTest::keyClick(AboutBox, Qt::Key_Enter, Qt::KeypadModifier);
        else
            QVERIFY(AboutBox->close());
        QVERIFY(AboutBox->isHidden());
        QVERIFY(frmMSG->isVisible());
        Press("Button6");
        QVERIFY(AboutBox->isVisible());
    }

    void aboutWindowContent() {
        QLabel* icon = AboutBox->ProgramIcon;
        QCOMPARE(icon->geometry(), QRect(8, 8, 137, 153));
        QVERIFY(icon->hasScaledContents());
        QVERIFY(!icon->pixmap().isNull());
        QCOMPARE(AboutBox->ProductName->text(), QString("Product Name:ORVEN五运六气(TARVON)"));
        QCOMPARE(AboutBox->Version->text(), QString("Version:4.0"));
        QCOMPARE(AboutBox->Panel1->geometry(), QRect(8, 8, 537, 353));
        QCOMPARE(AboutBox->OKButton->geometry(), QRect(239, 372, 75, 25));
        QVERIFY(AboutBox->OKButton->isDefault());
        QCOMPARE(AboutBox->windowTitle(), QString("About"));
        // Labels size themselves to their text: none is cut once the window
        // is shown (a hidden window is laid out at its first showing).
        Press("Button6");
        QVERIFY(AboutBox->isVisible());
        for (QLabel* label : AboutBox->Panel1->findChildren<QLabel*>())
            if (label != icon)
                QVERIFY2(label->width() >= label->sizeHint().width(),
                         qPrintable(label->objectName()));
    }

    // A document button takes the focus, so the grid's current cell is
    // forgotten.
    void documentButtonTakesTheFocusFromAGrid() {
        WriteDocument("中医学的运气学说.txt", "运气学说");
        platform::TDBGrid* grid = frmMain->DBGrid1;
        const QModelIndex cell = grid->model()->index(2, grid->ColumnByField("初运")->Index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QVERIFY(grid->hasFocus());
        QVERIFY(!CurrentRowKind.isEmpty());
        Press("Button2");
        QCOMPARE(frmMain->focusWidget(), static_cast<QWidget*>(MainButton("Button2")));
        QCOMPARE((QStringList{CurrentRowKind, CurrentFieldName, CurrentCellText}),
                 (QStringList{"", "", ""}));
        QCOMPARE(MemoText(), QString("运气学说"));
    }
};

QTEST_MAIN(TestDocuments)
#include "test_documents.moc"

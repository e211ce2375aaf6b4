// Whole text files in the 8-bit code page, and the error of a file that
// cannot be opened.

#include "TestSupport.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <unistd.h>

using namespace platform;

namespace {

// The file is closed, and so flushed, when it goes out of scope, which lets the loader see all
// bytes straight after the call. A failed open marks the running test as failed and leaves only
// this helper.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Turns the outcome of a load into text that can be compared in one step. If nothing is thrown,
// the placeholder returned matches none of the expected messages, so the comparison fails and
// shows it. Exceptions of other types pass through.
QString OpenErrorOf(const QString& name) {
    try {
        LoadTextFile(name);
    } catch (const EFOpenError& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

} // namespace

class TestTextFile : public QObject {
    Q_OBJECT

private slots:
    // "五运六气" CR LF "第二行" LF "第三行" CR "末行" in GBK.
    void readsGbkWithEveryLineEnd() {
        // Files are written by full path but loaded by bare name, so this object must exist before
        // the first load.
        testsupport::ScratchWorkingDir dir;
        // Each Chinese character takes two bytes here, and CR LF, LF and a lone CR all have to
        // come back as a single LF.
        const QByteArray gbk("\xce\xe5\xd4\xcb\xc1\xf9\xc6\xf8\r\n\xb5\xda\xb6\xfe\xd0\xd0\n"
                             "\xb5\xda\xc8\xfd\xd0\xd0\r\xc4\xa9\xd0\xd0");
        WriteBytes(dir.File(QStringLiteral("运气学七篇.txt")), gbk);
        QCOMPARE(LoadTextFile(QStringLiteral("运气学七篇.txt")),
                 QStringLiteral("五运六气\n第二行\n第三行\n末行"));
        // A blank line made of CR LF CR LF stays two line ends.
        WriteBytes(dir.File(QStringLiteral("a.txt")), "a\r\n\r\nb\r\r");
        // Each CR LF pair counts once and each lone CR once: two pairs after a and two CRs after b
        // give two line feeds in both places.
        QCOMPARE(LoadTextFile(QStringLiteral("a.txt")), QStringLiteral("a\n\nb\n\n"));
        // An empty file is a valid one: it gives empty text and no exception.
        WriteBytes(dir.File(QStringLiteral("empty.txt")), QByteArray());
        QCOMPARE(LoadTextFile(QStringLiteral("empty.txt")), QString());
    }

    // Relative names are resolved against the working directory at each call.
    void readsFromTheWorkingDirectory() {
        testsupport::ScratchWorkingDir first;
        WriteBytes(first.File(QStringLiteral("about.txt")), "first");
        QCOMPARE(LoadTextFile(QStringLiteral("about.txt")), QStringLiteral("first"));
        {
            // Moves the working directory again, so the same name now points to a file that does
            // not exist. The end of the block moves it back to the first directory.
            testsupport::ScratchWorkingDir second;
            QCOMPARE(OpenErrorOf(QStringLiteral("about.txt")),
                     QStringLiteral("Cannot open file \"%1\". No such file or directory")
                         .arg(QDir(second.Path()).absoluteFilePath(QStringLiteral("about.txt"))));
        }
        // New contents under the same name show that the file is read afresh at each call.
        WriteBytes(first.File(QStringLiteral("about.txt")), "again");
        QCOMPARE(LoadTextFile(QStringLiteral("about.txt")), QStringLiteral("again"));
    }

    void errorTexts() {
        testsupport::ScratchWorkingDir dir;
        const QString full = QDir(dir.Path()).absoluteFilePath(QStringLiteral("一些问题.txt"));
        QCOMPARE(OpenErrorOf(QStringLiteral("一些问题.txt")),
                 QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(full));
        // A directory exists under its name yet cannot be read as a file, so the message must
        // carry another reason than for a missing one.
        QVERIFY(QDir(dir.Path()).mkdir(QStringLiteral("folder.txt")));
        QCOMPARE(OpenErrorOf(QStringLiteral("folder.txt")),
                 QStringLiteral("Cannot open file \"%1\". Is a directory")
                     .arg(dir.File(QStringLiteral("folder.txt"))));
        // The full path is the name resolved, without "." or "..".
        QCOMPARE(OpenErrorOf(QStringLiteral("./folder.txt/../none.txt")),
                 QStringLiteral("Cannot open file \"%1\". No such file or directory")
                     .arg(dir.File(QStringLiteral("none.txt"))));
    }

    void unreadableFile() {
        // Permission bits do not stop root from reading, so the expected error would not occur.
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        testsupport::ScratchWorkingDir dir;
        WriteBytes(dir.File(QStringLiteral("locked.txt")), "x");
        // An empty set of flags takes every permission away. The contents must be written before
        // this, as the file can't be opened for writing afterwards.
        QFile::setPermissions(dir.File(QStringLiteral("locked.txt")), QFileDevice::Permissions());
        QCOMPARE(OpenErrorOf(QStringLiteral("locked.txt")),
                 QStringLiteral("Cannot open file \"%1\". Permission denied")
                     .arg(dir.File(QStringLiteral("locked.txt"))));
    }

    // A byte that makes no whole character shows as U+FFFD, also at the
    // very end of a document, where the decoder would keep it back.
    void undecodableBytesShowAsReplacement_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString bad(QChar(0xfffd));
        // D6 D0 is a whole character; D2 opens a second one that has no other half.
        QTest::newRow("last byte a first half") << QByteArray("\xd6\xd0\xd2") << "中" + bad;
        QTest::newRow("only a first half") << QByteArray("\xd6") << bad;
        // A line feed cannot be a second half, so D2 alone is replaced and the line end survives.
        // D2 BD after it decodes normally.
        QTest::newRow("first half before a line end")
            << QByteArray("\xd6\xd0\xd2\n\xd2\xbd") << "中" + bad + "\n医";
        QTest::newRow("first half before a blank") << QByteArray("\xd6 A") << bad + " A";
        // 81 30 81 lacks its fourth byte. Decoding resumes right after the first 81, so 30 shows
        // as the digit 0 and the last 81 is replaced too.
        QTest::newRow("four-byte character cut short")
            << QByteArray("A\x81\x30\x81") << "A" + bad + "0" + bad;
        QTest::newRow("whole four-byte character")
            << QByteArray("A\x81\x30\x81\x30") << "A" + QString(QChar(0x80));
        QTest::newRow("byte never a character") << QByteArray("A\xff") << "A" + bad;
    }
    // Runs once for each row above. The rows hold no CR, so the file loader and the plain decoder
    // must give identical text.
    void undecodableBytesShowAsReplacement() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        testsupport::ScratchWorkingDir dir;
        WriteBytes(dir.File(QStringLiteral("a.txt")), bytes);
        QCOMPARE(LoadTextFile(QStringLiteral("a.txt")), text);
        QCOMPARE(DecodeCodePage(bytes), text);
    }

    void codePage() {
        QCOMPARE(EncodeCodePage(QStringLiteral("中医")), QByteArray("\xd6\xd0\xd2\xbd"));
        QCOMPARE(DecodeCodePage(QByteArray("\xd6\xd0\xd2\xbd ok")), QStringLiteral("中医 ok"));
        // Mixes Chinese characters with ASCII digits and punctuation, so one-byte and two-byte
        // forms both make the round trip.
        const QString text = QStringLiteral("甲子年 初之气 (现在) 2024-01-20");
        QCOMPARE(DecodeCodePage(EncodeCodePage(text)), text);
    }
};

// No window is opened here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestTextFile)
#include "test_textfile.moc"

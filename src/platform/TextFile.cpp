#include "TextFile.h"

#include "Errors.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

[[noreturn]] void ThrowOpenError(const QString& path, int error) {
    throw EFOpenError(
        QStringLiteral("Cannot open file \"%1\". %2")
            .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
}

// Reads with the system calls so that the reason is the system's own text.
QByteArray ReadWhole(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        ThrowOpenError(path, errno);
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        ThrowOpenError(path, EISDIR);
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            ThrowOpenError(path, error);
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

} // namespace

QString LoadTextFile(const QString& fileName) {
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(fileName));
    QString text = DecodeCodePage(ReadWhole(path));
    // CR LF, a lone LF and a lone CR each end a line; the text controls know
    // only LF, so all three become LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString DecodeCodePage(const QByteArray& bytes) {
    // The decoder keeps an unfinished character at the end of its input to
    // itself, waiting for more, and has no call that flushes it. A line feed,
    // which no multi-byte character can contain, ends it as any byte that
    // cannot continue a character does inside a text: it becomes U+FFFD.
    QStringDecoder decoder("GB18030");
    QString text = decoder.decode(bytes + '\n');
    text.chop(1);
    return text;
}

QByteArray EncodeCodePage(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

} // namespace platform

#pragma once
// Whole text files in the system's 8-bit code page (GBK / GB18030).

#include <QString>

namespace platform {

// Reads a file by its name (relative names against the working directory).
// CR LF, a lone LF and a lone CR each end a line and all come back as "\n".
// Throws EFOpenError "Cannot open file \"<full path>\". <reason>", the reason
// being the system's text (strerror).
QString LoadTextFile(const QString& fileName);
// Decodes and encodes the 8-bit code page. Every byte that does not make a
// whole character, the unfinished last one of a text included, decodes as
// U+FFFD.
QString DecodeCodePage(const QByteArray& bytes);
QByteArray EncodeCodePage(const QString& text);

} // namespace platform

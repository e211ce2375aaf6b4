#pragma once
// JPEG decoding through libjpeg, with an error manager that reports instead
// of ending the process.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

// The decoded picture; a null image when the data is not a readable JPEG,
// with the decoder's reason in *error when given.
QImage DecodeJpeg(const QByteArray& data, QString* error = nullptr);

} // namespace platform

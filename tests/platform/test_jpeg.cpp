// JPEG decoding: valid pictures in the usual colour spaces, and broken data
// that must come back as a null picture with a reason, never end the process.

#include "platform/Jpeg.h"

#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

using platform::DecodeJpeg;

namespace {

// A solid picture written with libjpeg's own compressor (the image plugins of
// Qt need not be installed).
QByteArray Encode(int width, int height, J_COLOR_SPACE space, std::vector<unsigned char> pixel) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = int(pixel.size());
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row;
    for (int x = 0; x < width; ++x)
        row.insert(row.end(), pixel.begin(), pixel.end());
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 &&
           std::abs(qBlue(a) - qBlue(b)) <= 3;
}

} // namespace

class TestJpeg : public QObject {
    Q_OBJECT

private slots:
    void decodesValidPictures_data() {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<uint>("colour");
        QTest::newRow("RGB") << Encode(37, 21, JCS_RGB, {200, 40, 90}) << uint(qRgb(200, 40, 90));
        QTest::newRow("grayscale")
            << Encode(37, 21, JCS_GRAYSCALE, {128}) << uint(qRgb(128, 128, 128));
        // Adobe's inverted CMYK: stored values are 255 minus the ink; pure
        // magenta and yellow ink give red.
        QTest::newRow("Adobe CMYK")
            << Encode(37, 21, JCS_CMYK, {255, 0, 0, 255}) << uint(qRgb(255, 0, 0));
    }
    void decodesValidPictures() {
        QFETCH(QByteArray, jpeg);
        QFETCH(uint, colour);
        QString error = QStringLiteral("stale");
        const QImage image = DecodeJpeg(jpeg, &error);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(37, 21));
        QVERIFY(error.isEmpty());
        for (QPoint p : {QPoint(0, 0), QPoint(36, 20), QPoint(18, 10)})
            QVERIFY2(Near(image.pixel(p), colour), qPrintable(QString::number(image.pixel(p), 16)));
    }

    void brokenDataGivesANullPictureAndAReason_data() {
        const QByteArray good = Encode(16, 16, JCS_RGB, {10, 20, 30});
        QByteArray noHeight = good;
        // The frame header (FF C0) holds the height two bytes after its length.
        const qsizetype sof = noHeight.indexOf(QByteArray("\xff\xc0", 2));
        QVERIFY(sof > 0);
        noHeight[sof + 5] = 0;
        noHeight[sof + 6] = 0;

        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a JPEG") << QByteArray("GIF89a not a picture") << "Not a JPEG file";
        QTest::newRow("empty") << QByteArray() << "Empty input buffer";
        QTest::newRow("cut inside the header") << good.left(30) << "";
        QTest::newRow("height 0") << noHeight << "Empty JPEG image";
    }
    void brokenDataGivesANullPictureAndAReason() {
        QFETCH(QByteArray, data);
        QFETCH(QString, reason);
        QString error;
        const QImage image = DecodeJpeg(data, &error);
        QVERIFY(image.isNull());
        QVERIFY(!error.isEmpty());
        QVERIFY2(error.startsWith(reason), qPrintable(error));
        QVERIFY(DecodeJpeg(data).isNull()); // without asking for the reason
    }

    // A file cut inside the picture data is only a warning to libjpeg: the
    // part read is kept and the rest filled, as picture viewers do.
    void truncatedPictureDataStillDecodes() {
        const QByteArray good = Encode(64, 64, JCS_RGB, {10, 200, 30});
        const QImage image = DecodeJpeg(good.left(good.size() - 40));
        QCOMPARE(image.size(), QSize(64, 64));
        QVERIFY(Near(image.pixel(0, 0), qRgb(10, 200, 30)));
    }
};

QTEST_GUILESS_MAIN(TestJpeg)
#include "test_jpeg.moc"

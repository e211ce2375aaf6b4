/*
 * Decodes a JPEG held in memory into an RGB888 QImage. DecodeJpeg rejects empty input and owns the
 * state that Decompress fills; Decompress drives libjpeg through header, colour choice and
 * scanlines, and ToRgb widens or converts each row. A libjpeg error jumps back into Decompress,
 * which copies the message to the state, releases the decoder and returns false.
 */
#include "Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace platform {

namespace {

// libjpeg's default error handler ends the process; this one jumps back to
// the decoder with the message kept.
struct ErrorManager {
    // Must stay the first member: libjpeg knows only the address of pub, and OnError casts it back
    // to the whole struct.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return; the text is formatted first because the jump
// abandons the failing call.
void OnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings (a truncated file among them) leave a usable picture; they are
// not printed.
void OnMessage(j_common_ptr, int) {}

struct DecodeState {
    const QByteArray* data;
    QImage image;
    char message[JMSG_LENGTH_MAX];
};

// The output row needs three bytes per pixel; the input has one, four or three, depending on the
// colour space chosen in Decompress.
void ToRgb(const jpeg_decompress_struct& info, const JSAMPLE* in, uchar* out) {
    const JDIMENSION width = info.output_width;
    switch (info.out_color_space) {
    case JCS_GRAYSCALE:
        for (JDIMENSION x = 0; x < width; ++x) {
            out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
        }
        break;
    case JCS_CMYK:
        // Adobe writes inverted CMYK, where each value is already 255 - ink.
        for (JDIMENSION x = 0; x < width; ++x) {
            // After this step 255 means no ink, so each channel is scaled by black: c = 200 with k
            // = 128 gives 25600 / 255 = 100.
            int c = in[4 * x], m = in[4 * x + 1], y = in[4 * x + 2], k = in[4 * x + 3];
            if (!info.saw_Adobe_marker) {
                c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
            }
            out[3 * x] = uchar(c * k / 255);
            out[3 * x + 1] = uchar(m * k / 255);
            out[3 * x + 2] = uchar(y * k / 255);
        }
        break;
    default:
        std::memcpy(out, in, size_t(width) * 3);
        break;
    }
}

// Only trivially destructible locals live between setjmp and longjmp; the
// picture is built in the caller's state.
bool Decompress(DecodeState* state) {
    jpeg_decompress_struct info;
    ErrorManager manager;
    info.err = jpeg_std_error(&manager.pub);
    manager.pub.error_exit = OnError;
    manager.pub.emit_message = OnMessage;
    manager.message[0] = '\0';
    // Set before the decoder is created, so that an error in any later libjpeg call has a place to
    // land.
    if (setjmp(manager.jump)) {
        std::memcpy(state->message, manager.message, sizeof manager.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(state->data->constData()),
                 static_cast<unsigned long>(state->data->size()));
    jpeg_read_header(&info, TRUE);
    // The output space must be chosen after the header is read and before decompression starts.
    // libjpeg turns YCCK into CMYK but not into RGB, so ToRgb does the rest.
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        info.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        info.out_color_space = JCS_CMYK;
        break;
    default:
        info.out_color_space = JCS_RGB;
        break;
    }
    jpeg_start_decompress(&info);
    // The output dimensions are final only once decompression has started.
    state->image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    if (state->image.isNull()) {
        std::snprintf(state->message, sizeof state->message, "Picture too large (%u x %u)",
                      info.output_width, info.output_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The row comes from the decoder's image pool, so libjpeg frees it and no error path has to.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, which advances output_scanline.
        const int y = int(info.output_scanline);
        jpeg_read_scanlines(&info, row, 1);
        // QImage pads rows to four bytes (5 pixels take 16 bytes, not 15), so each row's address
        // is asked for separately.
        ToRgb(info, row[0], state->image.scanLine(y));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

// Returns a null image on failure, dropping any rows already decoded. The error text is cleared
// first, so a successful call leaves it empty; error may be null.
QImage DecodeJpeg(const QByteArray& data, QString* error) {
    DecodeState state{&data, QImage(), {}};
    if (error)
        error->clear();
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("Empty input buffer");
        return {};
    }
    if (!Decompress(&state)) {
        if (error)
            *error = QString::fromLocal8Bit(state.message);
        return {};
    }
    return state.image;
}

} // namespace platform

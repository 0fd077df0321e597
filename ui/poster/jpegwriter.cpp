/*
 * Compresses raw pixel rows or a QImage into a JPEG held in memory, using libjpeg. The QImage
 * overload brings the picture into a fitting format and passes its rows to the pointer overload,
 * which holds the libjpeg state and calls encode for the work. A fatal libjpeg error jumps back
 * into encode, so it reaches the caller as an empty QByteArray.
 */
#include "jpegwriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace poster {

namespace {

// libjpeg gives its callbacks only the jpeg_error_mgr pointer. As manager is the first member,
// that is also the address of the whole structure, so onError can cast it back and reach jump.
struct TErrorManager
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<TErrorManager *>(info->err)->jump, 1);
}

// Keeps libjpeg's warnings and trace messages off stderr.
void onMessage(j_common_ptr, int) {}

// Plain C structure on purpose: nothing with a destructor lives across the longjmp.
bool encode(jpeg_compress_struct *cinfo, TErrorManager *errors, const uchar *pixels, int width, int height,
            qsizetype stride, const TJpegWriteOptions &options, unsigned char **out, unsigned long *outSize)
{
    cinfo->err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = onError;
    errors->manager.emit_message = onMessage;
    // Must come before the first libjpeg call that can fail. A jump returns here with 1; cinfo
    // starts out zeroed, so destroying it works even when creating it failed.
    if (setjmp(errors->jump)) {
        jpeg_destroy_compress(cinfo);
        return false;
    }
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, out, outSize);
    cinfo->image_width = JDIMENSION(width);
    cinfo->image_height = JDIMENSION(height);
    switch (options.input) {
    case TJpegWriteOptions::TInput::Bgrx:
        cinfo->input_components = 4;
        cinfo->in_color_space = JCS_EXT_BGRX;
        break;
    case TJpegWriteOptions::TInput::Grey:
        cinfo->input_components = 1;
        cinfo->in_color_space = JCS_GRAYSCALE;
        break;
    case TJpegWriteOptions::TInput::Cmyk:
        cinfo->input_components = 4;
        cinfo->in_color_space = JCS_CMYK;
        break;
    }
    // Reads in_color_space and resets the sampling factors, so it goes between the two.
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, options.quality, TRUE);
    if (options.input == TJpegWriteOptions::TInput::Bgrx) {
        // Luma factors against 1x1 chroma: Full is 1x1, HalfWidth 2x1, Quarter 2x2.
        const int h = options.chroma == TJpegWriteOptions::TChroma::Full ? 1 : 2;
        const int v = options.chroma == TJpegWriteOptions::TChroma::Quarter ? 2 : 1;
        cinfo->comp_info[0].h_samp_factor = h;
        cinfo->comp_info[0].v_samp_factor = v;
        for (int c = 1; c < 3; ++c) {
            cinfo->comp_info[c].h_samp_factor = 1;
            cinfo->comp_info[c].v_samp_factor = 1;
        }
    }
    if (options.input == TJpegWriteOptions::TInput::Cmyk)
        cinfo->write_Adobe_marker = options.adobe ? TRUE : FALSE;
    cinfo->restart_in_rows = options.restartRows;
    if (options.restartRows == 0)
        cinfo->restart_interval = unsigned(options.restartMcus);
    // Builds the scan list from the components and colour space, so those must be settled by now.
    if (options.progressive)
        jpeg_simple_progression(cinfo);
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        // libjpeg's row type is not const, but compressing only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + qsizetype(cinfo->next_scanline) * stride);
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return true;
}

} // namespace

QByteArray EncodeJpeg(const uchar *pixels, int width, int height, qsizetype stride, const TJpegWriteOptions &options)
{
    if (!pixels || width <= 0 || height <= 0)
        return {};
    jpeg_compress_struct cinfo{};
    TErrorManager errors{};
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    const bool ok = encode(&cinfo, &errors, pixels, width, height, stride, options, &out, &outSize);
    QByteArray file;
    if (ok && out)
        file = QByteArray(reinterpret_cast<const char *>(out), qsizetype(outSize));
    std::free(out);
    return file;
}

QByteArray EncodeJpeg(const QImage &image, const TJpegWriteOptions &options)
{
    if (options.input == TJpegWriteOptions::TInput::Grey) {
        const QImage grey = image.format() == QImage::Format_Grayscale8 ? image
                                                                         : image.convertToFormat(QImage::Format_Grayscale8);
        return EncodeJpeg(grey.constBits(), grey.width(), grey.height(), grey.bytesPerLine(), options);
    }
    // ARGB32 has the same byte layout, and Bgrx input skips the fourth byte, so alpha is dropped
    // without a conversion.
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    return EncodeJpeg(rgb.constBits(), rgb.width(), rgb.height(), rgb.bytesPerLine(), options);
}

} // namespace poster

/*
 * Compresses rows of raw pixels into a JPEG with libjpeg and streams the result to a QIODevice. An
 * encoder is driven as start(), then writeRows() from the top down in strips of any height, then
 * finish(); the encodeJpeg() functions do this in one go into memory. The libjpeg state lives in a
 * TCodec from start() until finish() or the first failure. libjpeg errors come back by a long
 * jump, turn into a false return, and leave their text in m_error.
 */
#include "tools/jpegwriter/jpegwriter.h"

#include <QBuffer>
#include <QIODevice>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace poster {

namespace {

constexpr std::size_t kOutBufferSize = 256 * 1024;

// libjpeg's default error handler ends the process; this one jumps back to the caller.
struct TErrorManager
{
    // Must stay the first member: libjpeg only knows a pointer to this base, and onError() casts
    // it back to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onError(j_common_ptr cinfo)
{
    // The text is formatted before the jump because the caller reads it from err->message
    // afterwards.
    auto *err = reinterpret_cast<TErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Replaces libjpeg's handler for warnings and trace messages, which would print to stderr.
void onMessage(j_common_ptr, int) { }

// Each libjpeg call that may raise an error runs behind its own setjmp, in a function that owns
// no objects with destructors, so the long jump skips nothing.
bool guardedStart(jpeg_compress_struct *cinfo, TErrorManager *err, const TJpegWriteOptions &options)
{
    // Re-arms the jump buffer. The target set by an earlier function is dead once that function
    // has returned, so jumping there would be undefined.
    if (setjmp(err->jump))
        return false;
    switch (options.input) {
    case TJpegWriteOptions::TInput::Bgrx:
        cinfo->input_components = 4;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        // A 32-bit pixel 0xff102030 lies in memory as 30 20 10 ff on a little-endian machine and
        // as ff 10 20 30 on a big-endian one, hence the two layouts.
        cinfo->in_color_space = JCS_EXT_BGRX;
#else
        cinfo->in_color_space = JCS_EXT_XRGB;
#endif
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
    // Derives the file's colour space from in_color_space, so that must be set already. It also
    // resets sampling, quality and marker settings, so the changes below must follow it.
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, qBound(1, options.quality, 100), TRUE);
    if (options.input == TJpegWriteOptions::TInput::Bgrx) {
        // Luma at full size, chroma halved across (4:2:2) or both ways (4:2:0).
        const int h = options.chroma == TJpegWriteOptions::TChroma::Full ? 1 : 2;
        // Quarter gives 2 x 2, a 16 x 16 pixel MCU with four luma blocks and one of each chroma;
        // Full gives 1 x 1, an 8 x 8 MCU with one block of each.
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
    // A non-zero row count makes libjpeg work out the interval itself, overriding
    // restart_interval; the MCU count therefore matters only when this is 0.
    cinfo->restart_in_rows = options.restartRows;
    if (options.restartRows == 0)
        cinfo->restart_interval = unsigned(options.restartMcus);
    cinfo->optimize_coding = FALSE; // optimising would hold the whole picture
    cinfo->arith_code = options.arithmetic ? TRUE : FALSE;
    cinfo->dct_method = JDCT_ISLOW;
    if (options.progressive)
        jpeg_simple_progression(cinfo);
    jpeg_start_compress(cinfo, TRUE);
    return true;
}

bool guardedWrite(jpeg_compress_struct *cinfo, TErrorManager *err, JSAMPROW *rows, int count)
{
    if (setjmp(err->jump))
        return false;
    int done = 0;
    // Each pass makes progress because emptyBuffer() returns TRUE; a suspending destination could
    // accept no rows and keep this loop spinning.
    while (done < count)
        done += int(jpeg_write_scanlines(cinfo, rows + done, JDIMENSION(count - done)));
    return true;
}

bool guardedFinish(jpeg_compress_struct *cinfo, TErrorManager *err)
{
    if (setjmp(err->jump))
        return false;
    jpeg_finish_compress(cinfo);
    return true;
}

} // namespace

// The libjpeg state plus a destination that drains into the device.
struct TJpegEncoder::TCodec
{
    jpeg_compress_struct cinfo{};
    TErrorManager err{};
    jpeg_destination_mgr dest{};
    std::vector<JOCTET> buffer = std::vector<JOCTET>(kOutBufferSize);
    QIODevice *out = nullptr;
    bool writeFailed = false;
    bool created = false;
    bool started = false;

    static TCodec *from(j_compress_ptr cinfo) { return static_cast<TCodec *>(cinfo->client_data); }

    // A short write counts as a failure. After the first one nothing more goes to the device, so
    // no later data lands behind a gap.
    void drain(std::size_t bytes)
    {
        if (!writeFailed && bytes > 0 &&
            out->write(reinterpret_cast<const char *>(buffer.data()), qint64(bytes)) != qint64(bytes))
            writeFailed = true;
    }

    static void initDestination(j_compress_ptr cinfo)
    {
        TCodec *c = from(cinfo);
        c->dest.next_output_byte = c->buffer.data();
        c->dest.free_in_buffer = c->buffer.size();
    }

    // A failed write is remembered and the data dropped; finish() reports it.
    static boolean emptyBuffer(j_compress_ptr cinfo)
    {
        TCodec *c = from(cinfo);
        // The whole buffer is written, whatever free_in_buffer says: libjpeg does not keep that
        // field current when it calls here.
        c->drain(c->buffer.size());
        initDestination(cinfo);
        return TRUE;
    }

    static void termDestination(j_compress_ptr cinfo)
    {
        TCodec *c = from(cinfo);
        // Writes the filled part only: with 262000 of the 262144 bytes still free, 144 go out.
        c->drain(c->buffer.size() - c->dest.free_in_buffer);
    }

    ~TCodec()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
    }
};

TJpegEncoder::TJpegEncoder() = default;

TJpegEncoder::~TJpegEncoder() = default;

// Drops the codec, so after any failure the encoder needs a new start(). The message is already a
// separate string and outlives the codec's buffer it may have come from.
bool TJpegEncoder::fail(const QString &message)
{
    m_error = message;
    abort();
    return false;
}

void TJpegEncoder::abort()
{
    m_codec.reset();
}

bool TJpegEncoder::start(QIODevice *out, int width, int height, const TJpegWriteOptions &options)
{
    abort();
    m_error.clear();
    m_rows = 0;
    m_width = width;
    m_height = height;
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return fail(QStringLiteral("Unusable image size %1 x %2").arg(width).arg(height));
    if (!out || !out->isWritable())
        return fail(QStringLiteral("Nothing to write the JPEG file to"));

    m_codec = std::make_unique<TCodec>();
    TCodec &c = *m_codec;
    c.out = out;
    // The error handlers must be in place before jpeg_create_compress(), which can already report
    // an error.
    c.cinfo.err = jpeg_std_error(&c.err.base);
    c.err.base.error_exit = onError;
    c.err.base.emit_message = onMessage;
    if (setjmp(c.err.jump))
        return fail(QStringLiteral("JPEG encoder: %1").arg(QString::fromLocal8Bit(c.err.message)));
    jpeg_create_compress(&c.cinfo);
    c.created = true;
    c.cinfo.client_data = &c;
    c.dest.init_destination = &TCodec::initDestination;
    c.dest.empty_output_buffer = &TCodec::emptyBuffer;
    c.dest.term_destination = &TCodec::termDestination;
    c.cinfo.dest = &c.dest;
    c.cinfo.image_width = JDIMENSION(width);
    c.cinfo.image_height = JDIMENSION(height);
    if (!guardedStart(&c.cinfo, &c.err, options))
        return fail(QStringLiteral("JPEG encoder: %1").arg(QString::fromLocal8Bit(c.err.message)));
    c.started = true;
    return true;
}

bool TJpegEncoder::writeRows(const uchar *pixels, qsizetype stride, int count)
{
    if (!m_codec || !m_codec->started)
        return fail(QStringLiteral("No image is open for writing"));
    // With 96 of 100 rows written, a strip of 8 is refused and the image is abandoned; a strip of
    // 0 rows is accepted.
    if (count < 0 || m_rows + count > m_height)
        return fail(QStringLiteral("Strip runs past the last row of the image"));
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(count));
    for (int y = 0; y < count; ++y)
        rows[std::size_t(y)] = const_cast<JSAMPROW>(pixels + qsizetype(y) * stride);
    if (!guardedWrite(&m_codec->cinfo, &m_codec->err, rows.data(), count))
        return fail(QStringLiteral("JPEG encoder: %1").arg(QString::fromLocal8Bit(m_codec->err.message)));
    m_rows += count;
    return true;
}

bool TJpegEncoder::finish()
{
    if (!m_codec || !m_codec->started)
        return fail(QStringLiteral("No image is open for writing"));
    if (m_rows != m_height)
        return fail(QStringLiteral("Only %1 of %2 rows were written").arg(m_rows).arg(m_height));
    if (!guardedFinish(&m_codec->cinfo, &m_codec->err))
        return fail(QStringLiteral("JPEG encoder: %1").arg(QString::fromLocal8Bit(m_codec->err.message)));
    // Read only after guardedFinish(), since finishing drains the last bytes and that write can
    // fail too. The device pointer is copied out because the codec is released before the error
    // text is fetched.
    const bool writeFailed = m_codec->writeFailed;
    QIODevice *out = m_codec->out;
    m_codec.reset();
    if (writeFailed)
        return fail(QStringLiteral("Cannot write the JPEG file: %1").arg(out->errorString()));
    return true;
}

// Returns an empty array on any failure; the reason is lost with the local encoder.
QByteArray encodeJpeg(const uchar *pixels, int width, int height, qsizetype stride, const TJpegWriteOptions &options)
{
    if (!pixels)
        return {};
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    TJpegEncoder encoder;
    if (!encoder.start(&buffer, width, height, options) || !encoder.writeRows(pixels, stride, height) ||
        !encoder.finish())
        return {};
    buffer.close();
    return file;
}

QByteArray encodeJpeg(const QImage &image, const TJpegWriteOptions &options)
{
    if (options.input == TJpegWriteOptions::TInput::Grey) {
        const QImage grey =
            image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
        return encodeJpeg(grey.constBits(), grey.width(), grey.height(), grey.bytesPerLine(), options);
    }
    // ARGB32 shares the layout of RGB32, so it passes unconverted and its alpha byte is ignored. A
    // null image has no bits and ends as an empty array.
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    return encodeJpeg(rgb.constBits(), rgb.width(), rgb.height(), rgb.bytesPerLine(), options);
}

} // namespace poster

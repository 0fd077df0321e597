#include "jpegstripwriter.h"

#include <QImage>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr size_t kOutBufferSize = 256 * 1024;

// libjpeg's default error handler exits the process; this one jumps back to the caller.
struct TErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<TErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr, int) {}

} // namespace

// The libjpeg state plus a destination that drains into the save file.
struct TJpegStripWriter::TCodec
{
    jpeg_compress_struct cinfo{};
    TErrorManager err{};
    jpeg_destination_mgr dest{};
    std::vector<JOCTET> buffer = std::vector<JOCTET>(kOutBufferSize);
    QSaveFile *file = nullptr;
    bool writeFailed = false;
    bool created = false;
    bool started = false;

    static TCodec *from(j_compress_ptr cinfo) { return static_cast<TCodec *>(cinfo->client_data); }

    void drain(size_t bytes)
    {
        if (!writeFailed && bytes > 0 && file->write(reinterpret_cast<const char *>(buffer.data()), qint64(bytes)) != qint64(bytes))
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
        c->drain(c->buffer.size());
        initDestination(cinfo);
        return TRUE;
    }

    static void termDestination(j_compress_ptr cinfo)
    {
        TCodec *c = from(cinfo);
        c->drain(c->buffer.size() - c->dest.free_in_buffer);
    }

    ~TCodec()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
    }
};

// Each libjpeg call that may raise an error runs behind its own setjmp, in a function
// that owns no objects with destructors, so the long jump skips nothing.
static bool guardedStart(jpeg_compress_struct *cinfo, TErrorManager *err, int quality)
{
    if (setjmp(err->jump))
        return false;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    // 4:2:0: luma at full size, both chroma planes halved each way.
    cinfo->comp_info[0].h_samp_factor = 2;
    cinfo->comp_info[0].v_samp_factor = 2;
    cinfo->comp_info[1].h_samp_factor = 1;
    cinfo->comp_info[1].v_samp_factor = 1;
    cinfo->comp_info[2].h_samp_factor = 1;
    cinfo->comp_info[2].v_samp_factor = 1;
    cinfo->restart_in_rows = 1;
    cinfo->optimize_coding = FALSE; // optimising would buffer the whole image
    cinfo->dct_method = JDCT_ISLOW;
    jpeg_start_compress(cinfo, TRUE);
    return true;
}

static bool guardedWrite(jpeg_compress_struct *cinfo, TErrorManager *err, JSAMPROW *rows, int count)
{
    if (setjmp(err->jump))
        return false;
    int done = 0;
    while (done < count)
        done += int(jpeg_write_scanlines(cinfo, rows + done, JDIMENSION(count - done)));
    return true;
}

static bool guardedFinish(jpeg_compress_struct *cinfo, TErrorManager *err)
{
    if (setjmp(err->jump))
        return false;
    jpeg_finish_compress(cinfo);
    return true;
}

TJpegStripWriter::TJpegStripWriter() = default;

TJpegStripWriter::~TJpegStripWriter()
{
    cancel();
}

bool TJpegStripWriter::fail(const QString &message)
{
    m_error = message;
    cancel();
    return false;
}

bool TJpegStripWriter::open(const QString &path, int width, int height, int quality)
{
    cancel();
    m_error.clear();
    m_rows = 0;
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return fail(QStringLiteral("Unusable image size %1 x %2").arg(width).arg(height));
    m_width = width;
    m_height = height;

    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Cannot write %1: %2").arg(path, m_file.errorString()));

    m_codec = std::make_unique<TCodec>();
    TCodec &c = *m_codec;
    c.file = &m_file;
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
    c.cinfo.input_components = 4;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    c.cinfo.in_color_space = JCS_EXT_BGRX; // QImage::Format_RGB32 in memory
#else
    c.cinfo.in_color_space = JCS_EXT_XRGB;
#endif
    if (!guardedStart(&c.cinfo, &c.err, qBound(1, quality, 100)))
        return fail(QStringLiteral("JPEG encoder: %1").arg(QString::fromLocal8Bit(c.err.message)));
    c.started = true;
    return true;
}

bool TJpegStripWriter::writeRows(const QImage &strip)
{
    if (!m_codec || !m_codec->started)
        return fail(QStringLiteral("No image is open for writing"));
    if (strip.width() != m_width)
        return fail(QStringLiteral("Strip is %1 pixels wide, the image %2").arg(strip.width()).arg(m_width));
    if (m_rows + strip.height() > m_height)
        return fail(QStringLiteral("Strip runs past the last row of the image"));

    // RGB32 and ARGB32 lay out as B,G,R,X bytes; anything else is converted once here.
    const bool direct = strip.format() == QImage::Format_RGB32 || strip.format() == QImage::Format_ARGB32
                        || strip.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage converted = direct ? QImage() : strip.convertToFormat(QImage::Format_RGB32);
    const QImage &src = direct ? strip : converted;

    std::vector<JSAMPROW> rows(size_t(src.height()));
    for (int y = 0; y < src.height(); ++y)
        rows[size_t(y)] = const_cast<JSAMPROW>(src.constScanLine(y));
    if (!guardedWrite(&m_codec->cinfo, &m_codec->err, rows.data(), src.height()))
        return fail(QStringLiteral("JPEG encoder: %1").arg(QString::fromLocal8Bit(m_codec->err.message)));
    m_rows += src.height();
    return true;
}

bool TJpegStripWriter::finish()
{
    if (!m_codec || !m_codec->started)
        return fail(QStringLiteral("No image is open for writing"));
    if (m_rows != m_height)
        return fail(QStringLiteral("Only %1 of %2 rows were written").arg(m_rows).arg(m_height));
    if (!guardedFinish(&m_codec->cinfo, &m_codec->err))
        return fail(QStringLiteral("JPEG encoder: %1").arg(QString::fromLocal8Bit(m_codec->err.message)));
    const bool writeFailed = m_codec->writeFailed;
    m_codec.reset();
    if (writeFailed)
        return fail(QStringLiteral("Cannot write %1: %2").arg(m_file.fileName(), m_file.errorString()));
    if (!m_file.commit())
        return fail(QStringLiteral("Cannot finish %1: %2").arg(m_file.fileName(), m_file.errorString()));
    return true;
}

void TJpegStripWriter::cancel()
{
    m_codec.reset();
    if (m_file.isOpen()) {
        // commit() after cancelWriting() only discards the temporary file.
        m_file.cancelWriting();
        m_file.commit();
    }
}

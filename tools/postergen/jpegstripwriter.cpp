/*
 * Takes image strips from the caller, passes their pixels to a JPEG encoder and lets it write to a
 * temporary file that replaces the target on success. Calls run open(), then writeRows() from top
 * to bottom, then finish(). An error in any of them goes through fail(), which keeps the message
 * and drops the image, so writing can resume only with a new open().
 */
#include "tools/postergen/jpegstripwriter.h"

#include <QImage>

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
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Cannot write %1: %2").arg(path, m_file.errorString()));
    poster::TJpegWriteOptions options;
    options.quality = quality;
    options.chroma = poster::TJpegWriteOptions::TChroma::Quarter;
    options.restartRows = 1;
    if (!m_encoder.start(&m_file, width, height, options))
        return fail(m_encoder.errorString());
    return true;
}

bool TJpegStripWriter::writeRows(const QImage &strip)
{
    // After a failure the file is closed, so a further call ends here and its message replaces the
    // first one; errorString() has to be read before that.
    if (!m_file.isOpen())
        return fail(QStringLiteral("No image is open for writing"));
    if (strip.width() != m_encoder.width())
        return fail(QStringLiteral("Strip is %1 pixels wide, the image %2").arg(strip.width()).arg(m_encoder.width()));
    // RGB32 and ARGB32 lay out as B,G,R,X bytes; anything else is converted once here.
    const bool direct = strip.format() == QImage::Format_RGB32 || strip.format() == QImage::Format_ARGB32 ||
                        strip.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage converted = direct ? QImage() : strip.convertToFormat(QImage::Format_RGB32);
    // The reference avoids a copy of the strip. converted must stay alive until the encoder has
    // read the pixels through src.
    const QImage &src = direct ? strip : converted;
    if (!m_encoder.writeRows(src.constBits(), src.bytesPerLine(), src.height()))
        return fail(m_encoder.errorString());
    return true;
}

bool TJpegStripWriter::finish()
{
    if (!m_file.isOpen())
        return fail(QStringLiteral("No image is open for writing"));
    if (!m_encoder.finish())
        return fail(m_encoder.errorString());
    if (!m_file.commit())
        return fail(QStringLiteral("Cannot finish %1: %2").arg(m_file.fileName(), m_file.errorString()));
    return true;
}

void TJpegStripWriter::cancel()
{
    m_encoder.abort();
    if (m_file.isOpen()) {
        // commit() after cancelWriting() only discards the temporary file.
        m_file.cancelWriting();
        m_file.commit();
    }
}

/*
 * Packs a QImage into a 20-byte little-endian header followed by its 32-bit rows without padding,
 * and unpacks it again. Both decode and view let headerOf judge the bytes first; decode then
 * copies the rows into an image of its own, while view wraps them in place. The pixels keep the
 * byte order of the machine that encoded them.
 */
#include "artformat/rawpicture.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr char kMagic[8] = {'S', 'N', 'D', 'R', 'L', 'R', 'A', 'W'};
constexpr int kHeaderSize = 20; // magic, width, height, format
constexpr quint32 kOpaque = 1, kPremultiplied = 2;
// Bounds the pixels at 16384 * 16384 * 4 = 2^30 bytes, so the 32-bit row offsets in decode cannot
// overflow.
constexpr quint32 kMaxSide = 16384;

// What the header of a whole raw picture says; no size where the bytes are not one.
struct THeader
{
    quint32 width = 0, height = 0;
    QImage::Format format = QImage::Format_Invalid;
};

THeader headerOf(const char *p, qsizetype size)
{
    // The size is tested first, so that memcmp and the header reads stay inside the bytes.
    if (!p || size < kHeaderSize || std::memcmp(p, kMagic, sizeof kMagic) != 0)
        return {};
    const quint32 width = qFromLittleEndian<quint32>(p + 8);
    const quint32 height = qFromLittleEndian<quint32>(p + 12);
    const quint32 format = qFromLittleEndian<quint32>(p + 16);
    // The size must match exactly: 2 x 3 pixels need 20 + 2 * 3 * 4 = 44 bytes, and a shorter or
    // longer array is refused.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        (format != kOpaque && format != kPremultiplied) || quint64(size) != kHeaderSize + quint64(width) * height * 4)
        return {};
    return {width, height, format == kOpaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied};
}

} // namespace

namespace rawpicture {

QByteArray encode(const QImage &image)
{
    const bool alpha = image.hasAlphaChannel();
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QByteArray out(kHeaderSize + pixels.width() * pixels.height() * 4, Qt::Uninitialized);
    char *p = out.data();
    std::memcpy(p, kMagic, sizeof kMagic);
    qToLittleEndian<quint32>(pixels.width(), p + 8);
    qToLittleEndian<quint32>(pixels.height(), p + 12);
    qToLittleEndian<quint32>(alpha ? kPremultiplied : kOpaque, p + 16);
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(p + kHeaderSize + y * pixels.width() * 4, pixels.constScanLine(y), pixels.width() * 4);
    return out;
}

QImage decode(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    const THeader header = headerOf(p, bytes.size());
    if (header.format == QImage::Format_Invalid)
        return {};
    QImage image(int(header.width), int(header.height), header.format);
    // QImage is null when its pixels could not be allocated.
    if (image.isNull())
        return {};
    for (quint32 y = 0; y < header.height; ++y)
        std::memcpy(image.scanLine(int(y)), p + kHeaderSize + y * header.width * 4, header.width * 4);
    return image;
}

QImage view(const uchar *bytes, qsizetype size)
{
    const THeader header = headerOf(reinterpret_cast<const char *>(bytes), size);
    // The header's 20 bytes are a multiple of four, so the rows are aligned exactly when `bytes`
    // is.
    if (header.format == QImage::Format_Invalid || quintptr(bytes + kHeaderSize) % 4 != 0)
        return {};
    return QImage(bytes + kHeaderSize, int(header.width), int(header.height), qsizetype(header.width) * 4,
                  header.format);
}

} // namespace rawpicture

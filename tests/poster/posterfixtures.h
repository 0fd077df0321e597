#pragma once

// Small pictures and files for the poster tests, made at run time.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>

namespace fixtures {

// A picture with smooth gradients, hard edges, thin lines and lettering: everything that shows
// a seam, a shifted row or a swapped channel. Format_RGB32.
inline QImage testPicture(int width, int height, quint32 seed = 1)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1),
                           ((x + y) * 3 + int(seed) * 40) & 255);
    }
    QPainter p(&image);
    QRandomGenerator random(seed);
    for (int i = 0; i < 12; ++i) {
        p.setPen(QPen(QColor::fromRgb(random.generate() | 0xFF000000u), 1 + i % 3));
        p.setBrush(i % 2 ? QBrush(QColor::fromRgb(random.generate() | 0xFF000000u)) : QBrush());
        p.drawRect(random.bounded(width), random.bounded(height), random.bounded(width / 3 + 1),
                   random.bounded(height / 3 + 1));
    }
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, width, height), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("HYD PRESS 3000 PSI  FUEL XFEED  APU BLEED  STBY PWR"));
    return image;
}

// Random bytes, the same every run.
inline QByteArray noise(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Calls `use(a, b)` for the B, G and R values of every pixel of two RGB32 pictures of one size.
template <typename TUse>
void forEachChannel(const QImage &a, const QImage &b, TUse use)
{
    for (int y = 0; y < a.height(); ++y) {
        const uchar *pa = a.constScanLine(y);
        const uchar *pb = b.constScanLine(y);
        for (int x = 0; x < a.width() * 4; ++x)
            if (x % 4 != 3)
                use(int(pa[x]), int(pb[x]));
    }
}

// The largest difference of any channel (B, G, R) between two RGB32 pictures of one size.
inline int maxDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    forEachChannel(a, b, [&worst](int u, int v) { worst = std::max(worst, std::abs(u - v)); });
    return worst;
}

// The mean difference per channel (B, G, R).
inline double meanDifference(const QImage &a, const QImage &b)
{
    double total = 0;
    forEachChannel(a, b, [&total](int u, int v) { total += std::abs(u - v); });
    return total / (double(a.width()) * a.height() * 3);
}

// Peak signal-to-noise ratio of two RGB32 pictures of one size over B, G and R, in dB (99 when
// they are equal).
inline double psnr(const QImage &a, const QImage &b)
{
    double total = 0;
    forEachChannel(a, b, [&total](int u, int v) { total += double(u - v) * double(u - v); });
    const double mse = total / (double(a.width()) * a.height() * 3);
    return mse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

} // namespace fixtures

#include "artcache.h"

#include "artscales.h"
#include "rawpicture.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QResource>
#include <QtConcurrent/QtConcurrentRun>

#include <fontconfig/fontconfig.h>

namespace artcache {

void Preload()
{
    // Reading the font configuration is the slowest part of laying out the first text; it
    // touches nothing of Qt, so it can run while the application starts. Nothing waits for it.
    static const QFuture<void> warming = QtConcurrent::run([] { FcInit(); });
    Q_UNUSED(warming);
}

namespace {

QPixmap load(const QString &resourcePath)
{
    // The raw twin of a picture, where there is one, loads without decoding; embedded
    // uncompressed, its pixels are read where they lie.
    QString rawPath = resourcePath;
    if (rawPath.endsWith(QLatin1String(".png"))) {
        rawPath.chop(4);
        rawPath += QLatin1String(".raw");
        const QResource embedded(rawPath);
        if (embedded.isValid() && embedded.compressionAlgorithm() == QResource::NoCompression) {
            const QImage image = rawpicture::View(embedded.data(), embedded.size());
            if (!image.isNull())
                return QPixmap::fromImage(image);
        }
        QFile raw(rawPath);
        if (raw.open(QIODevice::ReadOnly)) {
            const QImage image = rawpicture::Decode(raw.readAll());
            if (!image.isNull())
                return QPixmap::fromImage(image);
        }
    }
    return QPixmap(resourcePath);
}

} // namespace

QPixmap Pixmap(const QString &resourcePath, qreal devicePixelRatio)
{
    const qreal scale = artscales::scaleFor(devicePixelRatio);
    if (scale != 1.0) {
        const QString scaledPath = artscales::pathAt(resourcePath, scale);
        if (QFile::exists(scaledPath)) {
            QPixmap picture = load(scaledPath);
            if (!picture.isNull()) {
                picture.setDevicePixelRatio(scale);
                return picture;
            }
        }
    }
    return load(resourcePath);
}

QIcon Icon(const QString &resourcePath)
{
    QIcon icon;
    icon.addPixmap(load(resourcePath));
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    if (artscales::scaleFor(ratio) != 1.0)
        icon.addPixmap(Pixmap(resourcePath, ratio));
    return icon;
}

} // namespace artcache

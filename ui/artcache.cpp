#include "ui/artcache.h"

#include "artformat/artscales.h"
#include "artformat/rawpicture.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QResource>
#include <QtConcurrent/QtConcurrentRun>

#include <fontconfig/fontconfig.h>

namespace artcache {

void preload()
{
    // Reading the font configuration is the slowest part of laying out the first text; it
    // touches nothing of Qt, so it can run while the application starts. Nothing waits for it.
    static const QFuture<void> warming = QtConcurrent::run([] { FcInit(); });
    Q_UNUSED(warming);
}

namespace {

// The picture at a resource path, carrying `scale` as its device pixel ratio. The ratio is set
// on the image before it becomes a pixmap: set on the pixmap, it would copy the pixels of an
// embedded raw twin (read-only, they are detached first), megabytes for a full-window picture.
QPixmap load(const QString &resourcePath, qreal scale)
{
    const auto pixmapOf = [scale](QImage image) {
        image.setDevicePixelRatio(scale);
        return QPixmap::fromImage(std::move(image));
    };
    // The raw twin of a picture, where there is one, loads without decoding; embedded
    // uncompressed, its pixels are read where they lie.
    QString rawPath = resourcePath;
    if (rawPath.endsWith(QLatin1String(".png"))) {
        rawPath.chop(4);
        rawPath += QLatin1String(".raw");
        const QResource embedded(rawPath);
        if (embedded.isValid() && embedded.compressionAlgorithm() == QResource::NoCompression) {
            QImage image = rawpicture::view(embedded.data(), embedded.size());
            if (!image.isNull())
                return pixmapOf(std::move(image));
        }
        QFile raw(rawPath);
        if (raw.open(QIODevice::ReadOnly)) {
            QImage image = rawpicture::decode(raw.readAll());
            if (!image.isNull())
                return pixmapOf(std::move(image));
        }
    }
    QImage image(resourcePath);
    return image.isNull() ? QPixmap() : pixmapOf(std::move(image));
}

} // namespace

QPixmap pixmap(const QString &resourcePath, qreal devicePixelRatio)
{
    const qreal scale = artscales::scaleFor(devicePixelRatio);
    if (scale != 1.0) {
        const QString scaledPath = artscales::pathAt(resourcePath, scale);
        if (QFile::exists(scaledPath)) {
            QPixmap picture = load(scaledPath, scale);
            if (!picture.isNull())
                return picture;
        }
    }
    return load(resourcePath, 1.0);
}

QIcon icon(const QString &resourcePath)
{
    QIcon scaled;
    scaled.addPixmap(load(resourcePath, 1.0));
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    if (artscales::scaleFor(ratio) != 1.0)
        scaled.addPixmap(pixmap(resourcePath, ratio));
    return scaled;
}

} // namespace artcache

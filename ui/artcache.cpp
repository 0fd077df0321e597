#include "artcache.h"

#include "artscales.h"
#include "rawpicture.h"

#include <QFile>
#include <QImage>

#include <fontconfig/fontconfig.h>

#include <thread>

namespace artcache {

void Preload()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // Reading the font configuration is the slowest part of laying out the first text; it
    // touches nothing of Qt, so it can run while the application starts.
    std::thread([] { FcInit(); }).detach();
}

namespace {

QPixmap load(const QString &resourcePath)
{
    // The raw twin of a picture, where there is one, loads without decoding.
    QString rawPath = resourcePath;
    if (rawPath.endsWith(QLatin1String(".png"))) {
        rawPath.chop(4);
        rawPath += QLatin1String(".raw");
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

} // namespace artcache

// Paints the program's pictures and writes them as PNG files into a folder.
//
//   sondrel_artgen <folder> [file.png ...]
//   sondrel_artgen --icons <folder>
//
// Every picture is written at each scale of artscales.h (background.png, background@1.5x.png,
// background@2x.png). With file names after the folder only those pictures are written (named
// by their 1x file). --icons writes the application icon into an icon theme tree instead:
// <folder>/hicolor/<n>x<n>/apps/sondrel.png for every size of the desktop's icon theme.
#include "artformat/artscales.h"
#include "tools/artgen/pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTextStream>

namespace {

bool writePng(const QImage &image, const QString &path, QTextStream &err)
{
    QImageWriter writer(path, "png");
    writer.setQuality(0); // for PNG: strongest compression, still lossless
    QImage plain = image;
    plain.setDevicePixelRatio(1); // the file holds pixels; no scale is recorded in it
    if (!writer.write(plain)) {
        err << "sondrel_artgen: cannot write " << path << ": " << writer.errorString() << "\n";
        return false;
    }
    return true;
}

bool makeFolder(const QDir &folder, QTextStream &err)
{
    if (folder.mkpath(QStringLiteral(".")))
        return true;
    err << "sondrel_artgen: cannot create folder " << folder.path() << "\n";
    return false;
}

int writeThemeIcons(const QString &root, QTextStream &err)
{
    for (int size : artgen::kThemeIconSizes) {
        const QDir folder(QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size));
        if (!makeFolder(folder, err))
            return 1;
        // Painted at the size from 1x up; the small sizes are the 1x drawing reduced with an
        // area filter, which keeps its outlines whole where strokes thinner than a pixel would not.
        const QImage icon = size >= artgen::kIconSide ? artgen::paintIcon(qreal(size) / artgen::kIconSide)
                                                      : artgen::paintIcon(1).scaled(size, size, Qt::IgnoreAspectRatio,
                                                                                    Qt::SmoothTransformation);
        if (!writePng(icon, folder.filePath(QStringLiteral("sondrel.png")), err))
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Painting needs fonts but no screen; the offscreen platform works on any build machine.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args.front() == QLatin1String("--icons"))
        return writeThemeIcons(args.at(1), err);
    if (args.isEmpty() || args.front().startsWith(QLatin1Char('-'))) {
        err << "usage: sondrel_artgen <folder> [file.png ...]\n"
               "       sondrel_artgen --icons <folder>\n";
        return 2;
    }
    const QDir folder(args.front());
    if (!makeFolder(folder, err))
        return 1;
    const QStringList only = args.mid(1);
    int written = 0;
    for (const artgen::TPicture &picture : artgen::pictures()) {
        if (!only.isEmpty() && !only.contains(picture.fileName))
            continue;
        for (qreal scale : artscales::kScales)
            if (!writePng(picture.paint(scale), folder.filePath(artscales::fileName(picture.fileName, scale)), err))
                return 1;
        ++written;
    }
    if (written == 0) {
        err << "sondrel_artgen: no picture has any of the names given\n";
        return 1;
    }
    return 0;
}

// Paints the program's pictures and writes them as PNG files into a folder.
//
//   sondrel_artgen <folder> [file.png ...]
//
// With file names after the folder only those pictures are written.
#include "pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTextStream>

int main(int argc, char **argv)
{
    // Painting needs fonts but no screen; the offscreen platform works on any build machine.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.front().startsWith(QLatin1Char('-'))) {
        err << "usage: sondrel_artgen <folder> [file.png ...]\n";
        return 2;
    }
    const QDir folder(args.front());
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "sondrel_artgen: cannot create folder " << folder.path() << "\n";
        return 1;
    }
    const QStringList only = args.mid(1);
    int written = 0;
    for (const artgen::TPicture &picture : artgen::pictures()) {
        if (!only.isEmpty() && !only.contains(picture.fileName))
            continue;
        QImageWriter writer(folder.filePath(picture.fileName), "png");
        writer.setQuality(0); // for PNG: strongest compression, still lossless
        if (!writer.write(picture.paint())) {
            err << "sondrel_artgen: cannot write " << writer.fileName() << ": " << writer.errorString() << "\n";
            return 1;
        }
        ++written;
    }
    if (written == 0) {
        err << "sondrel_artgen: no picture has any of the names given\n";
        return 1;
    }
    return 0;
}

// sondrel_artpack <in.png> <out.raw>: writes a picture as raw pixels, so that the program can
// show it at start without spending time on decoding.
#include "artformat/rawpicture.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: sondrel_artpack <in.png> <out.raw>\n");
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "sondrel_artpack: cannot read %s\n", argv[1]);
        return 1;
    }
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(rawpicture::encode(image)) < 0 || !out.commit()) {
        std::fprintf(stderr, "sondrel_artpack: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

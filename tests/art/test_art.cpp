// Checks the pictures the program embeds, at every scale they are painted at: their sizes, the
// magenta key of the zoom glyphs, and the colours that widgets laid over the main window's face
// rely on to blend in.
#include "artformat/artscales.h"
#include "artformat/rawpicture.h"

#include <QImage>
#include <QResource>
#include <QTest>

#include <cstring>
#include <vector>

namespace {

QImage picture(const QString &name)
{
    return QImage(QStringLiteral(":/art/") + name);
}

} // namespace

class TestArt : public QObject
{
    Q_OBJECT
private slots:
    void sizes_data();
    void sizes();
    void magnifierKeying_data();
    void magnifierKeying();
    void faceColours_data();
    void faceColours();
    void rawTwins_data();
    void rawTwins();
    void viewRefusesWhatIsNotAWholePicture();
};

void TestArt::sizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("transparent");
    const struct
    {
        const char *name;
        QSize size;
        bool transparent;
    } pictures[] = {
        {"background.png", QSize(840, 620), false}, {"conditions.png", QSize(840, 620), false},
        {"play.png", QSize(32, 32), true},          {"pause.png", QSize(32, 32), true},
        {"stop.png", QSize(32, 32), true},          {"zoom_reset.png", QSize(16, 16), false},
        {"zoom_in.png", QSize(16, 16), false},      {"zoom_out.png", QSize(16, 16), false},
        {"icon.png", QSize(256, 256), true},
    };
    for (const auto &p : pictures)
        for (qreal scale : artscales::kScales) {
            const QString name = artscales::fileName(QString::fromLatin1(p.name), scale);
            QTest::newRow(qPrintable(name)) << name << (QSizeF(p.size) * scale).toSize() << p.transparent;
        }
}

void TestArt::sizes()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, transparent);
    const QImage img = picture(name);
    QVERIFY2(!img.isNull(), qPrintable(name + QStringLiteral(" is not embedded or not readable")));
    QCOMPARE(img.size(), size);
    QVERIFY(img.format() != QImage::Format_Indexed8); // true colour, so gradients do not band
    QCOMPARE(img.hasAlphaChannel(), transparent);
    if (transparent)
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0); // the corners show what lies beneath
}

void TestArt::magnifierKeying_data()
{
    QTest::addColumn<QString>("name");
    for (const char *glyph : {"zoom_reset.png", "zoom_in.png", "zoom_out.png"})
        for (qreal scale : artscales::kScales) {
            const QString name = artscales::fileName(QString::fromLatin1(glyph), scale);
            QTest::newRow(qPrintable(name)) << name;
        }
}

void TestArt::magnifierKeying()
{
    QFETCH(QString, name);
    const QImage img = picture(name).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!img.isNull());
    const QRgb key = qRgb(0xff, 0x00, 0xff);
    int keyed = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (c == key) {
                ++keyed;
                continue;
            }
            // A blend of the glyph with magenta would survive keying as a pink fringe.
            const int dr = 0xff - qRed(c), dg = qGreen(c), db = 0xff - qBlue(c);
            QVERIFY2(dr * dr + dg * dg + db * db > 150 * 150,
                     qPrintable(QStringLiteral("near-magenta pixel at %1,%2").arg(x).arg(y)));
        }
    }
    QCOMPARE(img.pixel(0, 0), key);
    QVERIFY(keyed > 0);
    QVERIFY(keyed < img.width() * img.height()); // the glyph itself is there
}

void TestArt::faceColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QColor>("colour");
    for (qreal scale : artscales::kScales) {
        const QString name = artscales::fileName(QStringLiteral("background.png"), scale);
        // The widget's rectangle in the picture's own pixels.
        auto scaled = [scale](QRect r) {
            return QRectF(r.left() * scale, r.top() * scale, r.width() * scale, r.height() * scale).toRect();
        };
        QTest::newRow(qPrintable(name + " recording list"))
            << name << scaled(QRect(201, 90, 600, 368)) << QColor(0xc8, 0xc8, 0xc8);
        QTest::newRow(qPrintable(name + " volume slider"))
            << name << scaled(QRect(650, 490, 143, 20)) << QColor(0x26, 0x26, 0x28);
    }
}

void TestArt::faceColours()
{
    QFETCH(QString, name);
    QFETCH(QRect, area);
    QFETCH(QColor, colour);
    const QImage face = picture(name).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!face.isNull());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (face.pixel(x, y) != colour.rgb())
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, the widget's colour is %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(QColor(face.pixel(x, y)).name(), colour.name())));
}

QTEST_GUILESS_MAIN(TestArt)
#include "test_art.moc"

// The first frame shows these pictures (and the window its icon) without decoding, at every scale: each has a raw twin,
// embedded uncompressed, with exactly the picture's pixels.
void TestArt::rawTwins_data()
{
    QTest::addColumn<QString>("name");
    for (const char *stem : {"background", "conditions", "play", "pause", "stop", "icon"})
        for (qreal scale : artscales::kScales)
            QTest::newRow(qPrintable(artscales::fileName(QString::fromLatin1(stem) + QStringLiteral(".png"), scale)))
                << artscales::fileName(QString::fromLatin1(stem) + QStringLiteral(".png"), scale);
}

void TestArt::rawTwins()
{
    QFETCH(QString, name);
    const QResource raw(QStringLiteral(":/art/") + name.chopped(4) + QStringLiteral(".raw"));
    QVERIFY2(raw.isValid(), qPrintable(name + QStringLiteral(" has no raw twin")));
    QCOMPARE(raw.compressionAlgorithm(), QResource::NoCompression);
    const QImage shown = rawpicture::view(raw.data(), raw.size());
    QVERIFY(!shown.isNull());
    QImage painted = picture(name).convertToFormat(shown.format());
    painted.setDevicePixelRatio(1); // the reader takes it from "@2x"; the cache sets its own
    QCOMPARE(shown, painted);
}

void TestArt::viewRefusesWhatIsNotAWholePicture()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 128));
    const QByteArray bytes = rawpicture::encode(image);
    // Room for the picture at an aligned and at a misaligned start.
    std::vector<quint32> storage(bytes.size() / 4 + 2);
    auto *aligned = reinterpret_cast<uchar *>(storage.data());
    std::memcpy(aligned, bytes.constData(), bytes.size());
    const QImage expected = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(rawpicture::view(aligned, bytes.size()), expected);
    QCOMPARE(rawpicture::decode(bytes), expected);
    QVERIFY(rawpicture::view(aligned, bytes.size() - 1).isNull());
    QVERIFY(rawpicture::view(aligned, bytes.size() + 4).isNull());
    QVERIFY(rawpicture::view(nullptr, 0).isNull());
    aligned[0] ^= 1; // the magic is gone
    QVERIFY(rawpicture::view(aligned, bytes.size()).isNull());
    aligned[0] ^= 1;
    std::memmove(aligned + 1, aligned, bytes.size());
    QVERIFY(rawpicture::view(aligned + 1, bytes.size()).isNull());
}

// The art cache's pixmaps: the picture painted at the scale nearest a screen's ratio, carrying
// that scale, and for a picture with a raw twin the embedded pixels themselves, not a copy of
// them (a full-window picture at 2x is 8 MB).
#include "artformat/artscales.h"
#include "artformat/rawpicture.h"
#include "ui/artcache.h"

#include <QResource>
#include <QTest>

class TestArtCache : public QObject
{
    Q_OBJECT
private slots:
    // The ratio is what a screen asks for and the scale is that of the picture expected in return;
    // raw tells whether the picture has a raw twin whose pixels must be used in place.
    void pixmapAtARatio_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("raw");
        // clang-format off
        QTest::newRow("full window, 1x")            << ":/art/conditions.png" << 1.0  << 1.0 << true;
        QTest::newRow("full window, 1.5x")          << ":/art/conditions.png" << 1.5  << 1.5 << true;
        QTest::newRow("full window, 2x")            << ":/art/conditions.png" << 2.0  << 2.0 << true;
        // 1.3 lies 0.2 from 1.5 and 0.3 from 1, so the larger picture is taken.
        QTest::newRow("full window, 1.3x: 1.5x")    << ":/art/background.png" << 1.3  << 1.5 << true;
        // Ratios beyond the painted scales end at the nearest one: 3 gives 2 here, and 0.5 gives 1
        // in the next row.
        QTest::newRow("full window, 3x: 2x")        << ":/art/background.png" << 3.0  << 2.0 << true;
        QTest::newRow("full window, 0.5x: 1x")      << ":/art/background.png" << 0.5  << 1.0 << true;
        QTest::newRow("transparent icon, 2x")       << ":/art/icon.png"       << 2.0  << 2.0 << true;
        // The zoom glyphs are decoded from their PNG, so for them the test stops before the
        // comparison of addresses.
        QTest::newRow("decoded glyph, 1x")          << ":/art/zoom_in.png"    << 1.0  << 1.0 << false;
        QTest::newRow("decoded glyph, 2x")          << ":/art/zoom_in.png"    << 2.0  << 2.0 << false;
        // clang-format on
    }
    void pixmapAtARatio()
    {
        QFETCH(QString, path);
        QFETCH(qreal, ratio);
        QFETCH(qreal, scale);
        QFETCH(bool, raw);
        const QString painted = artscales::pathAt(path, scale);
        const QPixmap pixmap = artcache::pixmap(path, ratio);
        QVERIFY(!pixmap.isNull());
        QCOMPARE(pixmap.devicePixelRatio(), scale);
        // In device pixels the pixmap is as large as the picture painted for that scale; divided
        // by its ratio, on the next line, it is as large as the 1x picture, whatever the scale.
        QCOMPARE(pixmap.size(), QImage(painted).size());
        QCOMPARE(pixmap.deviceIndependentSize().toSize(), QImage(path).size());
        if (!raw)
            return;
        // Dropping the four characters of ".png" gives the stem that the twin shares with the
        // picture.
        const QResource twin(painted.chopped(4) + QStringLiteral(".raw"));
        const QImage embedded = rawpicture::view(twin.data(), twin.size());
        QVERIFY(!embedded.isNull());
        // This compares addresses, not pixels: an equal copy elsewhere in memory would fail. It
        // relies on toImage() handing back the pixmap's own image without copying it.
        QCOMPARE(pixmap.toImage().constBits(), embedded.constBits());
    }

    // A path with no picture behind it gives a null pixmap, with a ratio passed or left to the
    // default.
    void missingPictureIsNull()
    {
        QVERIFY(artcache::pixmap(QStringLiteral(":/art/absent.png"), 2.0).isNull());
        QVERIFY(artcache::pixmap(QStringLiteral(":/art/absent.png")).isNull());
    }
};

QTEST_MAIN(TestArtCache)
#include "test_artcache.moc"

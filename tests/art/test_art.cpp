// Checks the pictures the program embeds: their sizes, the magenta key of the zoom glyphs,
// and the colours that widgets laid over the main window's face rely on to blend in.
#include <QImage>
#include <QTest>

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
};

void TestArt::sizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("transparent");
    QTest::newRow("background") << "background.png" << QSize(840, 620) << false;
    QTest::newRow("conditions") << "conditions.png" << QSize(840, 620) << false;
    QTest::newRow("play") << "play.png" << QSize(32, 32) << true;
    QTest::newRow("pause") << "pause.png" << QSize(32, 32) << true;
    QTest::newRow("stop") << "stop.png" << QSize(32, 32) << true;
    QTest::newRow("zoom_reset") << "zoom_reset.png" << QSize(16, 16) << false;
    QTest::newRow("zoom_in") << "zoom_in.png" << QSize(16, 16) << false;
    QTest::newRow("zoom_out") << "zoom_out.png" << QSize(16, 16) << false;
    QTest::newRow("icon") << "icon.png" << QSize(256, 256) << true;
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
    QTest::newRow("zoom_reset") << "zoom_reset.png";
    QTest::newRow("zoom_in") << "zoom_in.png";
    QTest::newRow("zoom_out") << "zoom_out.png";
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
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("recording list") << QRect(201, 90, 600, 368) << QColor(0xc8, 0xc8, 0xc8);
    QTest::newRow("volume slider") << QRect(650, 490, 143, 20) << QColor(0x26, 0x26, 0x28);
}

void TestArt::faceColours()
{
    QFETCH(QRect, area);
    QFETCH(QColor, colour);
    const QImage face = picture(QStringLiteral("background.png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!face.isNull());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (face.pixel(x, y) != colour.rgb())
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, the widget's colour is %4")
                                     .arg(x).arg(y).arg(QColor(face.pixel(x, y)).name(), colour.name())));
}

QTEST_GUILESS_MAIN(TestArt)
#include "test_art.moc"

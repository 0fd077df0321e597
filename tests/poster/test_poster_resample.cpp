// The resampler against straightforward per-pixel versions, the pyramid's box filter and the
// choice of level.
#include "poster/posterplane.h"
#include "poster/resampler.h"
#include "tests/poster/posterfixtures.h"

#include <QTest>

#include <cmath>

using namespace poster;

namespace {

// Lanczos-3 the plain way: every output pixel sums every source pixel under the (widened)
// kernel with 2-D weights, in double precision, then normalises and rounds.
QImage referenceLanczos(const QImage &source, QSize size, double scale, QPointF origin)
{
    QImage out(size, QImage::Format_RGB32);
    const double reduction = std::min(scale, 1.0);
    const double support = 3.0 / reduction;
    for (int y = 0; y < size.height(); ++y) {
        const double v = (origin.y() + y + 0.5) / scale - 0.5;
        for (int x = 0; x < size.width(); ++x) {
            const double u = (origin.x() + x + 0.5) / scale - 0.5;
            double acc[3] = {0, 0, 0};
            double total = 0;
            for (int j = 0; j < source.height(); ++j) {
                if (std::abs(j - v) >= support)
                    continue;
                const double wy = lanczos3((j - v) * reduction);
                for (int i = 0; i < source.width(); ++i) {
                    if (std::abs(i - u) >= support)
                        continue;
                    const double w = wy * lanczos3((i - u) * reduction);
                    const QRgb p = source.pixel(i, j);
                    acc[0] += w * qRed(p);
                    acc[1] += w * qGreen(p);
                    acc[2] += w * qBlue(p);
                    total += w;
                }
            }
            auto channel = [&](int c) { return std::clamp(int(std::lround(acc[c] / total)), 0, 255); };
            out.setPixel(x, y, qRgb(channel(0), channel(1), channel(2)));
        }
    }
    return out;
}

QImage referenceNearest(const QImage &source, QSize size, double scale, QPointF origin)
{
    QImage out(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int i = std::clamp(int(std::floor((origin.x() + x + 0.5) / scale)), 0, source.width() - 1);
            const int j = std::clamp(int(std::floor((origin.y() + y + 0.5) / scale)), 0, source.height() - 1);
            out.setPixel(x, y, source.pixel(i, j));
        }
    return out;
}

// Noise is the hardest case for a resampler (largest overshoot and clamping); the test picture
// has edges and gradients.
QImage sourcePicture(bool noisy, QSize size)
{
    if (!noisy)
        return fixtures::testPicture(size.width(), size.height(), 7);
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

// A plane holding `image` in 3- or 4-byte pixels.
TPosterPlane planeOf(const QImage &image, int bytesPerPixel)
{
    TPosterPlane plane = TPosterPlane::allocate(image.width(), image.height(), bytesPerPixel);
    const QImage pixels = image.convertToFormat(bytesPerPixel == 3 ? QImage::Format_BGR888 : QImage::Format_RGB32);
    for (int y = 0; !plane.isNull() && y < image.height(); ++y)
        std::memcpy(plane.scanLine(y), pixels.constScanLine(y), std::size_t(plane.stride()));
    return plane;
}

} // namespace

class TestPosterResample : public QObject
{
    Q_OBJECT
private slots:
    void matchesReference_data();
    void matchesReference();
    void lanczosAtScaleOneIsExact();
    void boxFilter_data();
    void boxFilter();
    void levelsAreHalvesOfHalves_data();
    void levelsAreHalvesOfHalves();
    void levelForScale_data();
    void levelForScale();
};

void TestPosterResample::matchesReference_data()
{
    QTest::addColumn<bool>("noisy");
    QTest::addColumn<QSize>("sourceSize");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<QSize>("outputSize");

    for (const bool noisy : {false, true}) {
        const char *kind = noisy ? "noise" : "picture";
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s, %s", kind, name); };
        row("reduce to half") << noisy << QSize(64, 48) << 0.5 << QPointF(0, 0) << QSize(32, 24);
        row("reduce to 0.6, inner part") << noisy << QSize(61, 47) << 0.6 << QPointF(5.25, 3.5) << QSize(28, 20);
        row("reduce to 0.3") << noisy << QSize(90, 70) << 0.3 << QPointF(0.5, 1) << QSize(26, 20);
        row("reduce a little (0.93)") << noisy << QSize(40, 33) << 0.93 << QPointF(2, 0) << QSize(35, 30);
        row("enlarge 1.6") << noisy << QSize(30, 25) << 1.6 << QPointF(0, 0) << QSize(48, 40);
        row("enlarge 2.0, offset") << noisy << QSize(29, 21) << 2.0 << QPointF(7, 11) << QSize(45, 30);
        row("enlarge 3.7 at the far edge") << noisy << QSize(17, 13) << 3.7 << QPointF(20.5, 9.25) << QSize(42, 38);
        row("one column tall") << noisy << QSize(1, 40) << 0.7 << QPointF(0, 0) << QSize(1, 28);
        row("one row wide") << noisy << QSize(40, 1) << 1.3 << QPointF(0, 0) << QSize(52, 1);
        row("wide output row") << noisy << QSize(120, 9) << 0.8 << QPointF(0, 0) << QSize(96, 7);
    }
}

// Lanczos within one step of the exact result in every channel, nearest exactly equal.
void TestPosterResample::matchesReference()
{
    QFETCH(bool, noisy);
    QFETCH(QSize, sourceSize);
    QFETCH(double, scale);
    QFETCH(QPointF, origin);
    QFETCH(QSize, outputSize);

    const QImage source = sourcePicture(noisy, sourceSize);
    const TPlacement placement{scale, origin};

    const QImage expected = referenceLanczos(source, outputSize, scale, origin);
    // The same picture read from 4-byte and from 3-byte pixels.
    for (const QImage &input : {source, source.convertToFormat(QImage::Format_BGR888)}) {
        QImage lanczos(outputSize, QImage::Format_RGB32);
        lanczos.fill(Qt::magenta);
        resample(TPixels::of(input), lanczos, placement, TFilter::Lanczos);
        QVERIFY2(fixtures::maxDifference(lanczos, expected) <= 1,
                 qPrintable(QStringLiteral("off by %1 from %2-byte pixels")
                                .arg(fixtures::maxDifference(lanczos, expected))
                                .arg(input.depth() / 8)));

        QImage nearest(outputSize, QImage::Format_RGB32);
        nearest.fill(Qt::magenta);
        resample(TPixels::of(input), nearest, placement, TFilter::Nearest);
        QCOMPARE(nearest, referenceNearest(source, outputSize, scale, origin));

        // Every pixel written, and written as an opaque RGB32 pixel.
        for (const QImage *image : {&lanczos, &nearest})
            for (int y = 0; y < outputSize.height(); ++y)
                for (int x = 0; x < outputSize.width(); ++x)
                    QCOMPARE(qAlpha(image->pixel(x, y)), 255);
    }
}

// At 1:1 on whole pixels the kernel's zeros fall on the neighbours: the picture comes out as it
// went in, not softened.
void TestPosterResample::lanczosAtScaleOneIsExact()
{
    const QImage source = sourcePicture(true, QSize(50, 40));
    QImage out(QSize(30, 20), QImage::Format_RGB32);
    resample(TPixels::of(source), out, TPlacement{1.0, QPointF(10, 12)}, TFilter::Lanczos);
    QCOMPARE(out, source.copy(10, 12, 30, 20));
}

void TestPosterResample::boxFilter_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bytesPerPixel");
    for (const int bytes : {4, 3}) {
        auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s, %d-byte pixels", name, bytes); };
        row("even") << QSize(40, 24) << bytes;
        row("odd width") << QSize(41, 24) << bytes;
        row("odd height") << QSize(40, 23) << bytes;
        row("odd both") << QSize(37, 19) << bytes;
        row("one pixel wide") << QSize(1, 9) << bytes;
        row("one pixel") << QSize(1, 1) << bytes;
    }
}

// Each level pixel is the rounded mean of the 2 x 2 pixels above it (the last column or row
// repeated at an odd edge), however the rows are split into bands.
void TestPosterResample::boxFilter()
{
    QFETCH(QSize, size);
    QFETCH(int, bytesPerPixel);
    const QImage source = sourcePicture(true, size);
    TPosterPlane full = planeOf(source, bytesPerPixel);
    QVERIFY(!full.isNull());
    TPosterPlane half = TPosterPlane::allocate((size.width() + 1) / 2, (size.height() + 1) / 2);
    QVERIFY(!half.isNull());
    // In two bands, as separate threads would.
    const int split = half.height() / 2;
    downsampleRows(full, half, split, half.height());
    downsampleRows(full, half, 0, split);

    const QImage result = half.image();
    for (int y = 0; y < half.height(); ++y)
        for (int x = 0; x < half.width(); ++x) {
            const int x0 = 2 * x, x1 = std::min(2 * x + 1, size.width() - 1);
            const int y0 = 2 * y, y1 = std::min(2 * y + 1, size.height() - 1);
            const QRgb p[4] = {source.pixel(x0, y0), source.pixel(x1, y0), source.pixel(x0, y1), source.pixel(x1, y1)};
            auto mean = [&](int (*channel)(QRgb)) {
                return (channel(p[0]) + channel(p[1]) + channel(p[2]) + channel(p[3]) + 2) / 4;
            };
            QCOMPARE(result.pixel(x, y), qRgb(mean(qRed), mean(qGreen), mean(qBlue)));
        }
}

void TestPosterResample::levelsAreHalvesOfHalves_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bytesPerPixel");
    QTest::newRow("several bands, odd size, 3-byte pixels") << QSize(203, 301) << 3;
    QTest::newRow("several bands, odd size, 4-byte pixels") << QSize(203, 301) << 4;
    QTest::newRow("height 65: a last band of one row") << QSize(37, 65) << 3;
    QTest::newRow("tiny") << QSize(3, 2) << 3;
}

// The quarter and eighth levels, built band by band on several threads without a half level
// in memory, are exactly the box filter applied again and again.
void TestPosterResample::levelsAreHalvesOfHalves()
{
    QFETCH(QSize, size);
    QFETCH(int, bytesPerPixel);
    const QImage source = sourcePicture(true, size);
    std::unique_ptr<TPoster> poster = TPoster::create(planeOf(source, bytesPerPixel));
    QVERIFY(poster);
    poster->buildLevels();

    TPosterPlane above = planeOf(source, bytesPerPixel);
    int shift = 0;
    for (int level = 1; level < poster->levelCount(); ++level) {
        while (shift < TPoster::levelShift(level)) {
            TPosterPlane half = TPosterPlane::allocate((above.width() + 1) / 2, (above.height() + 1) / 2);
            downsampleRows(above, half, 0, half.height());
            above = std::move(half);
            ++shift;
        }
        QCOMPARE(poster->level(level).size(), above.size());
        QCOMPARE(poster->level(level).image(), above.image());
    }
}

void TestPosterResample::levelForScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("level");
    QTest::newRow("enlarged") << 2.0 << 0;
    QTest::newRow("full size") << 1.0 << 0;
    QTest::newRow("half") << 0.5 << 0;
    QTest::newRow("0.3") << 0.3 << 0;
    QTest::newRow("just over a quarter") << 0.26 << 0;
    QTest::newRow("quarter as a float, a hair above") << double(0.25000003f) << 1;
    QTest::newRow("quarter as a float, a hair below") << double(0.24999999f) << 1;
    QTest::newRow("0.2") << 0.2 << 1;
    QTest::newRow("0.13") << 0.13 << 1;
    QTest::newRow("eighth") << 0.125 << 2;
    QTest::newRow("lowest zoom, a little below 0.1") << double(0.099999927f) << 2;
    QTest::newRow("below the smallest level") << 0.03 << 2;
}

// The level drawn from is never smaller than the drawing itself (which would blur it); between
// a quarter and full size the full picture is read.
void TestPosterResample::levelForScale()
{
    QFETCH(double, scale);
    QFETCH(int, level);
    std::unique_ptr<TPoster> poster = TPoster::create(TPosterPlane::allocate(160, 120, 3));
    QVERIFY(poster);
    QCOMPARE(poster->levelCount(), 3);
    QCOMPARE(levelForScale(*poster, scale), level);
}

QTEST_MAIN(TestPosterResample)
#include "test_poster_resample.moc"

// Poster generator: the restart-marker JPEG writer, the band renderer and band seams.
#include "tools/postergen/bandrenderer.h"
#include "tools/postergen/drawcontrols.h"
#include "tools/postergen/jpegstripwriter.h"
#include "tools/postergen/posterpainter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

#include <turbojpeg.h>

#include <vector>

namespace {

// A picture with detail in both directions so every MCU carries real data.
QImage testPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // Red ramps from 0 to 255 across the width and green does the same down the height, while blue
    // flips between 100 and 140 in 4 by 4 squares. The std::max(1, ...) divisors keep a one-pixel
    // picture from dividing by zero.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(
                x, y,
                qRgb((x * 255) / std::max(1, w - 1), (y * 255) / std::max(1, h - 1), ((x / 4 + y / 4) % 2) * 40 + 100));
    return img;
}

// Result of decode(). The defaults mark failure: an unreadable header leaves subsampling at -1,
// and an empty rgb means no pixels were recovered.
struct TDecoded
{
    int width = 0;
    int height = 0;
    int subsampling = -1;
    std::vector<unsigned char> rgb;
};

TDecoded decode(const QByteArray &jpeg)
{
    TDecoded d;
    tjhandle tj = tjInitDecompress();
    int sub = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(tj, reinterpret_cast<const unsigned char *>(jpeg.constData()), jpeg.size(), &d.width,
                            &d.height, &sub, &colourspace) == 0) {
        d.subsampling = sub;
        // Three tightly packed bytes per pixel. The size_t cast makes the whole product size_t
        // arithmetic, and the pitch of 0 passed below tells the decompressor that rows have no
        // padding.
        d.rgb.resize(size_t(d.width) * d.height * 3);
        if (tjDecompress2(tj, reinterpret_cast<const unsigned char *>(jpeg.constData()), jpeg.size(), d.rgb.data(),
                          d.width, 0, d.height, TJPF_RGB, 0) != 0)
            d.rgb.clear();
    }
    tjDestroy(tj);
    return d;
}

// Restart markers in entropy-coded data, in file order (0..7 for RST0..RST7).
QList<int> restartMarkers(const QByteArray &jpeg)
{
    QList<int> found;
    // Entropy-coded data writes a literal FF byte as FF 00, so FF followed by D0 to D7 there is a
    // real marker. The bound i + 1 < size lets the loop look one byte ahead, and an empty array is
    // never entered.
    for (qsizetype i = 0; i + 1 < jpeg.size(); ++i) {
        const auto b = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && b >= 0xD0 && b <= 0xD7)
            found << (b - 0xD0);
    }
    return found;
}

// The interval from the DRI segment, or -1 when there is none.
int restartInterval(const QByteArray &jpeg)
{
    // The pattern is the DRI marker FFDD plus its fixed segment length 0004. The interval follows
    // as two big-endian bytes, so 00 07 at offsets 4 and 5 gives 7.
    const qsizetype at = jpeg.indexOf(QByteArray::fromHex("FFDD0004"));
    if (at < 0 || at + 6 > jpeg.size())
        return -1;
    return (static_cast<unsigned char>(jpeg[at + 4]) << 8) | static_cast<unsigned char>(jpeg[at + 5]);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that can't be opened reads as empty, so the callers' content checks fail instead of
    // needing a separate error path.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeInStrips(TJpegStripWriter &writer, const QImage &img, int strip)
{
    // The last strip is cut to the rows that remain, because img.copy() would otherwise pad it
    // with rows beyond the picture. With height 37 and strip 5 this sends seven strips of 5 rows
    // and one of 2.
    for (int y = 0; y < img.height(); y += strip)
        if (!writer.writeRows(img.copy(0, y, img.width(), std::min(strip, img.height() - y))))
            return false;
    return true;
}

// Vertical span (panel coordinates) of what c actually paints, found by painting it alone
// at quarter size into a transparent picture that leaves plenty of room around its extent.
QPair<double, double> paintedSpan(const TControl &c)
{
    constexpr double kScale = 1.0;
    const QRectF probe = controlExtent(c).adjusted(-500, -500, 500, 500);
    QImage img(qCeil(probe.width() * kScale), qCeil(probe.height() * kScale), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels of img are read below.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(kScale, kScale);
        // Moves the top-left corner of the probe to pixel (0, 0), so paint that strays above the
        // extent lands on a positive row and is still seen.
        p.translate(-probe.topLeft());
        Draw::control(p, c);
    }
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        // One pixel is enough to count a row, hence the break. Alpha of 8 or less is ignored as a
        // faint antialiasing fringe. The bottom is exclusive: paint on rows 10 to 12 gives top 10
        // and bottom 13.
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(row[x]) > 8) {
                if (top < 0)
                    top = y;
                bottom = y + 1;
                break;
            }
    }
    if (top < 0)
        return {0, 0};
    return {probe.top() + top / kScale, probe.top() + bottom / kScale};
}

// One row for each poster, by its index in allPosters().
void addPosterRows()
{
    // clang-format off
    QTest::addColumn<int>("index");
    // The indexes are used directly in allPosters().at(). A new poster needs a row here and a new
    // count in controlsStayInsideTheirExtent(), which compares the list size with 3.
    QTest::newRow("overhead") << 0;
    QTest::newRow("instrument") << 1;
    QTest::newRow("center console") << 2;
    // clang-format on
}

} // namespace

// Qt Test runs the private slots in declaration order. A slot ending in _data is not a test
// itself: it fills the table for its namesake, which then runs once per row and reads the values
// with QFETCH.
class TPosterGenTest : public QObject
{
    Q_OBJECT

private slots:
    void writerRoundTrip_data();
    void writerRoundTrip();
    void writerRefusesBadInput();
    void writerKeepsOldFileOnFailure();
    void bandsArriveInOrder_data();
    void bandsArriveInOrder();
    void bandRunStopsWhenSinkRefuses();
    void controlsStayInsideTheirExtent_data();
    void controlsStayInsideTheirExtent();
    void postersDoNotDependOnThePaintingThreads_data();
    void postersDoNotDependOnThePaintingThreads();
};

void TPosterGenTest::writerRoundTrip_data()
{
    // clang-format off
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("strip");
    QTest::newRow("whole MCUs, strips of one MCU row") << 64 << 48 << 16;
    QTest::newRow("ragged edges, odd strips") << 100 << 37 << 5;
    // 200 rows make 13 MCU rows and so 12 markers, enough for the numbering to wrap: 0 to 7, then
    // 0 to 3.
    QTest::newRow("more than eight MCU rows") << 40 << 200 << 64;
    // A single MCU row has nothing to separate, so this case expects no restart markers at all.
    QTest::newRow("single pixel") << 1 << 1 << 1;
    QTest::newRow("one strip for all rows") << 250 << 90 << 90;
    // clang-format on
}

void TPosterGenTest::writerRoundTrip()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, strip);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("strip test.jpg"));
    const QImage img = testPicture(width, height);

    TJpegStripWriter writer;
    QVERIFY2(writer.open(path, width, height, 90), qPrintable(writer.errorString()));
    QVERIFY2(writeInStrips(writer, img, strip), qPrintable(writer.errorString()));
    // The file is read only after finish(), since that call is what puts the finished picture at
    // the path.
    QVERIFY2(writer.finish(), qPrintable(writer.errorString()));

    const QByteArray jpeg = readAll(path);
    QVERIFY(jpeg.startsWith(QByteArray::fromHex("FFD8")));
    QVERIFY(jpeg.contains(QByteArray::fromHex("FFC0"))); // baseline frame
    // FFC2 would start a progressive frame, which is not coded as one top-to-bottom pass.
    QVERIFY(!jpeg.contains(QByteArray::fromHex("FFC2")));
    const TDecoded d = decode(jpeg);
    QCOMPARE(d.width, width);
    QCOMPARE(d.height, height);
    QCOMPARE(d.subsampling, int(TJSAMP_420));
    // Also guards the pixel comparison below, which indexes into rgb.
    QVERIFY(!d.rgb.empty());

    // One restart interval per MCU row (16 pixel rows at 4:2:0), markers cycling 0..7.
    const int mcuColumns = (width + 15) / 16;
    // Both counts round up, as a partly covered MCU is still coded whole: 100 by 37 pixels gives 7
    // columns and 3 rows.
    const int mcuRows = (height + 15) / 16;
    QCOMPARE(restartInterval(jpeg), mcuColumns);
    const QList<int> markers = restartMarkers(jpeg);
    // Markers stand between intervals, so there is none after the last MCU row.
    QCOMPARE(markers.size(), mcuRows - 1);
    for (int i = 0; i < markers.size(); ++i)
        QCOMPARE(markers[i], i % 8);

    // Quality 90 keeps the picture close to the source.
    double error = 0;
    // Sums the absolute differences over all pixels and channels. The check below divides by width
    // * height * 3, so the limit of 8 is a mean error per channel on the 0 to 255 scale.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb s = img.pixel(x, y);
            const unsigned char *p = &d.rgb[(size_t(y) * width + x) * 3];
            error += std::abs(p[0] - qRed(s)) + std::abs(p[1] - qGreen(s)) + std::abs(p[2] - qBlue(s));
        }
    QVERIFY2(error / (double(width) * height * 3) < 8.0,
             qPrintable(QString::number(error / (double(width) * height * 3))));
}

void TPosterGenTest::writerRefusesBadInput()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.jpg"));
    TJpegStripWriter writer;

    QVERIFY(!writer.open(path, 0, 10));
    QVERIFY(!writer.errorString().isEmpty());
    QVERIFY(!writer.open(dir.filePath(QStringLiteral("missing/folder/x.jpg")), 16, 16));
    QVERIFY(!writer.errorString().isEmpty());

    // The same writer is opened again after each refusal, so these steps also check that a failed
    // call doesn't block a later open().
    QVERIFY(writer.open(path, 32, 32));
    QVERIFY(!writer.writeRows(testPicture(31, 8))); // wrong width
    QVERIFY(writer.errorString().contains(QStringLiteral("wide")));

    QVERIFY(writer.open(path, 32, 32));
    QVERIFY(writer.writeRows(testPicture(32, 24)));
    // 24 rows are already in, so 16 more would make 40 in a picture of 32.
    QVERIFY(!writer.writeRows(testPicture(32, 16))); // past the last row

    QVERIFY(writer.open(path, 32, 32));
    QVERIFY(writer.writeRows(testPicture(32, 16)));
    QVERIFY(!writer.finish()); // rows missing
    // A failed finish() must leave nothing at the path, and neither may the abandoned attempts
    // before it.
    QVERIFY(!QFile::exists(path));
    QVERIFY(!writer.writeRows(testPicture(32, 16))); // nothing open any more
}

void TPosterGenTest::writerKeepsOldFileOnFailure()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Panel.jpg"));
    {
        // The scope closes the file, which flushes the old content to disk before the writer opens
        // the same path.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous poster");
    }
    {
        TJpegStripWriter writer;
        QVERIFY(writer.open(path, 16, 16));
        QVERIFY(writer.writeRows(testPicture(16, 8)));
        // Destroyed half-way: the old file must survive untouched.
    }
    QCOMPARE(readAll(path), QByteArray("previous poster"));
    // Exactly one file means the abandoned writer left no partial or temporary file beside the old
    // poster.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    TJpegStripWriter writer;
    QVERIFY(writer.open(path, 16, 16));
    QVERIFY(writer.writeRows(testPicture(16, 16)));
    QVERIFY(writer.finish());
    QVERIFY(readAll(path).startsWith(QByteArray::fromHex("FFD8")));
}

void TPosterGenTest::bandsArriveInOrder_data()
{
    // clang-format off
    QTest::addColumn<int>("bandHeight");
    QTest::addColumn<int>("threads");
    QTest::newRow("one-row bands, many threads") << 1 << 4;
    // 101 rows in bands of 7 give 14 full bands and a last one of 3 rows.
    QTest::newRow("ragged last band") << 7 << 3;
    QTest::newRow("band taller than picture") << 500 << 2;
    QTest::newRow("single thread") << 16 << 1;
    // clang-format on
}

void TPosterGenTest::bandsArriveInOrder()
{
    QFETCH(int, bandHeight);
    QFETCH(int, threads);
    const QSize size(37, 101);
    QImage assembled(size, QImage::Format_RGB32);
    // Black can't pass for painted rows: the expected green runs from 255 down to 55, so a row
    // that never arrives fails the comparison at the end.
    assembled.fill(Qt::black);
    int expectedTop = 0;
    bool ordered = true;
    TBandRenderer renderer(size, bandHeight, threads);
    const bool done = renderer.run(
        [](QPainter &p, const QRect &band) {
            // Paint in picture coordinates; rows outside the band must simply not show.
            for (int y = 0; y < 101; ++y)
                p.fillRect(QRect(0, y, 37, 1), QColor(y * 2, 255 - y * 2, band.top() % 256));
        },
        [&](const QImage &band, int top) {
            // Each band must start exactly where the previous one ended, so a gap, an overlap or a
            // swapped pair clears the flag for good.
            ordered = ordered && top == expectedTop && band.width() == size.width();
            expectedTop += band.height();
            QPainter into(&assembled);
            into.drawImage(0, top, band);
            return true;
        });
    QVERIFY(done);
    QVERIFY(ordered);
    QCOMPARE(expectedTop, size.height());
    // Each row's colour encodes its own number, so a band painted with the wrong offset shows up.
    // Row 50 must have red 100 and green 155.
    for (int y = 0; y < size.height(); ++y) {
        const QRgb px = assembled.pixel(5, y);
        QCOMPARE(qRed(px), y * 2);
        QCOMPARE(qGreen(px), 255 - y * 2);
    }
}

void TPosterGenTest::bandRunStopsWhenSinkRefuses()
{
    // 400 rows in bands of 10 make 40 bands. The sink accepts three and refuses the fourth, so a
    // count above 4 would mean that delivery went on after the refusal.
    TBandRenderer renderer(QSize(20, 400), 10, 3);
    int delivered = 0;
    const bool done =
        renderer.run([](QPainter &, const QRect &) {}, [&](const QImage &, int) { return ++delivered < 4; });
    QVERIFY(!done);
    QCOMPARE(delivered, 4);
}

void TPosterGenTest::controlsStayInsideTheirExtent_data()
{
    addPosterRows();
}

// A band skips every control whose extent misses it, so a control that paints outside its
// extent would be cut off at band edges.
void TPosterGenTest::controlsStayInsideTheirExtent()
{
    QFETCH(int, index);
    const QList<TPosterScene> posters = allPosters();
    QCOMPARE(posters.size(), 3);
    // Escapes are collected rather than failing at the first, so one run names every offending
    // control of the poster.
    QStringList escapes;
    int checked = 0;
    for (const TPanel &panel : posters.at(index).panels) {
        for (const TControl &c : panel.controls) {
            const QRectF extent = controlExtent(c);
            const auto [top, bottom] = paintedSpan(c);
            ++checked;
            // Allows 8 units of overshoot at either end. Only the vertical span matters, because
            // bands divide the picture by rows.
            if (top < extent.top() - 8 || bottom > extent.bottom() + 8)
                escapes << QStringLiteral("%1/%2 (kind %3) paints %4..%5, extent %6..%7")
                               .arg(panel.title, c.label.isEmpty() ? c.legends.join(' ') : c.label)
                               .arg(int(c.kind))
                               .arg(top, 0, 'f', 0)
                               .arg(bottom, 0, 'f', 0)
                               .arg(extent.top(), 0, 'f', 0)
                               .arg(extent.bottom(), 0, 'f', 0);
        }
    }
    // Keeps the test from passing on a poster with few or no controls to check.
    QVERIFY(checked > 50);
    QVERIFY2(escapes.isEmpty(), qPrintable(escapes.join('\n')));
}

void TPosterGenTest::postersDoNotDependOnThePaintingThreads_data()
{
    addPosterRows();
}

// The same poster comes out pixel for pixel the same however many threads paint its bands and
// whichever band each thread happens to take.
void TPosterGenTest::postersDoNotDependOnThePaintingThreads()
{
    QFETCH(int, index);
    const TPosterPainter painter(allPosters().at(index));
    // A stretch of rows across the middle at full size, as the posters are made: the text is
    // drawn from each thread's glyphs.
    constexpr int kTop = 3840;
    // Covers poster rows 3840 to 6399, which bands of 64 rows split into 40 pieces for the threads
    // to share.
    const QSize size(painter.poster().size.width(), 2560);
    auto paintWith = [&](int threads) {
        QImage picture(size, QImage::Format_RGB32);
        TBandRenderer(size, 64, threads)
            .run(
                [&](QPainter &p, const QRect &band) {
                    // The two shifts go opposite ways. The painter moves up so that poster row
                    // 3840 falls on picture row 0, while the band moves down to name the poster
                    // rows it shows: a band at top 64 asks for rows from 3904.
                    p.translate(0, -kTop);
                    painter.paintScaled(p, band.translated(0, kTop), 1.0);
                },
                [&](const QImage &band, int top) {
                    // The temporary painter ends with this statement, so picture has no active
                    // painter when the next band arrives or when it is returned.
                    QPainter(&picture).drawImage(0, top, band);
                    return true;
                });
        return picture;
    };
    // The single-threaded run is the reference. The comparison is exact, with no tolerance for
    // rounding or antialiasing differences.
    const QImage alone = paintWith(1);
    QVERIFY(paintWith(4) == alone);
}

// Supplies main() with the Qt application object that painting text needs. The moc include below
// is required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TPosterGenTest)
#include "tst_postergen.moc"

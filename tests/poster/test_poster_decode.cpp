// Opening poster files: every kind of bad file gets a clear message, unusual colour models are
// shown right, and decoding between restart markers on several threads gives the very same
// picture as decoding in one piece.
#include "poster/jpeglayout.h"
#include "poster/posterloader.h"
#include "poster/posterpreparation.h"
#include "poster/resampler.h"
#include "tests/poster/posterfixtures.h"
#include "tools/jpegwriter/jpegwriter.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace poster;

namespace {

QByteArray jpegOf(const QImage &image, TJpegWriteOptions options = {})
{
    return encodeJpeg(image, options);
}

// Sets the picture size in a JPEG's frame header.
QByteArray withFrameSize(QByteArray jpeg, int width, int height)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const uchar marker = uchar(jpeg[i + 1]);
        if (uchar(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA)) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width);
            return jpeg;
        }
    }
    return {};
}

// Where each header segment with `marker` begins (at its 0xFF), up to the first scan's data.
QList<qsizetype> segmentsOf(const QByteArray &jpeg, uchar marker)
{
    QList<qsizetype> found;
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF) {
        const uchar code = uchar(jpeg[i + 1]);
        if (code == marker)
            found << i;
        if (code == 0xDA)
            break;
        i += 2 + ((uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]));
    }
    return found;
}

// The JPEG without its header segments of one kind (its quantisation tables, its restart
// interval ...).
QByteArray withoutSegments(QByteArray jpeg, uchar marker)
{
    const QList<qsizetype> found = segmentsOf(jpeg, marker);
    for (qsizetype k = found.size() - 1; k >= 0; --k)
        jpeg.remove(found[k], 2 + ((uchar(jpeg[found[k] + 2]) << 8) | uchar(jpeg[found[k] + 3])));
    return jpeg;
}

// The JPEG with the restart interval it states set to `mcus` (its markers stay where they are).
QByteArray withStatedInterval(QByteArray jpeg, int mcus)
{
    const QList<qsizetype> found = segmentsOf(jpeg, 0xDD);
    if (found.isEmpty())
        return {};
    jpeg[found.front() + 4] = char(mcus >> 8);
    jpeg[found.front() + 5] = char(mcus);
    return jpeg;
}

// A level as Format_RGB32, whatever its pixel layout.
QImage levelImage(const TPoster &poster, int level)
{
    return poster.image(level);
}

// Inks for a colour, stored the Adobe way (inverted: 255 = no ink) or as plain amounts.
QByteArray cmykPixels(const QImage &rgb, bool inverted)
{
    QByteArray pixels(rgb.width() * rgb.height() * 4, Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(pixels.data());
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x, out += 4) {
            const QRgb p = rgb.pixel(x, y);
            const int k = std::max({qRed(p), qGreen(p), qBlue(p)}); // 255 - black ink
            auto ink = [k](int v) { return k == 0 ? 0 : (v * 255 + k / 2) / k; };
            const int stored[4] = {ink(qRed(p)), ink(qGreen(p)), ink(qBlue(p)), k};
            for (int c = 0; c < 4; ++c)
                out[c] = uchar(inverted ? stored[c] : 255 - stored[c]);
        }
    return pixels;
}

} // namespace

class TestPosterDecode : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase();
    void badFiles_data();
    void badFiles();
    void pictureTooLargeForMemory();
    void damagedPictureData();
    void dataEndingEarly_data();
    void dataEndingEarly();
    void damageThatStillDecodes_data();
    void damageThatStillDecodes();
    void editedRestartIntervalIsShownWhole_data();
    void editedRestartIntervalIsShownWhole();
    void notRegularFiles_data();
    void notRegularFiles();
    void memoryOfThePreviousPosterIsReused();
    void openingOnTheWorkersKeepsTheMemory();
    void colourModels_data();
    void colourModels();
    void stripsMatchWholeDecode_data();
    void stripsMatchWholeDecode();
    void smoothAndPlainUpsamplingAgree();
    void planesDrawAsColoursDo_data();
    void planesDrawAsColoursDo();
    void levelsAreBuilt();
};

void TestPosterDecode::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestPosterDecode::badFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: no file at all
    QTest::addColumn<QString>("reason");

    const QImage picture = fixtures::testPicture(320, 200);
    TJpegWriteOptions restarts;
    restarts.restartRows = 1;
    const QByteArray jpeg = jpegOf(picture, restarts);
    QVERIFY(!jpeg.isEmpty());

    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));
    }
    const QString cutShort = QStringLiteral("the file is cut short: it ends before the end of the picture");
    const QString dataEndsEarly =
        QStringLiteral("the file is damaged: its picture data ends before the end of the picture");
    QByteArray lossless = jpeg;
    lossless[segmentsOf(jpeg, 0xC0).value(0) + 1] = char(0xC3);
    QByteArray impossibleLength = jpeg;
    impossibleLength[segmentsOf(jpeg, 0xDB).value(0) + 3] = 1;
    QTest::newRow("missing file") << "missing.jpg" << QByteArray() << "the file does not exist";
    QTest::newRow("zero-byte file") << "empty.jpg" << QByteArray("") << "the file is empty";
    QTest::newRow("cut off in the picture data") << "half.jpg" << jpeg.left(jpeg.size() * 6 / 10) << cutShort;
    QTest::newRow("cut off in the header") << "header.jpg" << jpeg.left(120) << cutShort;
    // The end marker is there: the file is whole, its picture data is not.
    QTest::newRow("picture data ending early, then the end marker")
        << "shortdata.jpg" << jpeg.left(jpeg.size() * 6 / 10) + QByteArray("\xFF\xD9", 2) << dataEndsEarly;
    QTest::newRow("a marker where a segment should begin")
        << "marker.jpg" << QByteArray("\xFF\xD8\xFF\x00", 4) + jpeg.mid(2)
        << "the file is damaged: the JPEG markers are out of order";
    QTest::newRow("a second start marker") << "twostarts.jpg" << QByteArray("\xFF\xD8", 2) + jpeg
                                           << "the file is damaged: the JPEG markers are out of order";
    QTest::newRow("a header segment of impossible length")
        << "length.jpg" << impossibleLength << "the file is damaged: a JPEG header segment has an impossible length";
    QTest::newRow("no quantisation tables")
        << "noquant.jpg" << withoutSegments(jpeg, 0xDB)
        << "its picture data cannot be decoded (Quantization table 0x00 was not defined)";
    QTest::newRow("a lossless JPEG") << "lossless.jpg" << lossless
                                     << "its JPEG header cannot be read (Unsupported JPEG process: SOF type 0xc3)";
    QTest::newRow("random bytes") << "noise.jpg" << fixtures::noise(20000, 5) << "the file is not a JPEG picture";
    QTest::newRow("random bytes after a JPEG start")
        << "noisystart.jpg" << QByteArray("\xFF\xD8\xFF\xE0", 4) + fixtures::noise(20000, 6) << "";
    QTest::newRow("PNG named .jpg") << "picture.jpg" << png << "the file holds a PNG picture, not a JPEG picture";
    QTest::newRow("JPEG start only") << "start.jpg" << QByteArray("\xFF\xD8", 2) << cutShort;
    QTest::newRow("no picture data") << "nodata.jpg" << QByteArray("\xFF\xD8\xFF\xD9", 4)
                                     << "the file is damaged: the file holds no picture data";
    QTest::newRow("frame of zero size") << "zero.jpg" << withFrameSize(jpeg, 0, 0) << "";
    // 25 million blocks need at least 6 MB of Huffman-coded data; the file has a few thousand bytes.
    QTest::newRow("a small file claiming 32768 x 32768")
        << "claims.jpg" << withFrameSize(jpeg, 32768, 32768)
        << "the file is too small for the picture it describes: 32768 x 32768 pixels need at least 6.0 MB "
           "of picture data, and the whole file is " +
               QString::number(qRound(jpeg.size() / 1024.0)) + " KB";
    // Arithmetic coding can make a block cost next to nothing, so no size is too small for
    // it: the data running out while the picture is decoded is what tells.
    TJpegWriteOptions arithmetic;
    arithmetic.arithmetic = true;
    QTest::newRow("a small arithmetic-coded file claiming 32768 x 32768")
        << "claimsarith.jpg" << withFrameSize(jpegOf(fixtures::testPicture(640, 480, 3), arithmetic), 32768, 32768)
        << dataEndsEarly;
}

// A failure comes back as a message, never as a crash or a half-made poster.
void TestPosterDecode::badFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    if (!bytes.isNull())
        QVERIFY(fixtures::writeFile(path(name), bytes));
    const TPosterLoad load = loadPoster(path(name));
    QVERIFY(!load.ok());
    QVERIFY(!load.error.isEmpty());
    if (!reason.isEmpty())
        QCOMPARE(load.error, reason);
}

// A header that claims more pixels than the machine can hold is refused before anything is
// allocated, with the size in the message.
void TestPosterDecode::pictureTooLargeForMemory()
{
    const QByteArray small = jpegOf(fixtures::testPicture(64, 48));
    const QByteArray huge = withFrameSize(small, 65000, 65000);
    QVERIFY(fixtures::writeFile(path("huge.jpg"), huge));
    if (posterBytesFor(65000, 65000) <= posterMemoryLimit())
        QSKIP("this machine could hold a 65000 x 65000 poster");
    const TPosterLoad load = loadPoster(path("huge.jpg"));
    QVERIFY(!load.ok());
    QVERIFY2(load.error.startsWith("the picture is 65000 x 65000 pixels and would need "), qPrintable(load.error));
    QVERIFY(load.error.contains("more than this computer can spare"));

    // The same rule with a small limit, on any machine.
    TDecodeOptions tight;
    tight.memoryLimit = 10000;
    const TPosterLoad refused = decodePoster(reinterpret_cast<const uchar *>(small.constData()), small.size(), tight);
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error.startsWith("the picture is 64 x 48 pixels and would need "), qPrintable(refused.error));
}

// Bytes spoilt inside the picture data: the file is shown as far as it can be decoded or
// refused with a message; either way nothing breaks, in strips or whole.
void TestPosterDecode::damagedPictureData()
{
    const QImage picture = fixtures::testPicture(480, 320, 8);
    for (const int restartRows : {0, 1}) {
        TJpegWriteOptions write;
        write.restartRows = restartRows;
        const QByteArray jpeg = jpegOf(picture, write);
        const TJpegLayout layout = parseJpegLayout(reinterpret_cast<const uchar *>(jpeg.constData()), jpeg.size());
        QCOMPARE(layout.status, TJpegLayout::TStatus::Ok);
        QRandomGenerator random(restartRows + 11);
        for (int attempt = 0; attempt < 40; ++attempt) {
            QByteArray spoilt = jpeg;
            for (int i = 0; i < 1 + attempt % 5; ++i)
                spoilt[int(random.bounded(layout.scanBegin, layout.scanEnd))] = char(random.bounded(256));
            const TPosterLoad load = decodePoster(reinterpret_cast<const uchar *>(spoilt.constData()), spoilt.size());
            QVERIFY(load.ok() != !load.error.isEmpty());
            if (load.ok()) {
                QCOMPARE(load.poster->width(), picture.width());
                QCOMPARE(load.poster->height(), picture.height());
            }
        }
    }
}

void TestPosterDecode::dataEndingEarly_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<bool>("strips");

    const QImage picture = fixtures::testPicture(480, 320, 12);
    TJpegWriteOptions plain;
    TJpegWriteOptions progressive;
    progressive.progressive = true;
    TJpegWriteOptions restarts;
    restarts.restartRows = 1;
    // The picture data stops half way and the end-of-image marker follows at once.
    auto endedAtHalf = [&](const TJpegWriteOptions &options) {
        const QByteArray jpeg = jpegOf(picture, options);
        const TJpegLayout layout = parseJpegLayout(reinterpret_cast<const uchar *>(jpeg.constData()), jpeg.size());
        return jpeg.left((layout.scanBegin + layout.scanEnd) / 2) + QByteArray("\xFF\xD9", 2);
    };
    for (const bool strips : {true, false}) {
        const char *path = strips ? "strips allowed" : "whole";
        QTest::addRow("sequential, %s", path) << endedAtHalf(plain) << strips;
        QTest::addRow("progressive, %s", path) << endedAtHalf(progressive) << strips;
        QTest::addRow("restart markers, %s", path) << endedAtHalf(restarts) << strips;
    }
}

// Picture data that runs out before the picture is complete is refused on every way of
// decoding, though the file has its end marker: the decoder would fill the rest with grey.
void TestPosterDecode::dataEndingEarly()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(bool, strips);
    TDecodeOptions options;
    options.allowStrips = strips;
    options.stripRows = 16;
    const TPosterLoad load = decodePoster(reinterpret_cast<const uchar *>(jpeg.constData()), jpeg.size(), options);
    QVERIFY(!load.ok());
    QCOMPARE(load.error, QStringLiteral("the file is damaged: its picture data ends before the end of the picture"));
}

namespace {

enum TDamage {
    kIntact,
    kNoEndMarker,
    kCorruptInterval,
    kHalfAnInterval,
    kTruncated,
};

enum TPath {
    kWhole,
    kStrips,
    kProgressive,
    kArithmetic,
};

// A picture whose lower third is one flat colour, as posters with a plain margin have: the
// arithmetic coder spends next to nothing on it.
QImage marginPicture()
{
    QImage picture = fixtures::testPicture(480, 320, 21);
    QPainter p(&picture);
    p.fillRect(0, 220, 480, 100, QColor(0xF4, 0xF4, 0xF0));
    return picture;
}

QByteArray damaged(const QByteArray &jpeg, TDamage damage)
{
    const TJpegLayout layout = parseJpegLayout(reinterpret_cast<const uchar *>(jpeg.constData()), jpeg.size());
    const auto &starts = layout.intervalStarts;
    const std::size_t middle = starts.size() / 2;
    QByteArray out = jpeg;
    switch (damage) {
    case kIntact:
        break;
    case kNoEndMarker:
        out.chop(2);
        break;
    case kCorruptInterval: {
        // A few bytes inside one interval of the first scan; nothing that reads as a marker.
        const qsizetype begin = starts[middle];
        const qsizetype end = starts[middle + 1] - 2;
        QRandomGenerator random(7);
        for (int i = 0; i < 4; ++i) {
            const qsizetype at = begin + 1 + random.bounded(end - begin - 2);
            if (uchar(out[at - 1]) != 0xFF && uchar(out[at]) != 0xFF)
                out[at] = char(random.bounded(0xFF));
        }
        break;
    }
    case kHalfAnInterval: {
        // One interval loses the second half of its data; the markers stay.
        const qsizetype begin = starts[middle];
        const qsizetype marker = starts[middle + 1] - 2;
        out.remove(begin + (marker - begin) / 2, (marker - begin) - (marker - begin) / 2);
        break;
    }
    case kTruncated:
        // The file stops in its last interval of picture data, with no end marker. (Arithmetic
        // coding cannot tell a little data missing at the very end from the zero bytes an
        // encoder leaves out there, so its file loses more.)
        if (layout.scanCount == 1 && !layout.arithmetic) {
            const qsizetype last = starts.back();
            out.truncate(last + (layout.scanEnd - last) / 2);
        } else {
            out.truncate(jpeg.size() * 7 / 10);
        }
        break;
    }
    return out;
}

} // namespace

void TestPosterDecode::damageThatStillDecodes_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<int>("path");
    QTest::addColumn<bool>("shown");

    const QImage picture = marginPicture();
    // clang-format off
    const struct { TDamage damage; const char *name; bool shown; } damages[] = {
        {kIntact,          "intact",                   true},
        {kNoEndMarker,     "no end marker",            true},
        {kCorruptInterval, "corrupt restart interval", true},
        {kHalfAnInterval,  "half an interval missing", true},
        {kTruncated,       "truly cut short",          false},
    };
    const struct { TPath path; const char *name; } paths[] = {
        {kWhole, "whole"}, {kStrips, "strips"}, {kProgressive, "progressive"}, {kArithmetic, "arithmetic"},
    };
    // clang-format on
    for (const auto &path : paths) {
        TJpegWriteOptions write;
        write.restartRows = 1;
        write.progressive = path.path == kProgressive;
        write.arithmetic = path.path == kArithmetic;
        const QByteArray jpeg = jpegOf(picture, write);
        QVERIFY(!jpeg.isEmpty());
        for (const auto &damage : damages)
            QTest::addRow("%s, %s", damage.name, path.name)
                << damaged(jpeg, damage.damage) << int(path.path) << damage.shown;
    }
}

// Damage the decoder gets past is shown as the decoder makes it; only picture data that ends
// before the picture does is refused, whichever way the file is decoded.
void TestPosterDecode::damageThatStillDecodes()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(int, path);
    QFETCH(bool, shown);
    TDecodeOptions options;
    options.allowStrips = path == kStrips;
    options.stripRows = 16;
    const TPosterLoad load = decodePoster(reinterpret_cast<const uchar *>(jpeg.constData()), jpeg.size(), options);
    if (!shown) {
        QVERIFY(!load.ok());
        QCOMPARE(load.error, QStringLiteral("the file is cut short: it ends before the end of the picture"));
        return;
    }
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.strips > 1, path == kStrips);
    const QImage decoded = levelImage(*load.poster, 0);
    QCOMPARE(decoded.size(), QSize(480, 320));
    // Away from the damage (the middle rows) the picture is the one that was written.
    const QImage source = marginPicture();
    QVERIFY(fixtures::meanDifference(decoded.copy(0, 0, 480, 60), source.copy(0, 0, 480, 60)) < 3.0);
    QVERIFY(fixtures::meanDifference(decoded.copy(0, 260, 480, 60), source.copy(0, 260, 480, 60)) < 3.0);
}

void TestPosterDecode::editedRestartIntervalIsShownWhole_data()
{
    QTest::addColumn<int>("restartRows");
    QTest::addColumn<int>("restartMcus");
    QTest::addColumn<int>("stated"); // the interval the edited file states; -1: no such segment
    QTest::addColumn<bool>("strips");

    // clang-format off
    const struct { const char *name; int restartRows; int restartMcus; int stated; } edits[] = {
        {"every MCU, stated as every 3",             0, 1,  3},
        {"every 3 MCUs, stated as every MCU",        0, 3,  1},
        {"every MCU row, stated as every 7 MCUs",    1, 0,  7},
        {"every 11 MCUs, stated as none",            0, 11, 0},
        {"every MCU row, interval segment removed",  1, 0,  -1},
    };
    // clang-format on
    for (const bool strips : {false, true})
        for (const auto &edit : edits)
            QTest::addRow("%s, %s", edit.name, strips ? "strips allowed" : "whole")
                << edit.restartRows << edit.restartMcus << edit.stated << strips;
}

// A whole file whose stated restart interval was edited (its markers left where they are) is
// shown as it was written: the markers say where each interval begins, whatever the header says.
void TestPosterDecode::editedRestartIntervalIsShownWhole()
{
    QFETCH(int, restartRows);
    QFETCH(int, restartMcus);
    QFETCH(int, stated);
    QFETCH(bool, strips);
    TJpegWriteOptions write;
    write.restartRows = restartRows;
    write.restartMcus = restartMcus;
    const QByteArray jpeg = jpegOf(fixtures::testPicture(320, 200, 14), write);
    const QByteArray edited = stated < 0 ? withoutSegments(jpeg, 0xDD) : withStatedInterval(jpeg, stated);
    QVERIFY(!edited.isEmpty() && edited != jpeg);
    TDecodeOptions options;
    options.allowStrips = strips;
    options.stripRows = 16;
    auto decode = [&options](const QByteArray &bytes) {
        return decodePoster(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size(), options);
    };
    const TPosterLoad intact = decode(jpeg);
    const TPosterLoad load = decode(edited);
    QVERIFY2(intact.ok(), qPrintable(intact.error));
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.strips, intact.strips);
    QCOMPARE(levelImage(*load.poster, 0), levelImage(*intact.poster, 0));
}

void TestPosterDecode::notRegularFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << path("pipe.jpg") << "it is a named pipe, not a picture file";
    QTest::newRow("folder") << path("folder.jpg") << "it is a folder, not a picture file";
    QTest::newRow("device") << "/dev/zero"
                            << "it is a device, not a picture file";
}

// Only regular files are read: a pipe with no writer would keep the reader waiting for good,
// a device could hand out bytes for ever.
void TestPosterDecode::notRegularFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    if (!QFileInfo::exists(path("pipe.jpg")))
        QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.jpg")).constData(), 0600), 0);
    QDir().mkpath(path("folder.jpg"));
    const TPosterLoad load = loadPoster(file);
    QVERIFY(!load.ok());
    QCOMPARE(load.error, reason);
}

// A poster of the same size is decoded into the memory of the one before; one of another size
// gets memory of its own; a file refused or failing hands the memory back for the next try.
void TestPosterDecode::memoryOfThePreviousPosterIsReused()
{
    TJpegWriteOptions restarts;
    restarts.restartRows = 1;
    const QByteArray first = jpegOf(fixtures::testPicture(400, 260, 1), restarts);
    const QByteArray second = jpegOf(fixtures::testPicture(400, 260, 2), restarts);
    const QByteArray other = jpegOf(fixtures::testPicture(300, 260, 3), restarts);
    const QByteArray cut = second.left(second.size() / 2) + QByteArray("\xFF\xD9", 2);
    auto decode = [](const QByteArray &jpeg, std::unique_ptr<TPoster> reuse = {}) {
        return decodePoster(reinterpret_cast<const uchar *>(jpeg.constData()), jpeg.size(), {}, std::move(reuse));
    };

    TPosterLoad shown = decode(first);
    QVERIFY2(shown.ok(), qPrintable(shown.error));
    const uchar *memory = shown.poster->level(0).bits();

    // Refused before decoding, and failing half way: the memory comes back either way.
    TPosterLoad refused = decode(QByteArray("\xFF\xD8", 2), std::move(shown.poster));
    QVERIFY(!refused.ok());
    QVERIFY(refused.spare);
    QCOMPARE(refused.spare->level(0).bits(), memory);
    TPosterLoad failed = decode(cut, std::move(refused.spare));
    QCOMPARE(failed.error, QStringLiteral("the file is damaged: its picture data ends before the end of the picture"));
    QVERIFY(failed.spare);
    QCOMPARE(failed.spare->level(0).bits(), memory);

    // The same size: the same memory, and exactly the picture a fresh decode gives.
    TPosterLoad reused = decode(second, std::move(failed.spare));
    QVERIFY2(reused.ok(), qPrintable(reused.error));
    QCOMPARE(reused.poster->level(0).bits(), memory);
    const TPosterLoad fresh = decode(second);
    QVERIFY(fresh.ok());
    for (int level = 0; level < fresh.poster->levelCount(); ++level)
        QCOMPARE(levelImage(*reused.poster, level), levelImage(*fresh.poster, level));

    // Another size replaces it.
    const TPosterLoad replaced = decode(other, std::move(reused.poster));
    QVERIFY2(replaced.ok(), qPrintable(replaced.error));
    QCOMPARE(replaced.poster->level(0).size(), QSize(300, 260));
    QCOMPARE(levelImage(*replaced.poster, 0), levelImage(*decode(other).poster, 0));
}

// The viewer opens posters on the worker threads: into the memory handed over when it fits; a
// second start gives the first up and takes over its memory; a refused file hands it back.
void TestPosterDecode::openingOnTheWorkersKeepsTheMemory()
{
    TJpegWriteOptions restarts;
    restarts.restartRows = 1;
    const QByteArray jpeg = jpegOf(fixtures::testPicture(400, 260, 4), restarts);
    QVERIFY(fixtures::writeFile(path("ready.jpg"), jpeg));
    QVERIFY(fixtures::writeFile(path("other.jpg"), jpegOf(fixtures::testPicture(200, 130, 5), restarts)));
    QVERIFY(fixtures::writeFile(path("claims.jpg"), withFrameSize(jpeg, 30000, 30000)));

    TPosterPreparation preparation;
    preparation.start(path("other.jpg"), nullptr);
    TPosterLoad other = preparation.take();
    QVERIFY2(other.ok(), qPrintable(other.error));
    QCOMPARE(other.poster->level(0).size(), QSize(200, 130));

    TPosterLoad shown = decodePoster(reinterpret_cast<const uchar *>(jpeg.constData()), jpeg.size());
    QVERIFY(shown.ok());
    const uchar *memory = shown.poster->level(0).bits();
    preparation.start(path("ready.jpg"), std::move(shown.poster));
    preparation.start(path("ready.jpg"), nullptr);
    TPosterLoad load = preparation.take();
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.poster->level(0).bits(), memory);
    QCOMPARE(levelImage(*load.poster, 0),
             levelImage(*decodePoster(reinterpret_cast<const uchar *>(jpeg.constData()), jpeg.size()).poster, 0));

    preparation.start(path("claims.jpg"), std::move(load.poster));
    const TPosterLoad refused = preparation.take();
    QVERIFY(!refused.ok());
    QVERIFY(refused.spare && refused.spare->level(0).bits() == memory);
    QVERIFY(preparation.isFinished());
    QVERIFY(!preparation.take().ok());
}

void TestPosterDecode::colourModels_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("restarts");
    enum {
        kGrey,
        kAdobeCmyk,
        kPlainCmyk
    };
    for (const bool restarts : {false, true}) {
        const char *split = restarts ? "in strips" : "whole";
        QTest::addRow("greyscale, %s", split) << int(kGrey) << restarts;
        QTest::addRow("Adobe (inverted) CMYK, %s", split) << int(kAdobeCmyk) << restarts;
        QTest::addRow("plain CMYK, %s", split) << int(kPlainCmyk) << restarts;
    }
}

// Greyscale and CMYK files come out as the colours they were made from (within JPEG's loss).
void TestPosterDecode::colourModels()
{
    QFETCH(int, model);
    QFETCH(bool, restarts);
    const QImage colour = fixtures::testPicture(300, 180, 3);
    TJpegWriteOptions options;
    options.quality = 97;
    options.restartRows = restarts ? 1 : 0;
    QImage expected;
    QByteArray jpeg;
    if (model == 0) {
        options.input = TJpegWriteOptions::TInput::Grey;
        expected = colour.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
        jpeg = encodeJpeg(colour, options);
    } else {
        options.input = TJpegWriteOptions::TInput::Cmyk;
        options.adobe = model == 1;
        expected = colour;
        const QByteArray inks = cmykPixels(colour, options.adobe);
        jpeg = encodeJpeg(reinterpret_cast<const uchar *>(inks.constData()), colour.width(), colour.height(),
                          colour.width() * 4, options);
    }
    QVERIFY(!jpeg.isEmpty());
    QVERIFY(fixtures::writeFile(path("colour.jpg"), jpeg));
    TDecodeOptions decode;
    decode.stripRows = 16;
    const TPosterLoad load = loadPoster(path("colour.jpg"), decode);
    QVERIFY2(load.ok(), qPrintable(load.error));
    QCOMPARE(load.strips > 1, restarts);
    const QImage shown = levelImage(*load.poster, 0);
    QCOMPARE(shown.size(), colour.size());
    QVERIFY2(fixtures::meanDifference(shown, expected) < 2.0,
             qPrintable(QString::number(fixtures::meanDifference(shown, expected))));
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            QCOMPARE(qAlpha(shown.pixel(x, y)), 255);
}

void TestPosterDecode::stripsMatchWholeDecode_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("chroma");
    QTest::addColumn<int>("restartRows");
    QTest::addColumn<int>("restartMcus");
    QTest::addColumn<int>("stripRows");

    const int full = int(TJpegWriteOptions::TChroma::Full);
    const int half = int(TJpegWriteOptions::TChroma::HalfWidth);
    const int quarter = int(TJpegWriteOptions::TChroma::Quarter);
    QTest::newRow("4:2:0, every row, odd size") << QSize(1001, 703) << quarter << 1 << 0 << 64;
    QTest::newRow("4:2:0, every row, one row a strip") << QSize(517, 300) << quarter << 1 << 0 << 1;
    QTest::newRow("4:4:4, every row") << QSize(640, 480) << full << 1 << 0 << 32;
    QTest::newRow("4:2:2, every third row") << QSize(700, 515) << half << 3 << 0 << 40;
    // 33 MCUs a row (528 / 16) and an interval of 11: every third interval starts a row.
    QTest::newRow("4:2:0, every 11 MCUs") << QSize(528, 400) << quarter << 0 << 11 << 32;
    // 41 MCUs a row and an interval of 7: rows begin an interval only every 7 rows.
    QTest::newRow("4:4:4, every 7 MCUs") << QSize(328, 500) << full << 0 << 7 << 8;
    // An interval of two rows' worth and more.
    QTest::newRow("4:2:0, every 66 MCUs") << QSize(528, 400) << quarter << 0 << 66 << 16;
    QTest::newRow("4:2:0, more than 8 intervals a strip") << QSize(800, 1200) << quarter << 1 << 0 << 400;
}

// The strips decoded side by side make exactly the picture (and levels) of one whole decode.
void TestPosterDecode::stripsMatchWholeDecode()
{
    QFETCH(QSize, size);
    QFETCH(int, chroma);
    QFETCH(int, restartRows);
    QFETCH(int, restartMcus);
    QFETCH(int, stripRows);

    TJpegWriteOptions write;
    write.chroma = TJpegWriteOptions::TChroma(chroma);
    write.restartRows = restartRows;
    write.restartMcus = restartMcus;
    const QByteArray jpeg = jpegOf(fixtures::testPicture(size.width(), size.height(), 9), write);
    QVERIFY(!jpeg.isEmpty());
    const auto *data = reinterpret_cast<const uchar *>(jpeg.constData());

    TDecodeOptions strips;
    strips.stripRows = stripRows;
    const TPosterLoad parallel = decodePoster(data, jpeg.size(), strips);
    QVERIFY2(parallel.ok(), qPrintable(parallel.error));
    QVERIFY2(parallel.strips > 1, "the picture was not cut into strips");

    TDecodeOptions whole;
    whole.allowStrips = false;
    whole.upsampling = TDecodeOptions::TUpsampling::Plain;
    const TPosterLoad single = decodePoster(data, jpeg.size(), whole);
    QVERIFY2(single.ok(), qPrintable(single.error));
    QCOMPARE(single.strips, 1);

    QCOMPARE(parallel.poster->levelCount(), single.poster->levelCount());
    for (int level = 0; level < single.poster->levelCount(); ++level)
        QCOMPARE(levelImage(*parallel.poster, level), levelImage(*single.poster, level));
}

// Strips use plain chroma upsampling so their seams are exact; the picture is hardly further
// from the original than with the smooth upsampling of a whole decode.
void TestPosterDecode::smoothAndPlainUpsamplingAgree()
{
    TJpegWriteOptions write;
    write.restartRows = 1;
    const QImage source = fixtures::testPicture(600, 400, 4);
    const QByteArray jpeg = jpegOf(source, write);
    const auto *data = reinterpret_cast<const uchar *>(jpeg.constData());
    const TPosterLoad parallel = decodePoster(data, jpeg.size());
    TDecodeOptions smooth;
    smooth.allowStrips = false;
    const TPosterLoad single = decodePoster(data, jpeg.size(), smooth);
    QVERIFY(parallel.ok() && single.ok());
    QVERIFY(parallel.strips > 1);
    const double plainError = fixtures::meanDifference(levelImage(*parallel.poster, 0), source);
    const double smoothError = fixtures::meanDifference(levelImage(*single.poster, 0), source);
    QVERIFY2(plainError < smoothError + 0.5,
             qPrintable(QStringLiteral("%1 against %2").arg(plainError).arg(smoothError)));
}

void TestPosterDecode::planesDrawAsColoursDo_data()
{
    QTest::addColumn<int>("chroma"); // -1: grey
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<bool>("strips");

    const int full = int(TJpegWriteOptions::TChroma::Full);
    const int half = int(TJpegWriteOptions::TChroma::HalfWidth);
    const int quarter = int(TJpegWriteOptions::TChroma::Quarter);
    // clang-format off
    const struct { const char *name; int chroma; bool progressive; } kinds[] = {
        {"4:2:0",              quarter, false},
        {"4:2:2",              half,    false},
        {"4:4:4",              full,    false},
        {"grey",               -1,      false},
        {"4:2:0, progressive", quarter, true},
    };
    // clang-format on
    for (const bool strips : {false, true})
        for (const auto &kind : kinds)
            if (!(strips && kind.progressive))
                QTest::addRow("%s, %s", kind.name, strips ? "in strips" : "whole")
                    << kind.chroma << kind.progressive << strips;
}

// A poster kept in the JPEG's planes draws, at every zoom that reads the full picture and with
// either filter, the picture that its colours drawn the same way give, with its colours right.
void TestPosterDecode::planesDrawAsColoursDo()
{
    QFETCH(int, chroma);
    QFETCH(bool, progressive);
    QFETCH(bool, strips);
    const bool reduced = chroma >= 0 && chroma != int(TJpegWriteOptions::TChroma::Full);
    const QImage source = fixtures::testPicture(401, 297, 6);
    TJpegWriteOptions write;
    write.quality = 95;
    write.progressive = progressive;
    write.restartRows = strips ? 1 : 0;
    if (chroma < 0)
        write.input = TJpegWriteOptions::TInput::Grey;
    else
        write.chroma = TJpegWriteOptions::TChroma(chroma);
    const QByteArray jpeg = jpegOf(source, write);
    const auto *data = reinterpret_cast<const uchar *>(jpeg.constData());
    TDecodeOptions planes;
    planes.stripRows = 16;
    TDecodeOptions colours = planes;
    colours.planes = false;
    const TPosterLoad planar = decodePoster(data, jpeg.size(), planes);
    const TPosterLoad coloured = decodePoster(data, jpeg.size(), colours);
    QVERIFY2(planar.ok() && coloured.ok(), qPrintable(planar.error + coloured.error));
    QVERIFY(planar.poster->isPlanar());
    QVERIFY(!coloured.poster->isPlanar());
    QCOMPARE(planar.poster->planeCount(), chroma < 0 ? 1 : 3);
    QCOMPARE(planar.strips > 1, strips);
    // The smaller levels, made from the planes' own samples (each plane's share of a 4 x 4
    // block), are the ones the colours give with the chroma repeated as the planes hold it.
    TDecodeOptions repeated = colours;
    repeated.upsampling = TDecodeOptions::TUpsampling::Plain;
    const TPosterLoad plain = decodePoster(data, jpeg.size(), repeated);
    QVERIFY2(plain.ok(), qPrintable(plain.error));
    QCOMPARE(planar.poster->levelCount(), plain.poster->levelCount());
    for (int level = 1; level < planar.poster->levelCount(); ++level) {
        const double same = fixtures::psnr(planar.poster->image(level), plain.poster->image(level));
        QVERIFY2(same >= 40.0, qPrintable(QStringLiteral("level %1: %2 dB").arg(level).arg(same)));
    }

    const QImage expected =
        chroma < 0 ? source.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32) : source;
    // The planes hold exactly the decoder's samples: as colours (the chroma repeated) they are
    // the picture the colour path decodes.
    const double held = fixtures::psnr(planar.poster->image(0), coloured.poster->image(0));
    QVERIFY2(held >= (strips || !reduced ? 80.0 : 30.0), qPrintable(QString::number(held)));
    QVERIFY(fixtures::meanDifference(planar.poster->image(0), expected) <=
            fixtures::meanDifference(coloured.poster->image(0), expected) + 0.01);
    for (const TFilter filter : {TFilter::Lanczos, TFilter::Nearest}) {
        for (const double zoom : {0.3, 0.55, 1.0, 1.6, 2.0}) {
            const QSize size(int(source.width() * zoom), int(source.height() * zoom));
            QImage ours(size, QImage::Format_RGB32), theirs(size, QImage::Format_RGB32),
                truth(size, QImage::Format_RGB32);
            const TPlacement placement{zoom, {}};
            renderPoster(*planar.poster, ours, placement, filter);
            renderPoster(*coloured.poster, theirs, placement, filter);
            resample(TPixels::of(expected), truth, placement, filter);
            // At rest as close to the picture before it was written as the colours drawn alike
            // (or at least 40 dB; a nearest-neighbour frame only aliases, with either), and
            // where no chroma is reduced, the same drawing.
            const QString at =
                QStringLiteral("zoom %1, %2").arg(zoom).arg(filter == TFilter::Lanczos ? "Lanczos" : "nearest");
            const double ourPsnr = fixtures::psnr(ours, truth);
            const double theirPsnr = fixtures::psnr(theirs, truth);
            QVERIFY2(filter == TFilter::Nearest || ourPsnr >= std::min(40.0, theirPsnr - 1.5),
                     qPrintable(QStringLiteral("%1: %2 dB against %3 dB").arg(at).arg(ourPsnr).arg(theirPsnr)));
            if (!reduced) {
                const double same = fixtures::psnr(ours, theirs);
                QVERIFY2(same >= 40.0, qPrintable(QStringLiteral("%1: %2 dB").arg(at).arg(same)));
            }
        }
    }
}

// Plain and progressive files without restart markers decode whole; every poster gets its
// smaller levels.
void TestPosterDecode::levelsAreBuilt()
{
    const QImage source = fixtures::testPicture(333, 222, 2);
    for (const bool progressive : {false, true}) {
        TJpegWriteOptions write;
        write.progressive = progressive;
        write.chroma = TJpegWriteOptions::TChroma::Full;
        write.quality = 95;
        const QByteArray jpeg = jpegOf(source, write);
        const TPosterLoad load = decodePoster(reinterpret_cast<const uchar *>(jpeg.constData()), jpeg.size());
        QVERIFY2(load.ok(), qPrintable(load.error));
        QCOMPARE(load.strips, 1);
        QCOMPARE(load.poster->levelCount(), 3);
        // Held in the JPEG's planes: Y, Cb and Cr one byte each.
        QVERIFY(load.poster->isPlanar());
        QCOMPARE(load.poster->planeCount(), 3);
        // 333 -> 167 -> 84 -> 42 and 222 -> 111 -> 56 -> 28, as halving again and again.
        QCOMPARE(load.poster->level(1).size(), QSize(84, 56));
        QCOMPARE(load.poster->level(2).size(), QSize(42, 28));
        const QImage full = levelImage(*load.poster, 0);
        QVERIFY2(fixtures::meanDifference(full, source) < 2.0,
                 qPrintable(QString::number(fixtures::meanDifference(full, source))));
        // The eighth level looks like the picture shrunk.
        const QImage shrunk = source.scaled(load.poster->level(2).width(), load.poster->level(2).height(),
                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY(fixtures::meanDifference(levelImage(*load.poster, 2), shrunk) < 12.0);
    }
}

QTEST_MAIN(TestPosterDecode)
#include "test_poster_decode.moc"

// Lengths read from MP3 headers: files made by an encoder at several rates, channel counts and
// bit-rate modes, with and without their length header, with tags before and after the audio
// (a cover picture among them), and damaged or unusable files.
#include "playback/mp3length.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// An MPEG-1 layer III frame of 128 kbit/s at 44.1 kHz without padding: 417 bytes, 1152 samples.
QByteArray frame(const QByteArray &body = {})
{
    QByteArray f(417, '\0');
    f[0] = char(0xFF);
    f[1] = char(0xFB);
    f[2] = char(0x90);
    f[3] = char(0x64);
    f.replace(4, body.size(), body);
    return f;
}
QByteArray frames(int n)
{
    QByteArray all;
    for (int i = 0; i < n; ++i)
        all += frame();
    return all;
}
constexpr qint64 msOfFrames(int n)
{
    return (qint64(n) * 1152 * 1000 + 22050) / 44100;
}
// An ID3v2 tag of `body` bytes (syncsafe size), the body a run of 0xFF bytes that a careless
// reader would take for frames.
QByteArray id3v2(int body, bool footer = false)
{
    QByteArray tag("ID3\x04\x00", 5);
    tag += char(footer ? 0x10 : 0x00);
    tag += char((body >> 21) & 0x7F);
    tag += char((body >> 14) & 0x7F);
    tag += char((body >> 7) & 0x7F);
    tag += char(body & 0x7F);
    tag += QByteArray(body, char(0xFF));
    if (footer)
        tag += QByteArray("3DI\x04\x00", 5) + QByteArray(5, '\0');
    return tag;
}
QByteArray vbri(quint32 count)
{
    QByteArray body(32, '\0');
    body += "VBRI";
    body += QByteArray("\x00\x01\x00\x00\x00\x50", 6); // version, delay, quality
    body += QByteArray(4, '\0'); // bytes
    body += char(count >> 24);
    body += char(count >> 16);
    body += char(count >> 8);
    body += char(count);
    return body;
}

} // namespace

class TestMp3Length : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void encoded_data();
    void encoded();
    void built_data();
    void built();
    void notRegularFiles();

private:
    QString make(const QString &name, int rate, int channels, const QStringList &lameArgs);
    QTemporaryDir m_dir;
    QString m_cover;
};

void TestMp3Length::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A cover picture of some size: JPEG data is full of 0xFF bytes.
    m_cover = m_dir.filePath(QStringLiteral("cover.jpg"));
    QProcess convert;
    convert.start(QStringLiteral("convert"),
                  {QStringLiteral("-size"), QStringLiteral("400x400"), QStringLiteral("plasma:"),
                   QStringLiteral("-quality"), QStringLiteral("95"), m_cover});
    QVERIFY(convert.waitForFinished(60000) && convert.exitCode() == 0);
    QVERIFY(QFileInfo(m_cover).size() > 64 * 1024);
}

QString TestMp3Length::make(const QString &name, int rate, int channels, const QStringList &lameArgs)
{
    const QString wav = m_dir.filePath(name + QStringLiteral(".wav"));
    const QString mp3 = m_dir.filePath(name + QStringLiteral(".mp3"));
    QProcess sox;
    sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate),
                                      QStringLiteral("-c"), QString::number(channels), wav, QStringLiteral("synth"),
                                      QStringLiteral("2.5"), QStringLiteral("sine"), QStringLiteral("440")});
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
        return {};
    QStringList args = lameArgs;
    args.replaceInStrings(QStringLiteral("COVER"), m_cover);
    QProcess lame;
    lame.start(QStringLiteral("lame"), QStringList{QStringLiteral("--quiet")} + args + QStringList{wav, mp3});
    if (!lame.waitForFinished(60000) || lame.exitCode() != 0)
        return {};
    return mp3;
}

void TestMp3Length::encoded_data()
{
    // Each is 2.5 s of sound. With a length header the length is exact; counted frame by
    // frame it includes the encoder's delay and padding, less than two frames (of 1152
    // samples, or 576 below 32 kHz) more.
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QStringList>("lame");
    QTest::addColumn<bool>("exact");

    // clang-format off
    QTest::newRow("constant, 44.1 kHz stereo, Info header") << 44100 << 2 << QStringList{"-b", "128"} << true;
    QTest::newRow("variable, 44.1 kHz stereo, Xing header") << 44100 << 2 << QStringList{"-V", "2"} << true;
    QTest::newRow("variable, 48 kHz mono") << 48000 << 1 << QStringList{"-V", "5"} << true;
    QTest::newRow("constant, 22.05 kHz mono (MPEG-2)") << 22050 << 1 << QStringList{"-b", "64"} << true;
    // Its frames are too small to hold the header: counted.
    QTest::newRow("constant, 22.05 kHz mono at 32 kbit/s") << 22050 << 1 << QStringList{"-b", "32"} << false;
    QTest::newRow("variable, 8 kHz mono (MPEG-2.5)") << 8000 << 1 << QStringList{"-V", "6"} << true;
    QTest::newRow("constant, no header: frames counted") << 44100 << 2 << QStringList{"-t", "-b", "128"} << false;
    QTest::newRow("variable, no header: frames counted") << 44100 << 2 << QStringList{"-t", "-V", "2"} << false;
    QTest::newRow("MPEG-2.5 without header") << 11025 << 1 << QStringList{"-t", "-b", "16"} << false;
    QTest::newRow("cover picture in ID3v2") << 44100 << 2
        << QStringList{"-V", "4", "--ti", "COVER", "--tt", "Fuel", "--add-id3v2"} << true;
    QTest::newRow("cover picture, no header") << 44100 << 2
        << QStringList{"-t", "-V", "4", "--ti", "COVER", "--add-id3v2"} << false;
    QTest::newRow("ID3v1 at the end, no header") << 44100 << 2
        << QStringList{"-t", "-b", "96", "--tt", "Fuel", "--id3v1-only"} << false;
    QTest::newRow("both tags") << 32000 << 2 << QStringList{"-b", "64", "--tt", "Fuel", "--add-id3v2"} << true;
    // clang-format on
}

void TestMp3Length::encoded()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(QStringList, lame);
    QFETCH(bool, exact);
    const QString file = make(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char('/'), QLatin1Char('_')),
                              rate, channels, lame);
    QVERIFY(!file.isEmpty());
    const qint64 ms = mp3length::lengthOfFile(QFile::encodeName(file));
    if (exact) {
        QVERIFY2(qAbs(ms - 2500) <= 1, qPrintable(QString::number(ms)));
    } else {
        // The encoder may have lowered the rate; the longest frame is 1152 samples at 8 kHz.
        QVERIFY2(ms >= 2499 && ms <= 2500 + 2 * 1152 * 1000 / qMin(rate, 32000) + 1, qPrintable(QString::number(ms)));
    }
    // The same from the bytes in memory.
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(mp3length::lengthOfData(in.readAll()), ms);
}

void TestMp3Length::built_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("ms");

    const QByteArray hundred = frames(100);
    QByteArray damaged = frames(40) + QByteArray(3000, '\x55') + frames(60);
    QByteArray cut = frames(50);
    cut.chop(100);
    const QByteArray ape = QByteArray("APETAGEX") + QByteArray("\xD0\x07\x00\x00", 4) +
                           QByteArray("\x40\x00\x00\x00", 4) + QByteArray(4, '\0') + QByteArray("\x00\x00\x00\x80", 4) +
                           QByteArray(8, '\0');
    const QByteArray apeTag = ape + QByteArray(32, 'x') + ape;
    QByteArray freeFormat = frames(10);
    for (int i = 0; i < 10; ++i)
        freeFormat[i * 417 + 2] = char(0x00 | 0x04);

    // clang-format off
    QTest::newRow("frames only") << hundred << msOfFrames(100);
    QTest::newRow("ID3v2 of 0xFF bytes before") << id3v2(5000) + hundred << msOfFrames(100);
    QTest::newRow("ID3v2 with a footer") << id3v2(300, true) + hundred << msOfFrames(100);
    QTest::newRow("two ID3v2 tags") << id3v2(100) + id3v2(200) + hundred << msOfFrames(100);
    QTest::newRow("ID3v1 after") << hundred + "TAG" + QByteArray(125, '\xFF') << msOfFrames(100);
    QTest::newRow("APE tag after") << hundred + apeTag << msOfFrames(100);
    QTest::newRow("junk before the first frame") << QByteArray(700, '\x11') + hundred << msOfFrames(100);
    QTest::newRow("damage in the middle: the count picks up after it") << damaged << msOfFrames(100);
    QTest::newRow("a cut-off last frame is not counted") << cut << msOfFrames(49);
    QTest::newRow("VBRI header") << frame(vbri(250)) + frames(20) << msOfFrames(250);
    QTest::newRow("Xing header without a frame count: frames counted")
        << frame(QByteArray(32, '\0') + "Xing" + QByteArray(4, '\0')) + frames(20) << msOfFrames(21);
    QTest::newRow("empty") << QByteArray() << qint64(0);
    QTest::newRow("a tag and nothing else") << id3v2(400) << qint64(0);
    QTest::newRow("not audio") << QByteArray(100000, 'a') << qint64(0);
    QTest::newRow("a lone frame header among noise") << QByteArray(300, '\0') + frame().left(20) + QByteArray(300, '\x33') << qint64(0);
    QTest::newRow("free format: no length to tell") << freeFormat << qint64(0);
    QTest::newRow("a tag claiming more than the file holds") << id3v2(10).replace(6, 4, "\x7F\x7F\x7F\x7F") + hundred << qint64(0);
    // clang-format on
}

void TestMp3Length::built()
{
    QFETCH(QByteArray, data);
    QFETCH(qint64, ms);
    QCOMPARE(mp3length::lengthOfData(data), ms);
    // Through the file reader, whose window is smaller than some of these.
    const QString path = m_dir.filePath(QStringLiteral("built.mp3"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(data);
    out.close();
    QCOMPARE(mp3length::lengthOfFile(QFile::encodeName(path)), ms);
}

void TestMp3Length::notRegularFiles()
{
    // A folder, a pipe nobody writes to (it must not be waited on) and a missing file.
    const QByteArray folder = QFile::encodeName(m_dir.filePath(QStringLiteral("folder.mp3")));
    QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
    QCOMPARE(mp3length::lengthOfFile(folder), 0);
    const QByteArray fifo = QFile::encodeName(m_dir.filePath(QStringLiteral("pipe.mp3")));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    QCOMPARE(mp3length::lengthOfFile(fifo), 0);
    QCOMPARE(mp3length::lengthOfFile(QFile::encodeName(m_dir.filePath(QStringLiteral("missing.mp3")))), 0);
    QCOMPARE(mp3length::lengthOfFile(QByteArray()), 0);
}

QTEST_GUILESS_MAIN(TestMp3Length)
#include "test_mp3length.moc"

// Contrast as the window is painted (at the scale the run sets with QT_SCALE_FACTOR), against
// the WCAG ratios: text 4.5:1, the parts of a control 3:1. Each region is measured in a picture
// grabbed from the window, not from the colours in the code.
#include "core/appstate.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"
#include "playback/studycontrols.h"
#include "tests/support/testparts.h"
#include "ui/htmllabel.h"
#include "ui/htmlpopup.h"
#include "ui/progressline.h"
#include "ui/u_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

double channel(int c)
{
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(QRgb rgb)
{
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double ratio(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The luminance below which `share` of the values lie.
double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * (values.size() - 1)))];
}

// Text in a box: the glyphs' cores against the least contrasting paper around them. With dark
// ink the ink is the darkest twentieth and the paper the darkest twentieth of the lighter half
// (a shade under the text counts at its darkest); the other way round for light ink.
double textContrast(const QImage &picture, const QRect &box, bool darkInk)
{
    std::vector<double> all;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            all.push_back(luminance(picture.pixel(x, y)));
    }
    const double middle = percentile(all, 0.5);
    std::vector<double> paper;
    for (double l : all) {
        if (darkInk ? l >= middle : l <= middle)
            paper.push_back(l);
    }
    const double ink = percentile(all, darkInk ? 0.05 : 0.95);
    return ratio(ink, percentile(paper, darkInk ? 0.05 : 0.95));
}

// The device-pixel box of the points of `widget` (logical, widget coordinates) where `inside`
// holds, in a picture of `widget` grabbed at `scale`.
QRect deviceBox(const QWidget &widget, const std::function<bool(QPoint)> &inside, qreal scale)
{
    QRect box;
    for (int y = 0; y < widget.height(); ++y) {
        for (int x = 0; x < widget.width(); ++x) {
            if (inside(QPoint(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return QRect(QPoint(qRound(box.left() * scale), qRound(box.top() * scale)),
                 QPoint(qRound((box.right() + 1) * scale) - 1, qRound((box.bottom() + 1) * scale) - 1));
}

} // namespace

// What the student must be able to read and make out, at the scale of the run.
class TestContrast : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void regionsMeetTheRatios_data();
    void regionsMeetTheRatios();

private:
    QTemporaryDir m_dir;
};

void TestContrast::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString misc = m_dir.path() + QStringLiteral("/Recordings/Misc/");
    QVERIFY(QDir().mkpath(misc));
    QFile lesson(misc + QStringLiteral("Lesson.mp3"));
    QVERIFY(lesson.open(QIODevice::WriteOnly));
}

void TestContrast::regionsMeetTheRatios_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<double>("least");
    // clang-format off
    QTest::newRow("popup's mail link")            << "popup link"     << 4.5;
    QTest::newRow("newsletter link")              << "news link"      << 4.5;
    QTest::newRow("status text")                  << "status"         << 4.5;
    QTest::newRow("progress line, part to play")  << "progress track" << 3.0;
    // clang-format on
}

void TestContrast::regionsMeetTheRatios()
{
    QFETCH(QString, region);
    QFETCH(double, least);
    TfrmMain w(fakeMainParts());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    AppDir = m_dir.path() + QLatin1Char('/');
    w.btnMiscMouseUp();
    const qreal scale = w.devicePixelRatioF();
    double measured = 0;
    if (region == QLatin1String("news link")) {
        auto *news = w.findChild<THTMLabel *>(QStringLiteral("HTMLabelNews"));
        QVERIFY(news);
        const QImage picture = w.grab(news->geometry().translated(news->parentWidget()->mapTo(&w, QPoint()))).toImage();
        const QRect box = deviceBox(
            *news, [news](QPoint p) { return !news->anchorAt(p).isEmpty(); }, scale);
        QVERIFY(!box.isEmpty());
        measured = textContrast(picture, box, false);
    } else {
        w.btnAgreeMouseUp();
        if (region == QLatin1String("popup link")) {
            auto *popup = w.findChild<THTMLPopup *>(QStringLiteral("HTMLPopup"));
            QVERIFY(popup);
            w.btnPiracyMouseUp();
            QVERIFY(QTest::qWaitForWindowExposed(popup));
            const QImage picture = popup->grab().toImage();
            const QRect box = deviceBox(
                *popup, [popup](QPoint p) { return !popup->anchorAt(p).isEmpty(); }, scale);
            QVERIFY(!box.isEmpty());
            measured = textContrast(picture, box, true);
        } else if (region == QLatin1String("status")) {
            auto *status = w.findChild<THTMLabel *>(QStringLiteral("lbStatus"));
            QVERIFY(status);
            const QImage picture = w.grab(status->geometry()).toImage();
            const QRect text = status->textRect().toAlignedRect() & status->rect();
            measured = textContrast(picture,
                                    deviceBox(
                                        *status, [text](QPoint p) { return text.contains(p); }, scale),
                                    false);
        } else {
            // Half-way through a lesson: the part still to play against the strip just above it.
            TFakeMediaPlayer *player = w.findChild<TFakeMediaPlayer *>();
            player->setDuration(100000);
            w.recordings()->selectRow(0);
            w.PlaySelected();
            player->deliver();
            player->setPlace(50000);
            w.study()->progressChanged();
            auto *line = w.findChild<TProgressLine *>(QStringLiteral("pbProgress"));
            QVERIFY(line);
            const QImage picture = w.grab(line->geometry()).toImage();
            const int trackRow = picture.height() - qRound(1.5 * scale);
            const int paperRow = picture.height() - qRound(6 * scale);
            std::vector<double> track, paper;
            for (int x = picture.width() * 7 / 10; x < picture.width() * 9 / 10; ++x) {
                track.push_back(luminance(picture.pixel(x, trackRow)));
                paper.push_back(luminance(picture.pixel(x, paperRow)));
            }
            measured = ratio(percentile(track, 0.5), percentile(paper, 0.5));
        }
    }
    QVERIFY2(
        measured >= least,
        qPrintable(
            QStringLiteral("%1: %2:1 at %3 ×, wants %4:1").arg(region).arg(measured, 0, 'f', 2).arg(scale).arg(least)));
    qInfo("%s: %.2f:1 at %.1f x", qPrintable(region), measured, scale);
}

QTEST_MAIN(TestContrast)
#include "test_contrast.moc"

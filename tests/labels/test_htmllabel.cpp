// The HTML label: its links after the text changes, and text that does not fit.
#include "artformat/mainlayout.h"
#include "online/onlinetexts.h"
#include "playback/mediaplayer.h"
#include "tests/online/onlinefakes.h"
#include "ui/htmllabel.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace mainlayout;

const QString kHome = QStringLiteral("http://site.test");
const QString kAddress = QStringLiteral("203.0.113.9");
const QString kIpv6 = QStringLiteral("2001:0db8:85a3:0000:0000:8a2e:0370:7334");

// A label set up like one of the main window's, white on the black host.
THTMLabel *makeLabel(const QString &kind, QWidget *host)
{
    auto *label = new THTMLabel(kind, host);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, kLabelColour);
    label->setPalette(pal);
    if (kind == QLatin1String("version")) {
        label->setGeometry(QRect(QPoint(31, 44), kCopyrightRect.size()));
        label->setFont(makeFont(kCopyrightFont));
        label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        label->setLinkColor(kLabelColour);
    } else if (kind == QLatin1String("news")) {
        label->setGeometry(QRect(QPoint(20, 10), kNewsRect.size()));
        label->setFont(makeFont(kNewsFont));
        label->setLinkColor(kNewsLinkColour);
    } else { // status
        label->setGeometry(QRect(QPoint(20, 10), kStatusRect.size()));
        label->setWordWrap(false);
        label->setFont(makeFont(kStatusFont));
        label->setKeptTail(QRegularExpression(kStatusTimeStart));
    }
    return label;
}

QWidget *makeHost()
{
    auto *host = new QWidget;
    host->resize(760, 200);
    QPalette pal = host->palette();
    pal.setColor(QPalette::Window, Qt::black);
    host->setPalette(pal);
    host->setAutoFillBackground(true);
    return host;
}

void hover(QWidget *widget, const QPoint &pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Where a label with `html` shows its link, found the way a user finds it: by moving over it.
QPoint findLink(const QString &kind, const QString &html)
{
    std::unique_ptr<QWidget> host(makeHost());
    THTMLabel *probe = makeLabel(kind, host.get());
    probe->setHTMLText(html);
    host->show();
    if (!QTest::qWaitForWindowExposed(host.get()))
        return QPoint(-1, -1);
    QSignalSpy hovered(probe, &QLabel::linkHovered);
    for (int y = 1; y < probe->height(); y += 2)
        for (int x = 1; x < probe->width(); x += 2) {
            hover(probe, QPoint(x, y));
            if (!hovered.isEmpty() && !hovered.last().first().toString().isEmpty())
                return QPoint(x + 1, y);
        }
    return QPoint(-1, -1);
}

// True when the picture has a lit pixel (text) in column `x`.
bool inkInColumn(const QImage &image, int x)
{
    for (int y = 0; y < image.height(); ++y)
        if (qGray(image.pixel(x, y)) > 96)
            return true;
    return false;
}

} // namespace

class TestHtmlLabel : public QObject
{
    Q_OBJECT
private slots:
    // The link acts on the press that lands on it, however the text came to change under the
    // pointer: the 5-second tick after Agree, the lookup's result, the news text set again.
    void linkActsAfterTheTextChanges_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("leaves");
        const QString withAddress = versionTextWithAddress(1.0, 2026, kHome, kAddress);
        const QString connecting = versionTextWithAddress(1.0, 2026, kHome, QStringLiteral("Connecting..."));
        const QString without = versionTextWithoutAddress(1.0, 2026, kHome);
        const QString news = QString::fromUtf8(kNewsText);
        QTest::newRow("tick, pointer resting") << "version" << withAddress << without << false;
        QTest::newRow("tick, pointer left and came back") << "version" << withAddress << without << true;
        QTest::newRow("lookup result, pointer resting") << "version" << connecting << withAddress << false;
        QTest::newRow("lookup result, pointer left and came back") << "version" << connecting << withAddress << true;
        QTest::newRow("lookup after the tick, pointer resting") << "version" << without << withAddress << false;
        QTest::newRow("news set again, pointer resting") << "news" << news << news << false;
        QTest::newRow("news set again, pointer left and came back") << "news" << news << news << true;
    }
    void linkActsAfterTheTextChanges()
    {
        QFETCH(QString, kind);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, leaves);
        const QPoint link = findLink(kind, after);
        QVERIFY(link.x() >= 0);

        std::unique_ptr<QWidget> host(makeHost());
        THTMLabel *label = makeLabel(kind, host.get());
        auto opener = std::make_shared<TRecordingOpener>();
        const QStringList &opened = opener->opened;
        label->setOpener(opener);
        QSignalSpy anchors(label, &THTMLabel::anchorClick);
        label->setHTMLText(before);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));

        QTest::mouseMove(label, link);
        if (leaves)
            QTest::mouseMove(host.get(), QPoint(host->width() - 5, host->height() - 5));
        label->setHTMLText(after);
        if (leaves)
            QTest::mouseMove(label, link);
        QTest::mousePress(label, Qt::LeftButton, {}, link);
        QTest::mouseRelease(label, Qt::LeftButton, {}, link);

        if (kind == QLatin1String("news")) {
            QCOMPARE(anchors.count(), 1);
            QCOMPARE(anchors.at(0).at(0).toString(), QStringLiteral("#"));
            QVERIFY(opened.isEmpty());
        } else {
            QCOMPARE(opened, QStringList{kHome});
            QCOMPARE(anchors.count(), 0);
        }
        // A second press opens it a second time, and only that.
        QTest::mouseClick(label, Qt::LeftButton, {}, link);
        QCOMPARE(opened.size() + anchors.count(), 2);
    }

    // A long unbroken address in the bottom-aligned version label is broken where it reaches
    // the edge and its last line stays in view, as it would in a label tall enough for all.
    void longAddressKeepsItsLastLine()
    {
        std::unique_ptr<QWidget> host(makeHost());
        THTMLabel *label = makeLabel(QStringLiteral("version"), host.get());
        THTMLabel *tall = makeLabel(QStringLiteral("version"), host.get());
        tall->setGeometry(200, 0, kCopyrightRect.width(), 190);
        const QString html = versionTextWithAddress(1.0, 2026, kHome, kIpv6);
        label->setHTMLText(html);
        tall->setHTMLText(html);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));

        const QImage shot = host->grab(label->geometry()).toImage();
        const QImage whole = host->grab(tall->geometry()).toImage();
        // Nothing runs into the right edge.
        QVERIFY(!inkInColumn(shot, shot.width() - 1));
        QVERIFY(!inkInColumn(whole, whole.width() - 1));
        // The bottom lines read as in the tall label.
        const int strip = 26;
        QCOMPARE(shot.copy(0, shot.height() - strip, shot.width(), strip),
                 whole.copy(0, whole.height() - strip, whole.width(), strip));
        // All of the address is on show in the tall label, its end in the short one too.
        QVERIFY(tall->textRect().top() >= 0);
        QVERIFY(label->shownText().remove(QChar::LineSeparator).endsWith(kIpv6));
        QVERIFY(label->textRect().bottom() <= label->height());
        QVERIFY(label->textRect().right() <= label->width());
    }

    // A status too long for its strip is shortened with "…" before the time, which stays in
    // view with whatever follows it; without a time it is shortened at its end.
    void statusThatDoesNotFitKeepsItsTime_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("shortened");
        const QString title = QStringLiteral("Hydraulic System Overview and Failure Drill ").repeated(3).trimmed();
        const QString time = QStringLiteral(" — 0:42 / 3:10");
        const QString silent = QStringLiteral(" (no audio output device — playing silently)");
        QTest::newRow("short status fits")
            << "Playing Fuel Panel" + time << "Status: Playing Fuel Panel" + time << false;
        QTest::newRow("long title") << "Playing " + title + time << time << true;
        QTest::newRow("long title, playing silently") << "Playing " + title + time + silent << time + silent << true;
        QTest::newRow("long title, speed after the time")
            << "Paused " + title + time + " · 1.3 ×" << time + " · 1.3 ×" << true;
        QTest::newRow("title holding a dash and a clock") << "Playing Drill — 1:00 " + title + time << time << true;
        QTest::newRow("no time: shortened at the end") << "Cannot play " + title + ": the file is damaged"
                                                       << "Status: Cannot play Hydraulic" << true;
    }
    void statusThatDoesNotFitKeepsItsTime()
    {
        QFETCH(QString, status);
        QFETCH(QString, kept);
        QFETCH(bool, shortened);
        std::unique_ptr<QWidget> host(makeHost());
        THTMLabel *label = makeLabel(QStringLiteral("status"), host.get());
        label->setHTMLText(QStringLiteral("<b>Status:</b> ") + status.toHtmlEscaped());
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));

        const QString shown = label->shownText();
        QVERIFY2(shown.startsWith(QStringLiteral("Status: ")), qPrintable(shown));
        QVERIFY2(shortened ? shown.endsWith(kept) || shown.startsWith(kept) : shown == kept, qPrintable(shown));
        QCOMPARE(shown.contains(QStringLiteral("…")), shortened);
        if (shortened && !shown.endsWith(kept))
            QVERIFY2(shown.endsWith(QStringLiteral("…")), qPrintable(shown));
        QVERIFY(label->textRect().right() <= label->width());
        // Nothing is cut through at the edge.
        const QImage shot = host->grab(label->geometry()).toImage();
        QVERIFY(!inkInColumn(shot, shot.width() - 1));
        // The full status is still what the label holds, and a shortened one its tooltip.
        QCOMPARE(label->htmlText(), QStringLiteral("<b>Status:</b> ") + status.toHtmlEscaped());
        QCOMPARE(label->toolTip(), shortened ? QStringLiteral("Status: ") + status : QString());
    }
};

QTEST_MAIN(TestHtmlLabel)
#include "test_htmllabel.moc"

// The online side of the main window: conditions screen, address labels, the close that waits
// for the lookup, links, the update check and the piracy-report popup.
#include "core/appstate.h"
#include "online/onlinetexts.h"
#include "tests/online/onlinefakes.h"
#include "tests/support/eventwait.h"
#include "tests/support/testparts.h"
#include "ui/hotzone.h"
#include "ui/htmllabel.h"
#include "ui/htmlpopup.h"
#include "ui/u_main.h"

#include <QAccessible>
#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace {

// Lists the link targets in some mark-up by walking its text fragments. Repeats are dropped
// because one link may span several fragments.
QStringList linksIn(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    QStringList links;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                links << it.fragment().charFormat().anchorHref();
    links.removeDuplicates();
    return links;
}

// The text as it is read, with tags gone and entities decoded, so an escaped address can be
// compared with the original answer.
QString plainOf(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// The pointer moving over `widget` with no button held, delivered straight to it.
void hover(QWidget *widget, const QPoint &pos)
{
    // sendEvent() delivers the event before it returns, so the widget has already reacted when the
    // caller looks. No real pointer is moved, which keeps the test independent of where the cursor
    // is.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Where on a label the pointer finds a link, found the way a user would: by moving over it.
QPoint findLink(QLabel *label)
{
    // QLabel also emits linkHovered with an empty string when the pointer leaves a link, so the
    // last signal has to carry a target to count as a hit. The scan takes every second pixel to
    // save events.
    QSignalSpy hovered(label, &QLabel::linkHovered);
    for (int y = 1; y < label->height(); y += 2)
        for (int x = 1; x < label->width(); x += 2) {
            hover(label, QPoint(x, y));
            if (!hovered.isEmpty() && !hovered.last().first().toString().isEmpty())
                return QPoint(x + 1, y);
        }
    // No link was found. Callers test x() >= 0 before they click, since a click at this point
    // would miss the label.
    return QPoint(-1, -1);
}

// Asks the popup directly instead of moving a pointer over it, so the search sends no mouse events
// and leaves the popup's hover state alone. The point returned is one pixel in from the first hit,
// off the very edge of the link.
QPoint findLink(const THTMLPopup *popup)
{
    for (int y = 0; y < popup->height(); ++y)
        for (int x = 0; x < popup->width(); ++x)
            if (!popup->anchorAt(QPoint(x, y)).isEmpty())
                return QPoint(x + 1, y + 1);
    return QPoint(-1, -1);
}

const QString kAddress = QStringLiteral("203.0.113.9");

} // namespace

// Each case builds a real main window on fake online parts, presses its zones and then reads the
// labels, the recorded boxes and the recorded targets. The held addresses of the fake site decide
// when a lookup or a download may end.
class TestOnlineWindow : public QObject
{
    Q_OBJECT
private:
    // Shared with the window through m_parts, so the test can steer the site and read the records
    // while the window uses them.
    std::shared_ptr<TFakeSite> m_site;
    std::shared_ptr<TRecordingOpener> m_opener;
    std::shared_ptr<TRecordingMessageBox> m_box;
    TOnlineParts m_parts;
    TWebAddresses m_urls;

    // The address lookup starts with the window, so answers and holds for it have to be set on the
    // site before this is called. Gives null when the window does not appear in time, because
    // QVERIFY can leave only a void function; callers check the result.
    std::unique_ptr<TfrmMain> makeWindow()
    {
        auto w = std::make_unique<TfrmMain>(fakeMainParts(m_parts));
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        return w;
    }
    static THTMLabel *label(const TfrmMain &w, const char *name) { return w.findChild<THTMLabel *>(name); }
    static QFrame *conditions(const TfrmMain &w) { return w.findChild<QFrame *>("pnlConditions"); }
    static THTMLPopup *popup(const TfrmMain &w) { return w.findChild<THTMLPopup *>("HTMLPopup"); }
    static QTimer *hideTimer(const TfrmMain &w) { return w.findChild<QTimer *>("timHideIPLabel"); }
    // A missing zone fails the test, but QVERIFY2 leaves just this helper and the caller carries
    // on with its next line.
    static void click(const TfrmMain &w, const char *zone, Qt::MouseButton button = Qt::LeftButton)
    {
        THotZone *z = w.hotZone(QString::fromLatin1(zone));
        QVERIFY2(z, zone);
        QTest::mouseClick(z, button);
    }
    // Presses Check Updates and waits for the check it starts to end.
    static bool checkUpdatesAndWait(const TfrmMain &w)
    {
        auto *services = w.findChild<TOnlineServices *>();
        if (!services)
            return false;
        // The spy has to exist before the press, because the press runs an event loop of its own
        // and the check may end inside it. For the same reason the spy is looked at first: wait()
        // reacts to new signals, not to one already recorded.
        QSignalSpy finished(services, &TOnlineServices::updateCheckFinished);
        click(w, "btnUpdates");
        return !finished.isEmpty() || finished.wait(THttpSettings().totalTimeoutMs);
    }
    // Expected mark-up for version 1.0 and the current year. It comes from the function checked in
    // the online texts test, so the cases here test when a text is shown and not its wording.
    QString versionWith(const QString &address) const
    {
        return versionTextWithAddress(1.0, QDate::currentDate().year(), m_urls.HomePageUrl, address);
    }
    QString versionWithout() const
    {
        return versionTextWithoutAddress(1.0, QDate::currentDate().year(), m_urls.HomePageUrl);
    }

private slots:
    void init()
    {
        // Runs before every case and every data row, so requests, targets and boxes from an
        // earlier one cannot be counted again.
        m_site = std::make_shared<TFakeSite>();
        m_opener = std::make_shared<TRecordingOpener>();
        m_box = std::make_shared<TRecordingMessageBox>();
        m_parts = fakeParts(m_site, m_opener, m_box);
        m_urls = m_parts.addresses;
        // By default the lookup succeeds at once; cases that need a failure or a delay override
        // this before they make the window.
        m_site->setAnswer(m_urls.AddressLookupUrl, kAddress.toLatin1());
        // CloseAllowed is a global, so a case that ended with it false would otherwise affect the
        // next one.
        CloseAllowed = true;
    }
    void cleanup()
    {
        m_site->release(); // never leave a worker waiting behind a failed check
    }

    void startsCoveredAndConnectingThenShowsTheAddress()
    {
        // Held before the window exists; otherwise the lookup could be over before the
        // "Connecting..." texts are compared.
        m_site->hold(m_urls.AddressLookupUrl);
        auto w = makeWindow();
        QVERIFY(w);
        QFrame *panel = conditions(*w);
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->geometry(), w->rect());
        // childAt() gives the topmost child at a point, so it must be the panel or something
        // inside it. The two points, near the centre and near the lower right corner, would reveal
        // a control lying above the panel.
        QCOMPARE(w->childAt(400, 300) == panel || panel->isAncestorOf(w->childAt(400, 300)), true);
        QCOMPARE(w->childAt(750, 580) == panel || panel->isAncestorOf(w->childAt(750, 580)), true);
        QVERIFY(w->addressLookupRunning());
        QCOMPARE(label(*w, "HTMLabelIntro")->htmlText(), conditionsText("Connecting..."));
        QCOMPARE(label(*w, "lbCopyright")->htmlText(), versionWith("Connecting..."));
        QCOMPARE(label(*w, "HTMLabelNews")->htmlText(), QString::fromUtf8(kNewsText));

        m_site->release();
        QTRY_VERIFY_WITH_TIMEOUT(!w->addressLookupRunning(), kEventWaitMs);
        // Read as soon as the lookup no longer counts as running, so the result has to be in the
        // labels before that state ends.
        QCOMPARE(label(*w, "HTMLabelIntro")->htmlText(), conditionsText(kAddress));
        QCOMPARE(label(*w, "lbCopyright")->htmlText(), versionWith(kAddress));
        // Starting the window makes exactly one request, and no update check on its own.
        QCOMPARE(m_site->requests(), QStringList{m_urls.AddressLookupUrl});
    }

    void failedLookupShowsTheFallbackAddress()
    {
        // An empty optional is the fake's failed download, as opposed to an answer with no bytes.
        m_site->setAnswer(m_urls.AddressLookupUrl, std::nullopt);
        auto w = makeWindow();
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(!w->addressLookupRunning(), kEventWaitMs);
        QCOMPARE(label(*w, "lbCopyright")->htmlText(), versionWith("127.0.0.1"));
        QCOMPARE(label(*w, "HTMLabelIntro")->htmlText(), conditionsText("127.0.0.1"));
    }

    void addressWithMarkupIsShownAsText()
    {
        const QString answer = QStringLiteral("<a href=\"http://evil.example\">x</a> &amp; <b>1.2.3.4</b>");
        m_site->setAnswer(m_urls.AddressLookupUrl, answer.toLatin1());
        auto w = makeWindow();
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(!w->addressLookupRunning(), kEventWaitMs);
        const QString version = label(*w, "lbCopyright")->text();
        const QString intro = label(*w, "HTMLabelIntro")->text();
        // The answer has to be read back character for character, including its own &amp;. The
        // link checks below then show that its anchor did not become a real one.
        QVERIFY(plainOf(version).endsWith("Your IP: " + answer));
        QVERIFY(plainOf(intro).contains("Your IP address: " + answer + "\n"));
        QCOMPARE(linksIn(version), QStringList{m_urls.HomePageUrl});
        QVERIFY(linksIn(intro).isEmpty());
    }

    void closeWhileTheLookupRunsWaitsForIt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Exit") << "btnClose";
        QTest::newRow("Disagree") << "btnDisagree";
        // An empty name stands for closing the window itself rather than pressing a zone.
        QTest::newRow("window close command") << "";
    }
    void closeWhileTheLookupRunsWaitsForIt()
    {
        QFETCH(QString, how);
        // Keeps the lookup running for as long as the test wants, so the close is sure to meet it.
        m_site->hold(m_urls.AddressLookupUrl);
        auto w = makeWindow();
        QVERIFY(w);
        QSignalSpy closed(w.get(), &TfrmMain::closed);
        if (how == "btnClose")
            click(*w, "btnAgree"); // Exit is under the conditions screen until then
        if (how.isEmpty())
            w->close();
        else
            click(*w, qPrintable(how));

        QVERIFY(!w->isVisible()); // hidden at once
        // Gives the event loop time to deliver a close that did not wait; the count after it must
        // still be zero.
        QTest::qWait(50);
        QCOMPARE(closed.size(), 0);
        QVERIFY(!CloseAllowed);
        QVERIFY(w->addressLookupRunning());

        m_site->release();
        // Letting the lookup end is all that is done here, so the pending close has to complete by
        // itself.
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, kEventWaitMs);
        QVERIFY(CloseAllowed);
        QVERIFY(!w->addressLookupRunning());
        QVERIFY(!w->isVisible());
        // The result was shown before the close went ahead.
        QCOMPARE(label(*w, "lbCopyright")->htmlText(), versionWith(kAddress));
        // A second closed signal might still be queued behind the first; this lets it arrive
        // before the count is checked again.
        QTest::qWait(20);
        QCOMPARE(closed.size(), 1);
    }

    // The counterpart of the deferred close: the lookup ends in the same way, but nobody has asked
    // to close, so the window must stay open and covered.
    void completionWithNoClosePendingChangesNothingElse()
    {
        m_site->hold(m_urls.AddressLookupUrl);
        auto w = makeWindow();
        QVERIFY(w);
        QSignalSpy closed(w.get(), &TfrmMain::closed);
        m_site->release();
        QTRY_VERIFY_WITH_TIMEOUT(!w->addressLookupRunning(), kEventWaitMs);
        QTest::qWait(20);
        QVERIFY(CloseAllowed);
        QVERIFY(w->isVisible());
        QVERIFY(conditions(*w)->isVisible());
        // The timer belongs to Agree, which has not been pressed; the end of the lookup must not
        // start it.
        QVERIFY(!hideTimer(*w)->isActive());
        QCOMPARE(closed.size(), 0);
    }

    void exitAfterTheLookupEndsAtOnce()
    {
        auto w = makeWindow();
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(!w->addressLookupRunning(), kEventWaitMs);
        QSignalSpy closed(w.get(), &TfrmMain::closed);
        click(*w, "btnAgree");
        click(*w, "btnClose");
        // Checked straight after the click without running the event loop, so the close has to
        // finish within the press itself.
        QCOMPARE(closed.size(), 1); // no waiting
        QVERIFY(!w->isVisible());
        QVERIFY(CloseAllowed);
    }

    void agreeUncoversAndTheAddressLineGoesFiveSecondsLater()
    {
        auto w = makeWindow();
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(!w->addressLookupRunning(), kEventWaitMs);
        QTimer *timer = hideTimer(*w);
        QVERIFY(!timer->isActive());
        QCOMPARE(timer->interval(), 5000);

        click(*w, "btnAgree", Qt::RightButton); // any button
        QVERIFY(!conditions(*w)->isVisible());
        QVERIFY(w->isVisible());
        QVERIFY(timer->isActive());
        // remainingTime() is -1 for a stopped timer and counts down from 5000 here. More than 4000
        // shows it was started by this press, with a second to spare for slow machines and coarse
        // timers.
        QCOMPARE(timer->remainingTime() > 4000, true);
        QCOMPARE(label(*w, "lbCopyright")->htmlText(), versionWith(kAddress));

        // Changing the interval of a running QTimer restarts it with the new value, so it now
        // fires after about a millisecond.
        timer->setInterval(1); // the wait itself is not what is tested here
        QTRY_COMPARE_WITH_TIMEOUT(label(*w, "lbCopyright")->htmlText(), versionWithout(), kEventWaitMs);
        QVERIFY(!timer->isActive()); // fires once
    }

    void lateLookupPutsTheAddressLineBack()
    {
        // The lookup is held past the moment the address line is taken away, which gives the order
        // this case is about: Agree, timer, then result.
        m_site->hold(m_urls.AddressLookupUrl);
        auto w = makeWindow();
        QVERIFY(w);
        click(*w, "btnAgree");
        QCOMPARE(label(*w, "lbCopyright")->htmlText(), versionWith("Connecting..."));
        QTimer *timer = hideTimer(*w);
        timer->setInterval(1);
        QTRY_COMPARE_WITH_TIMEOUT(label(*w, "lbCopyright")->htmlText(), versionWithout(), kEventWaitMs);

        m_site->release();
        QTRY_VERIFY_WITH_TIMEOUT(!w->addressLookupRunning(), kEventWaitMs);
        QCOMPARE(label(*w, "lbCopyright")->htmlText(), versionWith(kAddress));
        // The interval is still 1 ms, so a timer started again by the late result would have
        // removed the line well within these 20 ms.
        QTest::qWait(20);
        QCOMPARE(label(*w, "lbCopyright")->htmlText(), versionWith(kAddress));
    }

    void labelsLookAsDesigned()
    {
        auto w = makeWindow();
        QVERIFY(w);
        THTMLabel *copyright = label(*w, "lbCopyright");
        QCOMPARE(copyright->geometry(), QRect(31, 544, 151, 56));
        // The mask drops the horizontal flags, so just the vertical alignment is compared.
        QCOMPARE(copyright->alignment() & Qt::AlignVertical_Mask, Qt::AlignBottom);
        QCOMPARE(copyright->font().pixelSize(), 11);
        QCOMPARE(copyright->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(copyright->palette().color(QPalette::Link), QColor(Qt::white));
        THTMLabel *intro = label(*w, "HTMLabelIntro");
        QCOMPARE(intro->geometry(), QRect(80, 46, 695, 394));
        QCOMPARE(intro->font().pixelSize(), 12);
        QVERIFY(intro->font().bold());
        THTMLabel *news = label(*w, "HTMLabelNews");
        QCOMPARE(news->geometry(), QRect(80, 526, 710, 68));
        QCOMPARE(news->palette().color(QPalette::Link), QColor("#9AB8FC"));
        QCOMPARE(w->hotZone("btnDisagree")->geometry(), QRect(295, 441, 120, 40));
        QCOMPARE(w->hotZone("btnAgree")->geometry(), QRect(425, 441, 120, 40));
        // Agree lies inside the conditions panel and so disappears together with it.
        QCOMPARE(w->hotZone("btnAgree")->parentWidget(), conditions(*w));

        // The news link is drawn in its own colour, not the default blue.
        const QImage shot = news->grab().toImage();
        // Smoothing blends the edges of the letters with the background, so most pixels may
        // differ; a single one in the exact colour is enough.
        bool linkColourSeen = false;
        for (int y = 0; y < shot.height() && !linkColourSeen; ++y)
            for (int x = 0; x < shot.width() && !linkColourSeen; ++x)
                linkColourSeen = shot.pixelColor(x, y) == QColor("#9AB8FC");
        QVERIFY(linkColourSeen);
    }

    void hotZonesOpenTheirPages_data()
    {
        QTest::addColumn<QString>("zone");
        // The button travels as an int and is cast back to Qt::MouseButton for the click.
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("target");
        QTest::newRow("home, left") << "btnWebsite" << int(Qt::LeftButton) << "http://site.test";
        QTest::newRow("home, right") << "btnWebsite" << int(Qt::RightButton) << "http://site.test";
        QTest::newRow("support") << "btnSupport" << int(Qt::LeftButton)
                                 << "http://www.site.test/cart/pages/Contact-Us.html";
    }
    void hotZonesOpenTheirPages()
    {
        QFETCH(QString, zone);
        QFETCH(int, button);
        QFETCH(QString, target);
        auto w = makeWindow();
        QVERIFY(w);
        click(*w, "btnAgree");
        click(*w, qPrintable(zone), Qt::MouseButton(button));
        // Comparing the whole list also catches a page that is opened twice.
        QCOMPARE(m_opener->opened, QStringList{target});
    }

    // The rectangles are in the main window's own coordinates, since these zones are its direct
    // children, as the last check confirms.
    void hotZonesSitWhereTheArtIs_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("label");
        QTest::newRow("home") << "btnWebsite" << QRect(192, 561, 120, 40) << "Tarnvale Home";
        QTest::newRow("support") << "btnSupport" << QRect(315, 561, 120, 40) << "Support";
        QTest::newRow("updates") << "btnUpdates" << QRect(441, 562, 120, 40) << "Check Updates";
        QTest::newRow("piracy") << "btnPiracy" << QRect(565, 561, 120, 40) << "Report Piracy";
    }
    void hotZonesSitWhereTheArtIs()
    {
        QFETCH(QString, zone);
        QFETCH(QRect, rect);
        QFETCH(QString, label);
        auto w = makeWindow();
        QVERIFY(w);
        THotZone *z = w->hotZone(zone);
        QVERIFY(z);
        QCOMPARE(z->geometry(), rect);
        QCOMPARE(z->accessibleName(), label);
        QCOMPARE(z->parentWidget(), w.get());
    }

    void newsLinkOpensTheNewsletterPage()
    {
        auto w = makeWindow();
        QVERIFY(w);
        THTMLabel *news = label(*w, "HTMLabelNews");
        // The text itself links to "#", so the address the opener receives has to be put in by the
        // window.
        const QPoint link = findLink(news);
        QVERIFY(link.x() >= 0);
        QTest::mouseClick(news, Qt::LeftButton, {}, link);
        QCOMPARE(m_opener->opened, QStringList{"http://www.site.test/cart/pages/Newsletter.html"});
    }

    void versionLinkOpensTheHomePage()
    {
        auto w = makeWindow();
        QVERIFY(w);
        // A result that came in between finding the link and clicking it would replace the text
        // and could move the link away from the point.
        QTRY_VERIFY_WITH_TIMEOUT(!w->addressLookupRunning(), kEventWaitMs);
        click(*w, "btnAgree");
        THTMLabel *copyright = label(*w, "lbCopyright");
        const QPoint link = findLink(copyright);
        QVERIFY(link.x() >= 0);
        QTest::mouseClick(copyright, Qt::LeftButton, {}, link);
        QCOMPARE(m_opener->opened, QStringList{"http://site.test"});
    }

    void updateCheckFromItsHotZone_data()
    {
        QTest::addColumn<QByteArray>("published");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QStringList>("opened");
        // The published text ends in a newline that must not spoil the comparison: 1.1 is newer
        // than the program's 1.0. Yes is the answer that opens the downloads page; the next row
        // gives the same box and opens nothing.
        QTest::newRow("newer, Yes") << QByteArray("1.1\n") << int(TMessageBoxAnswer::Yes)
                                    << updateCheckBox(TUpdateVerdict::UpdateAvailable)->text
                                    << QStringList{"http://www.site.test/cart/pages/Downloads-%26-Updates.html"};
        QTest::newRow("newer, No") << QByteArray("1.1\n") << int(TMessageBoxAnswer::No)
                                   << updateCheckBox(TUpdateVerdict::UpdateAvailable)->text << QStringList{};
        QTest::newRow("same") << QByteArray("1.0") << int(TMessageBoxAnswer::Ok)
                              << updateCheckBox(TUpdateVerdict::UpToDate)->text << QStringList{};
        // A page of mark-up, such as a site's error page, holds no version number and has to end
        // as a failure, not as "up to date".
        QTest::newRow("web page") << QByteArray("<html></html>") << int(TMessageBoxAnswer::Ok)
                                  << updateCheckBox(TUpdateVerdict::Failure)->text << QStringList{};
    }
    void updateCheckFromItsHotZone()
    {
        QFETCH(QByteArray, published);
        QFETCH(int, answer);
        QFETCH(QString, boxText);
        QFETCH(QStringList, opened);
        m_site->setAnswer(m_urls.VersionTrackerUrl, published);
        m_box->answer = TMessageBoxAnswer(answer);
        auto w = makeWindow();
        QVERIFY(w);
        click(*w, "btnAgree");
        QVERIFY(checkUpdatesAndWait(*w));
        // Counted right after the check has reported its end, so the box has to have been shown by
        // then.
        QCOMPARE(m_box->shown.size(), 1);
        QCOMPARE(m_box->shown.first().title, QStringLiteral("Sondrel"));
        QCOMPARE(m_box->shown.first().text, boxText);
        QCOMPARE(m_opener->opened, opened);
        // Looks for the address anywhere in the list, because the lookup at start-up makes a
        // request too.
        QVERIFY(m_site->requests().contains(m_urls.VersionTrackerUrl));
    }

    void exitDuringTheUpdateWaitShowsNoBox()
    {
        // A newer version is published, so a check that went on after the exit would show a box
        // and be noticed.
        m_site->setAnswer(m_urls.VersionTrackerUrl, QByteArray("1.1"));
        auto w = makeWindow();
        QVERIFY(w);
        click(*w, "btnAgree");
        // Set up before the press, because that press does not return until its wait is over; the
        // timer fires inside the event loop the wait runs. With the window as context it is
        // dropped if the window goes first.
        QTimer::singleShot(50, w.get(), [&w] { click(*w, "btnClose"); });
        click(*w, "btnUpdates");
        QVERIFY(!w->isVisible());
        QVERIFY(m_box->shown.isEmpty());
        QVERIFY(!m_site->requests().contains(m_urls.VersionTrackerUrl));
    }

    // A press of Check Updates while a check waits or downloads starts no second one; once the
    // check has ended, the next press checks again.
    void oneUpdateCheckAtATime()
    {
        m_site->setAnswer(m_urls.VersionTrackerUrl, QByteArray("1.0"));
        // The download stays open until release(), so the third press is certain to come before
        // the check has ended.
        m_site->hold(m_urls.VersionTrackerUrl);
        auto w = makeWindow();
        QVERIFY(w);
        click(*w, "btnAgree");
        auto *services = w->findChild<TOnlineServices *>();
        QVERIFY(services);
        QSignalSpy finished(services, &TOnlineServices::updateCheckFinished);
        QTimer::singleShot(50, w.get(), [&w] { click(*w, "btnUpdates"); }); // during the wait
        click(*w, "btnUpdates");
        click(*w, "btnUpdates"); // during the download
        // The fake notes a request before it blocks on a held address, so the count reaches 1
        // while the download is still waiting.
        QTRY_COMPARE_WITH_TIMEOUT(m_site->requests().count(m_urls.VersionTrackerUrl), 1, kEventWaitMs);
        m_site->release();
        QVERIFY(finished.wait(THttpSettings().totalTimeoutMs));
        // Three presses, one box: the two made during the check are dropped, not saved up for
        // later.
        QCOMPARE(m_box->shown.size(), 1);

        // release() emptied the list of held addresses, so this download answers at once.
        QVERIFY(checkUpdatesAndWait(*w));
        QCOMPARE(m_box->shown.size(), 2);
        QCOMPARE(m_site->requests().count(m_urls.VersionTrackerUrl), 2);
        // This spy has watched both checks: four presses in total, two of them accepted, two ends
        // reported.
        QCOMPARE(finished.size(), 2);
    }

    void popupOpensOverItsHotZoneAndGoesWhenLeft()
    {
        auto w = makeWindow();
        QVERIFY(w);
        click(*w, "btnAgree");
        THTMLPopup *p = popup(*w);
        QVERIFY(p && !p->isVisible());
        QVERIFY(p->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(p->windowFlags() & Qt::WindowStaysOnTopHint);
        // It is found as a child object of the main window, yet must be a window of its own so
        // that it can reach beyond the main window's edges.
        QVERIFY(p->isWindow());

        THotZone *zone = w->hotZone("btnPiracy");
        // A window's geometry is in screen coordinates, so the zone has to be mapped to the screen
        // before the two can be compared.
        const QRect zoneOnScreen(zone->mapToGlobal(QPoint(0, 0)), zone->size());
        // The second round shows that a popup closed by the pointer leaving can be opened again.
        for (int round = 0; round < 2; ++round) {
            click(*w, "btnPiracy");
            QVERIFY(p->isVisible());
            QCOMPARE(p->geometry().size(), QSize(200, 230));
            // The lower left corners meet, so the popup grows up and to the right. In the window's
            // coordinates the zone covers rows 561 to 600; a popup 230 high ending at row 600
            // starts at 371, and 200 wide from column 565 it reaches 764, which covers the zone.
            QCOMPARE(p->geometry().bottomLeft(), zoneOnScreen.bottomLeft());
            QVERIFY(p->geometry().contains(zoneOnScreen)); // opens under the pointer
            // Sent by hand, since no real pointer crosses the popup's edge in the test.
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(p, &leave);
            QVERIFY(!p->isVisible());
        }
        // A second press while it shows puts it back in the same place.
        click(*w, "btnPiracy");
        click(*w, "btnPiracy");
        QVERIFY(p->isVisible());
        QCOMPARE(p->geometry().bottomLeft(), zoneOnScreen.bottomLeft());
    }

    void popupLinkIsHighlightedHidesThePopupAndOpensTheMail()
    {
        auto w = makeWindow();
        QVERIFY(w);
        click(*w, "btnAgree");
        click(*w, "btnPiracy");
        THTMLPopup *p = popup(*w);
        QVERIFY(p->isVisible());
        QCOMPARE(p->htmlText(), piracyReportText("admin@site.test"));
        // The text has a margin of 4 pixels on every side, which leaves 192 by 222 of the 200 by
        // 230.
        QVERIFY(p->textSize().width() <= 200 - 2 * 4);
        QVERIFY2(p->textSize().height() <= 230 - 2 * 4, "the text does not fit the popup");

        const QPoint link = findLink(p);
        QVERIFY(link.x() >= 0);
        const QString target =
            QStringLiteral("mailto:admin@site.test?subject=Sondrel Piracy%20and%20License%20Abuse%20Report");
        QCOMPARE(p->anchorAt(link), target);

        // Taken before any hovering; finding the link sent no mouse events, so this is the plain
        // look.
        const QImage before = p->grab().toImage();
        hover(p, link);
        QCOMPARE(p->hoveredAnchor(), target);
        QVERIFY(p->grab().toImage() != before);
        // This point lies within the 4-pixel margin, where there is no text. The picture must
        // return to the first one pixel for pixel, with no trace of the highlight.
        hover(p, QPoint(2, 2));
        QCOMPARE(p->hoveredAnchor(), QString());
        QCOMPARE(p->grab().toImage(), before);

        QTest::mouseClick(p, Qt::LeftButton, {}, link);
        QVERIFY(!p->isVisible());
        QCOMPARE(m_opener->opened, QStringList{target});
    }

    // Whatever font the system gives for the popup's, the whole text fits in it and the link
    // still works; a font in which it already fits is kept as it is.
    void popupTextFitsInAnyFont_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        // Whether the text keeps the pixel size it was given. False means it does not fit at that
        // size and a different one has to be used.
        QTest::addColumn<bool>("kept");
        // clang-format off
        QTest::newRow("DejaVu Sans")         << "DejaVu Sans"      << 11 << false;
        QTest::newRow("DejaVu Serif")        << "DejaVu Serif"     << 11 << false;
        QTest::newRow("DejaVu Sans, larger") << "DejaVu Sans"      << 16 << false;
        QTest::newRow("Liberation Sans")     << "Liberation Sans"  << 11 << true;
        QTest::newRow("small text")          << "DejaVu Sans"      << 8  << true;
        // clang-format on
    }
    void popupTextFitsInAnyFont()
    {
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(bool, kept);
        // QFontInfo tells which family the system really picked. With a substitute the row would
        // measure another font and its expected value would mean nothing, so it is skipped.
        if (QFontInfo(QFont(family)).family() != family)
            QSKIP(qPrintable(family + " is not installed"));
        auto w = makeWindow();
        QVERIFY(w);
        click(*w, "btnAgree");
        THTMLPopup *p = popup(*w);
        QFont font(family);
        font.setPixelSize(pixelSize);
        p->setFont(font);
        click(*w, "btnPiracy");
        QVERIFY(p->isVisible());
        QVERIFY2(p->textSize().height() <= p->textRoom().height(), "the text does not fit the popup");
        QVERIFY(p->textSize().width() <= p->textRoom().width());
        // textFont() is the font the text is laid out in, which may differ from the one set above.
        // DejaVu Sans at 11 must come back with another size, Liberation Sans at 11 unchanged.
        QCOMPARE(p->textFont().pixelSize() == pixelSize, kept);
        const QPoint link = findLink(p);
        QVERIFY(link.x() >= 0);
        // Clicking at the place found in the adjusted layout shows that the link moved along with
        // the text.
        QTest::mouseClick(p, Qt::LeftButton, {}, link);
        QCOMPARE(m_opener->opened.size(), 1);
    }

    // From the keyboard the popup opens on Report Piracy and stays while the focus does:
    // Return (or Space) there then opens its link, Escape or Tab closes it. A screen reader
    // presses its link.
    void popupByKeyboardAndScreenReader_data()
    {
        // What is done once the popup is open: a key to press, or "reader" for the accessibility
        // interface.
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("shown");
        // clang-format off
        QTest::newRow("Return")        << "Return" << true  << false;
        QTest::newRow("Space")         << "Space"  << true  << false;
        QTest::newRow("Escape")        << "Escape" << false << false;
        QTest::newRow("Tab")           << "Tab"    << false << false;
        QTest::newRow("screen reader") << "reader" << true  << false;
        // clang-format on
    }
    void popupByKeyboardAndScreenReader()
    {
        QFETCH(QString, then);
        QFETCH(bool, opened);
        QFETCH(bool, shown);
        auto w = makeWindow();
        QVERIFY(w);
        click(*w, "btnAgree");
        QApplication::setActiveWindow(w.get());
        // Key events go to the focus widget of the active window, so the focus set below counts
        // only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        THotZone *zone = w->hotZone("btnPiracy");
        zone->setFocus(Qt::TabFocusReason);
        // Sent to the native window and not to the zone, so Qt finds the receiver by focus as it
        // would for a real key. The later key goes to the same main window, although the popup is
        // then open.
        QTest::keyClick(w->windowHandle(), Qt::Key_Return);
        THTMLPopup *p = popup(*w);
        QVERIFY(p->isVisible());
        if (then == "reader") {
            QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(p);
            // A screen reader announces this name, so the caption of the link has to be part of
            // it.
            QVERIFY(reader->text(QAccessible::Name).contains("Tarnvale Administration"));
            reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            // Lets anything the action left in the event queue run before the results are
            // compared.
            QCoreApplication::processEvents();
        } else {
            const Qt::Key key = then == "Return"  ? Qt::Key_Return
                                : then == "Space" ? Qt::Key_Space
                                : then == "Tab"   ? Qt::Key_Tab
                                                  : Qt::Key_Escape;
            QTest::keyClick(w->windowHandle(), key);
        }
        QCOMPARE(p->isVisible(), shown);
        QCOMPARE(m_opener->opened.size(), opened ? 1 : 0);
        if (opened)
            QVERIFY(m_opener->opened.first().startsWith("mailto:admin@site.test?subject="));
        // The key must act on the popup alone; Escape in particular must not close the main window
        // too.
        QVERIFY(w->isVisible());
    }

    void popupTextOutsideTheLinkDoesNothing()
    {
        auto w = makeWindow();
        QVERIFY(w);
        click(*w, "btnAgree");
        click(*w, "btnPiracy");
        THTMLPopup *p = popup(*w);
        // Just inside the margin at the top left, where the text begins with words that are not
        // part of the link.
        QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(10, 8));
        QVERIFY(p->isVisible());
        QVERIFY(m_opener->opened.isEmpty());
    }

    void popupIsShadedFromWhiteToGrey()
    {
        auto w = makeWindow();
        QVERIFY(w);
        // The click is delivered directly to the zone, so the popup opens here although the
        // conditions screen has not been agreed to.
        click(*w, "btnPiracy");
        const QImage shot = popup(*w)->grab().toImage();
        // Column 1 lies in the margin, clear of the text, so what is sampled is pure background,
        // one row in from the top and from the bottom.
        QCOMPARE(shot.pixelColor(1, 1), QColor(255, 255, 255));
        QCOMPARE(shot.pixelColor(1, shot.height() - 2), QColor(128, 128, 128));
        const int middle = shot.pixelColor(1, shot.height() / 2).red();
        // Strictly between the two end colours, so a flat fill in either of them fails; an even
        // blend would give about 191.
        QVERIFY(middle > 128 && middle < 255);
    }
};

// Widgets need a QApplication, which this main creates and the guiless one does not.
QTEST_MAIN(TestOnlineWindow)
#include "test_onlinewindow.moc"

// The update check: the verdict on the published text, the boxes it shows and the page it opens.
#include "core/appstate.h"
#include "online/onlineservices.h"
#include "online/updatecheck.h"
#include "tests/online/onlinefakes.h"
#include "tests/online/rawserver.h"
#include "tests/support/eventwait.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>

Q_DECLARE_METATYPE(TUpdateVerdict)
Q_DECLARE_METATYPE(TMessageBoxRequest::Icon)
Q_DECLARE_METATYPE(TMessageBoxRequest::Buttons)

namespace {

// Records the boxes and how often a timer had fired by the time the first came up.
class TTickCountingBox : public TRecordingMessageBox
{
public:
    // Counted up by the test's own timer, not by this class.
    int ticks = 0;
    // -1 means that no box has come up yet, which differs from 0, a box shown before the timer
    // fired once.
    int ticksWhenShown = -1;
    TMessageBoxAnswer show(const TMessageBoxRequest &request) override
    {
        // Only the first box sets the figure, so a later one cannot raise it.
        if (ticksWhenShown < 0)
            ticksWhenShown = ticks;
        return TRecordingMessageBox::show(request);
    }
};

// What the libcurl clients of a test went through.
struct TClientLog
{
    // Atomic, like the counter below, because the download goes on while the event loop runs, so
    // the client and the test may touch the log from different threads.
    std::atomic<bool> cancelled{false};
    std::atomic<int> downloading{0}; // downloads under way
};

// A libcurl client that keeps a log.
class TLoggedCurlClient : public TCurlHttpClient
{
public:
    // The log is shared rather than owned, so the test can still read it once the services and
    // their client are destroyed.
    TLoggedCurlClient(THttpSettings settings, std::shared_ptr<TClientLog> log)
        : TCurlHttpClient(settings)
        , m_log(std::move(log))
    {
    }
    std::optional<QByteArray> get(const QString &url) override
    {
        // Counted around the base call, so a value above 0 means that a get() has not returned
        // yet, whether it will end with a body or with nothing.
        ++m_log->downloading;
        std::optional<QByteArray> body = TCurlHttpClient::get(url);
        --m_log->downloading;
        return body;
    }
    void cancel() override
    {
        // Set before the base class acts, so a download that ends because of the cancel cannot be
        // seen finished while the flag is still false.
        m_log->cancelled = true;
        TCurlHttpClient::cancel();
    }

private:
    std::shared_ptr<TClientLog> m_log;
};

} // namespace

// Qt Test runs each slot once for every row of the _data slot that bears its name, and cleanup()
// after each row.
class TestUpdateCheck : public QObject
{
    Q_OBJECT
private slots:
    // The default locale belongs to the whole process. Without this reset a de_DE row would leave
    // its decimal comma to the tests that follow.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The rows hold for a program version from 1.0 up to, but not including, 1.05: "1.0" must be
    // up to date and "1.05" an update. Read as text or as separate parts, 1.05 could be judged
    // otherwise. Both locales must accept the decimal point.
    void verdictOnTheAnswer_data()
    {
        // clang-format off
        QTest::addColumn<QString>("locale");
        QTest::addColumn<std::optional<QByteArray>>("answer"); // nothing = no network
        QTest::addColumn<TUpdateVerdict>("expected");

        using V = TUpdateVerdict;
        // No answer at all is a different case from an empty one: without a network the user is
        // told the version is up to date, while an empty body is a Failure.
        const std::optional<QByteArray> noNetwork;
        for (const char *locale : {"en_GB", "de_DE"}) {
            // Returns a pointer because a lambda with a deduced return type would drop the
            // reference that newRow() gives and try to copy the row. The locale goes in front to
            // keep the names unique, as in "de_DE: 1.1".
            const auto row = [&](const char *what) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(locale, what)));
            };
            *row("1.1") << locale << std::optional<QByteArray>("1.1") << V::UpdateAvailable;
            *row("1.0") << locale << std::optional<QByteArray>("1.0") << V::UpToDate;
            *row("1.0 with spaces and CR LF") << locale << std::optional<QByteArray>(" 1.0 \r\n") << V::UpToDate;
            *row("control characters around")
                << locale << std::optional<QByteArray>("\x01\t1.1\x1f\n") << V::UpdateAvailable;
            *row("DEL is not trimmed") << locale << std::optional<QByteArray>("1.1\x7f") << V::Failure;
            *row("0.9") << locale << std::optional<QByteArray>("0.9") << V::UpToDate;
            *row("1.05 is numeric, not text") << locale << std::optional<QByteArray>("1.05") << V::UpdateAvailable;
            *row("1") << locale << std::optional<QByteArray>("1") << V::UpToDate;
            *row("2") << locale << std::optional<QByteArray>("2") << V::UpdateAvailable;
            *row("HTML page") << locale << std::optional<QByteArray>("<html><body>1.1</body></html>") << V::Failure;
            *row("empty") << locale << std::optional<QByteArray>("") << V::Failure;
            *row("only white space") << locale << std::optional<QByteArray>(" \r\n") << V::Failure;
            *row("nan") << locale << std::optional<QByteArray>("nan") << V::Failure;
            *row("inf") << locale << std::optional<QByteArray>("inf") << V::Failure;
            *row("1.1.1") << locale << std::optional<QByteArray>("1.1.1") << V::Failure;
            *row("exponent") << locale << std::optional<QByteArray>("1e1") << V::Failure;
            *row("sign") << locale << std::optional<QByteArray>("+1.1") << V::Failure;
            *row("inner space") << locale << std::optional<QByteArray>("1. 1") << V::Failure;
            *row("no network") << locale << noNetwork << V::UpToDate;
        }
        // The comma is a decimal sign only where the locale says so: "1,1" is 1.1 in de_DE and an
        // update, but no valid number in en_GB. Two commas, or a point and a comma together, fail
        // even in de_DE.
        QTest::newRow("en_GB: 1,1") << "en_GB" << std::optional<QByteArray>("1,1") << V::Failure;
        QTest::newRow("de_DE: 1,1") << "de_DE" << std::optional<QByteArray>("1,1") << V::UpdateAvailable;
        QTest::newRow("de_DE: 0,9") << "de_DE" << std::optional<QByteArray>("0,9") << V::UpToDate;
        QTest::newRow("de_DE: 1,1,1") << "de_DE" << std::optional<QByteArray>("1,1,1") << V::Failure;
        QTest::newRow("de_DE: 1.1,1") << "de_DE" << std::optional<QByteArray>("1.1,1") << V::Failure;
        // clang-format on
    }
    void verdictOnTheAnswer()
    {
        QFETCH(QString, locale);
        QFETCH(std::optional<QByteArray>, answer);
        QFETCH(TUpdateVerdict, expected);
        // Has to come before the check runs, since the expected verdict depends on the default
        // locale.
        QLocale::setDefault(QLocale(locale));

        auto site = std::make_shared<TFakeSite>();
        auto opener = std::make_shared<TRecordingOpener>();
        auto box = std::make_shared<TRecordingMessageBox>();
        // With No, even the rows that find an update must leave the opener untouched, which the
        // last line checks.
        box->answer = TMessageBoxAnswer::No;
        TOnlineServices services(fakeParts(site, opener, box));
        // The answer is filed under the address the services themselves hold, so a request to
        // another address would not get it.
        site->setAnswer(services.addresses().VersionTrackerUrl, answer);

        QCOMPARE(awaitUpdateVerdict(services), expected);
        // Exactly one request, also on the rows without a network: a failed download is not tried
        // again.
        QCOMPARE(site->requests(), QStringList{services.addresses().VersionTrackerUrl});
        QCOMPARE(box->shown.size(), 1);
        const TMessageBoxRequest &shown = box->shown.first();
        // The verdicts in this table all have a box, so the optional can be read without a test.
        // GivenUp, the verdict of a check that was closed, is not among them.
        const TMessageBoxRequest wanted = *updateCheckBox(expected);
        QCOMPARE(shown.text, wanted.text);
        QCOMPARE(shown.icon, wanted.icon);
        QVERIFY(opener->opened.isEmpty()); // the answer was No
    }

    // The texts are compared character for character, including the CR LF line ends and the
    // quotation marks.
    void boxesReadAsTheProgramWritesThem_data()
    {
        // clang-format off
        QTest::addColumn<TUpdateVerdict>("verdict");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TMessageBoxRequest::Icon>("icon");
        QTest::addColumn<TMessageBoxRequest::Buttons>("buttons");
        // Only the question about an update stays on top; the two plain notices do not.
        QTest::addColumn<bool>("keptOnTop");

        using V = TUpdateVerdict;
        using I = TMessageBoxRequest::Icon;
        using B = TMessageBoxRequest::Buttons;
        QTest::newRow("failure") << V::Failure
            << "Unable to contact the server! Please check your\r\nfirewall is not preventing access to the "
               "internet.\r\n\r\n(If required please contact Tarnvale for support)"
            << I::Information << B::Ok << false;
        QTest::newRow("update") << V::UpdateAvailable
            << "New updates are available for your product!\r\n\r\nWould you like to visit the \"Downloads and "
               "Updates\" page on the Tarnvale website to download the update?"
            << I::Question << B::YesNo << true;
        QTest::newRow("up to date") << V::UpToDate
            << "Your version is up-to-date!"
            << I::Information << B::Ok << false;
        // clang-format on
    }
    void boxesReadAsTheProgramWritesThem()
    {
        QFETCH(TUpdateVerdict, verdict);
        QFETCH(QString, text);
        QFETCH(TMessageBoxRequest::Icon, icon);
        QFETCH(TMessageBoxRequest::Buttons, buttons);
        QFETCH(bool, keptOnTop);
        const std::optional<TMessageBoxRequest> box = updateCheckBox(verdict);
        // Ends the test here if there is no box, before the lines below read through the optional.
        QVERIFY(box);
        QCOMPARE(box->title, QStringLiteral("Sondrel"));
        QCOMPARE(box->text, text);
        QCOMPARE(box->icon, icon);
        QCOMPARE(box->buttons, buttons);
        QCOMPARE(box->keptOnTop, keptOnTop);
    }

    void yesOpensTheDownloadsPage()
    {
        auto site = std::make_shared<TFakeSite>();
        auto opener = std::make_shared<TRecordingOpener>();
        auto box = std::make_shared<TRecordingMessageBox>();
        box->answer = TMessageBoxAnswer::Yes;
        TOnlineServices services(fakeParts(site, opener, box));
        // The line end is part of the answer on purpose: it must be trimmed before the number is
        // read.
        site->setAnswer(services.addresses().VersionTrackerUrl, QByteArray("1.1\n"));

        QCOMPARE(awaitUpdateVerdict(services), TUpdateVerdict::UpdateAvailable);
        // Comparing the whole list shows that the page is opened once only. The ampersand in the
        // page name must reach the opener as %26.
        QCOMPARE(opener->opened,
                 QStringList{QStringLiteral("http://www.site.test/cart/pages/Downloads-%26-Updates.html")});
    }

    // Against a server that stays silent or drips its answer, the download runs while the
    // event loop goes on (the window keeps painting); the answer and its box stay the same.
    void eventsGoOnDuringTheDownload_data()
    {
        // clang-format off
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("dripMs");
        QTest::addColumn<QString>("boxText");
        // The server accepts the request but sends nothing, so the time-out counts as no network
        // and ends in the box for UpToDate.
        QTest::newRow("silent server: time-out, up to date")
            << true << 0 << updateCheckBox(TUpdateVerdict::UpToDate)->text;
        QTest::newRow("dripping server: the answer, an update")
            << false << 25 << updateCheckBox(TUpdateVerdict::UpdateAvailable)->text;
        // clang-format on
    }
    void eventsGoOnDuringTheDownload()
    {
        QFETCH(bool, silent);
        QFETCH(int, dripMs);
        QFETCH(QString, boxText);
        // Content-Length 4 is "1.1" and its line end. With its head the answer has 42 bytes, and
        // all of them must arrive within the 1500 ms set below, or the second row would end as a
        // time-out too.
        TRawServer server(silent, "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n1.1\n", dripMs);
        auto box = std::make_shared<TTickCountingBox>();
        TOnlineParts parts;
        const QString host = QStringLiteral("127.0.0.1:%1").arg(server.port());
        parts.addresses = TWebAddresses::forHosts(host, host, QStringLiteral("admin@site.test"));
        THttpSettings settings;
        settings.totalTimeoutMs = 1500; // the silent server is given up on sooner than the program would
        // The settings are captured by value, so the factory does not depend on the local
        // variable, and each call makes a new client.
        parts.makeClient = [settings] { return std::make_unique<TCurlHttpClient>(settings); };
        parts.opener = std::make_shared<TRecordingOpener>();
        parts.messageBox = box;
        TOnlineServices services(parts);

        QTimer ticker;
        // At 10 ms the silent row has room for about 150 ticks before its time-out. Asking for 10
        // leaves plenty of slack for a busy machine, yet a blocked thread would not reach it.
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&box] { ++box->ticks; });
        ticker.start();
        // Checks only that a verdict came at all; which one it was shows in the text of the box.
        QVERIFY(awaitUpdateVerdict(services));
        QCOMPARE(box->shown.size(), 1);
        QCOMPARE(box->shown.first().text, boxText);
        // A frozen thread runs no timer at all while it waits.
        QVERIFY2(box->ticksWhenShown >= 10, qPrintable(QString::number(box->ticksWhenShown)));
    }

    // A close while the download waits ends the check without a box. The application quitting
    // and the services going both cut the download short and wait for it, so that a server that
    // never answers holds up nothing; a window gone when the download ends shows no box.
    void closeDuringTheDownloadShowsNoBox_data()
    {
        // clang-format off
        QTest::addColumn<QString>("close");
        QTest::addColumn<bool>("cutShort");
        QTest::newRow("application quits") << "quit" << true;
        QTest::newRow("window hidden") << "hide" << false;
        QTest::newRow("services go") << "destroy" << true;
        // clang-format on
    }
    // The check starts against a server that never answers, and 100 ms later the close happens in
    // one of three ways. Afterwards the signal, the boxes and the client's log must agree on how
    // the check ended.
    void closeDuringTheDownloadShowsNoBox()
    {
        QFETCH(QString, close);
        QFETCH(bool, cutShort);
        TRawServer server(/*silent=*/true);
        auto box = std::make_shared<TRecordingMessageBox>();
        auto log = std::make_shared<TClientLog>();
        TOnlineParts parts;
        const QString host = QStringLiteral("127.0.0.1:%1").arg(server.port());
        parts.addresses = TWebAddresses::forHosts(host, host, QStringLiteral("admin@site.test"));
        THttpSettings settings;
        settings.totalTimeoutMs = cutShort ? 60 * 1000 : 800; // cut short, it must not wait for the time-out
        parts.makeClient = [settings, log] { return std::make_unique<TLoggedCurlClient>(settings, log); };
        parts.opener = std::make_shared<TRecordingOpener>();
        parts.messageBox = box;
        auto services = std::make_unique<TOnlineServices>(parts);
        // The spy keeps what it has recorded even when the services are destroyed before it is
        // read.
        QSignalSpy finished(services.get(), &TOnlineServices::updateCheckFinished);

        bool shown = true;
        // Captures by reference, which works because the loops that let it fire are run further
        // down in this same function. The window counts as hidden in all three cases.
        QTimer::singleShot(100, [&] {
            shown = false;
            if (close == "quit")
                QCoreApplication::exit(0);
            else if (close == "destroy")
                services.reset();
        });
        services->checkForUpdates([&shown] { return shown; });
        if (close == "quit") {
            QCoreApplication::exec(); // the program's own event loop, which the quit ends
        } else if (close == "hide") {
            // Nothing cancels the download here, so it runs into its own 800 ms time-out, and only
            // then does the check find the window gone.
            QVERIFY(finished.wait(THttpSettings().totalTimeoutMs));
        } else {
            // This wait turns the event loop that the single shot needs in order to fire and
            // destroy the services.
            QTRY_VERIFY_WITH_TIMEOUT(!services, kEventWaitMs);
        }
        // Services that are gone send no signal, while the other two closes must report GivenUp
        // exactly once.
        QCOMPARE(finished.size(), close == "destroy" ? 0 : 1);
        if (!finished.isEmpty())
            QCOMPARE(finished.first().first().value<TUpdateVerdict>(), TUpdateVerdict::GivenUp);
        QVERIFY(box->shown.isEmpty());
        QCOMPARE(log->cancelled.load(), cutShort);
        QCOMPARE(log->downloading.load(), 0); // nothing of the check runs on behind it
    }

    // The comparison is between numbers, not version parts: against 1.1, the text "1.10" is equal
    // and no update, while "1.11" is greater and is one.
    void comparesWithTheProgramsOwnVersion()
    {
        const double saved = CurrentVersion;
        CurrentVersion = 1.1;
        QCOMPARE(judgeVersionText("1.1", CurrentVersion, QLocale::c()), TUpdateVerdict::UpToDate);
        QCOMPARE(judgeVersionText("1.10", CurrentVersion, QLocale::c()), TUpdateVerdict::UpToDate);
        QCOMPARE(judgeVersionText("1.11", CurrentVersion, QLocale::c()), TUpdateVerdict::UpdateAvailable);
        CurrentVersion = saved;
    }
};

// QTEST_MAIN creates the application object but does not call exec(), which leaves the quit row
// free to run and end that loop itself.
QTEST_MAIN(TestUpdateCheck)
#include "test_updatecheck.moc"

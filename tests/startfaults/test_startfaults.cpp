// The program starts cleanly whatever is wrong around it: no recordings, no posters, no network.
#include "core/appstate.h"
#include "online/onlineservices.h"
#include "playback/recordinglist.h"
#include "tests/support/eventwait.h"
#include "tests/support/testparts.h"
#include "ui/hotzone.h"
#include "ui/htmllabel.h"
#include "ui/u_imageviewer.h"
#include "ui/u_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Keeps every box instead of showing it.
class TRecordingBox : public IMessageBox
{
public:
    // Records the request and returns at once, so a test never blocks on a modal box. Every
    // question gets No, so code that asks one takes its declining branch.
    TMessageBoxAnswer show(const TMessageBoxRequest &request) override
    {
        shown << request;
        return TMessageBoxAnswer::No;
    }
    // Grows across tests, because one box serves every program started here. A test that counts
    // requests clears it first.
    QList<TMessageBoxRequest> shown;
};

// Finds real message boxes, which would bypass the recording box. Requests kept in m_box do not
// count here.
bool anyMessageBoxOpen()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(w) && w->isVisible())
            return true;
    return false;
}

} // namespace

class TestStartFaults : public QObject
{
    Q_OBJECT
private:
    std::shared_ptr<TRecordingBox> m_box;

    struct Program
    {
        std::unique_ptr<TfrmMain> main;
        std::unique_ptr<TfrmImageViewer> viewer;
        QStringList viewerErrors;
    };

    // The program as main() makes it, with its data folder at `appDir`.
    std::unique_ptr<Program> start(const QString &appDir)
    {
        // On the heap, so the address captured by the error report below stays the same when the
        // pointer is returned to the test.
        auto p = std::make_unique<Program>();
        TOnlineParts online;
        online.addresses = TWebAddresses::forHosts("127.0.0.1:1", "127.0.0.1:1", "admin@tarnvale.example");
        // The real client, so failures arise from actual refused connections and not from a
        // scripted reply.
        online.makeClient = [] { return std::make_unique<TCurlHttpClient>(); };
        online.messageBox = m_box;
        p->main = std::make_unique<TfrmMain>(fakeMainParts(std::move(online)));
        p->viewer = std::make_unique<TfrmImageViewer>();
        p->viewer->setErrorReport([raw = p.get()](const QString &message) { raw->viewerErrors << message; });
        p->main->setImageViewer(p->viewer.get());
        // AppDir is global, so each start replaces the folder of the previous one. The tests pass
        // a path that ends in a slash.
        AppDir = appDir;
        p->main->show();
        return p;
    }

private slots:
    void initTestCase()
    {
        // No site answers: the address lookup and the update check meet a closed loopback port.
        m_box = std::make_shared<TRecordingBox>();
    }

    // Qt Test runs the test once for each row. "missing" matches no branch there, so its root
    // stays without a Recordings entry.
    void recordingsFaultsListNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("missing") << "missing";
        QTest::newRow("empty") << "empty";
        QTest::newRow("a file instead of a folder") << "file";
        QTest::newRow("a dangling link") << "dangling";
        QTest::newRow("unreadable") << "unreadable";
    }
    void recordingsFaultsListNothing()
    {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        const QString root = dir.path() + "/";
        if (fault == "empty") {
            QVERIFY(QDir().mkpath(root + "Recordings/Misc"));
        } else if (fault == "file") {
            QFile f(root + "Recordings");
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (fault == "dangling") {
            // The target is never created, so the link itself exists but resolves to nothing.
            QVERIFY(QFile::link(root + "nowhere", root + "Recordings"));
        } else if (fault == "unreadable") {
            // Root can read a folder whatever its mode, so the fault would not exist.
            if (geteuid() == 0)
                QSKIP("permissions do not hold for root");
            QVERIFY(QDir().mkpath(root + "Recordings/Misc"));
            // Puts a file with a recording's name in the folder before it is locked. A count of 0
            // then comes from the permissions and not from an empty folder.
            QFile::copy(QFINDTESTDATA("test_startfaults.cpp"), root + "Recordings/Misc/Lesson.mp3");
            QFile::setPermissions(root + "Recordings/Misc", QFileDevice::Permissions());
        }
        auto p = start(root);
        QCOMPARE(p->main->recordings()->count(), 0);
        for (const char *zone : {"btnAFTOverhead", "btnCenterConsole", "btnMisc"}) {
            QTest::mouseClick(p->main->hotZone(zone), Qt::LeftButton);
            QCOMPARE(p->main->recordings()->count(), 0);
        }
        p->main->btnPlayMouseUp(); // nothing to play: nothing happens
        QVERIFY(!anyMessageBoxOpen());
        // Gives the owner access again so that the temporary folder can be removed when dir goes
        // out of scope.
        if (fault == "unreadable")
            QFile::setPermissions(root + "Recordings/Misc",
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void missingPostersGiveTheFailurePath()
    {
        QTemporaryDir dir;
        auto p = start(dir.path() + "/");
        QTest::mouseClick(p->main->hotZone("btnOverheadImage"), Qt::LeftButton);
        // The report may arrive after the click returns, so the count is polled.
        QTRY_COMPARE_WITH_TIMEOUT(p->viewerErrors.size(), 1, kEventWaitMs);
        QVERIFY2(p->viewerErrors.first().startsWith("Cannot open poster "), qPrintable(p->viewerErrors.first()));
        QVERIFY(p->viewerErrors.first().contains("Overhead.jpg"));
        QVERIFY(p->viewer->isVisible()); // the viewer stays open, the program goes on
        // Errors add up in one list: a second failing poster takes the count from 1 to 2, which
        // shows that the first failure did not block later requests.
        QTest::mouseClick(p->main->hotZone("btnCenterConsoleImage"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(p->viewerErrors.size(), 2, kEventWaitMs);
    }

    void unreachableSiteGivesFallbacks()
    {
        QTemporaryDir dir;
        auto p = start(dir.path() + "/");
        auto *copyright = p->main->findChild<THTMLabel *>("lbCopyright");
        QVERIFY(copyright);
        QTRY_VERIFY_WITH_TIMEOUT(copyright->htmlText().contains("Your IP: 127.0.0.1"), kEventWaitMs);
        // Drops requests left by earlier tests or by this start. With one left over, the count
        // would go from 1 to 2 and could miss the check below.
        m_box->shown.clear();
        QTest::mouseClick(p->main->hotZone("btnUpdates"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_box->shown.size(), 1, kEventWaitMs);
        // A failed update check ends in the same message as finding no newer version.
        QCOMPARE(m_box->shown.first().text, QString("Your version is up-to-date!"));
    }
};

QTEST_MAIN(TestStartFaults)
#include "test_startfaults.moc"

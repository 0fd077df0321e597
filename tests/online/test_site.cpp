// The maker's side: nginx serving the site/ configuration on the loopback address, and the
// program's address lookup and version download against it.
#include "core/appstate.h"
#include "online/backgroundworker.h"
#include "online/httpclient.h"
#include "online/onlineservices.h"
#include "tests/online/onlinefakes.h"
#include "tests/online/rawserver.h"
#include "tests/support/eventwait.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The macro is a string literal joined to "/site" at compile time, so nginx serves the files of
// the source tree itself, and the tests read the same files to know what to expect.
const QString kSiteDir = QStringLiteral(SONDREL_SOURCE_DIR "/site");
// Passed as the fallback text. Getting it back proves that the download failed, and getting
// anything else proves that the server answered.
const QString kSentinel = QStringLiteral("NO ANSWER");

// Limits below the program's defaults of 10 and 20 seconds, so a start-up probe that gets no
// answer costs at most 3 seconds of the 10 that startNginx() allows.
THttpSettings quick()
{
    THttpSettings s;
    s.connectTimeoutMs = 1000;
    s.totalTimeoutMs = 3000;
    return s;
}

} // namespace

class TestSite : public QObject
{
    Q_OBJECT
private:
    // Declared before m_nginx and so destroyed after it: the directory with the configuration and
    // logs outlives the process object that uses them.
    QTemporaryDir m_dir;
    QProcess m_nginx;
    quint16 m_port = 0;

    QString base() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    TWebAddresses addresses() const
    {
        return TWebAddresses::forHosts(base(), base(), QStringLiteral("admin@tarnvale.example"));
    }
    // Reads the whole log afresh at each call. A log that does not exist yet gives an empty
    // string, so searches find nothing and the waiting loops simply try again.
    QString accessLog() const
    {
        QFile f(m_dir.filePath("access.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    // Writes a main configuration around the site's own and starts nginx in the foreground.
    bool startNginx()
    {
        m_port = unusedLoopbackPort();
        const QString t = m_dir.path();
        const QString conf = QStringLiteral("daemon off;\n"
                                            "master_process off;\n"
                                            "worker_processes 1;\n"
                                            "pid %1/nginx.pid;\n"
                                            "error_log %1/error.log;\n"
                                            "events { worker_connections 32; }\n"
                                            "http {\n"
                                            "  access_log %1/access.log;\n"
                                            "  client_body_temp_path %1/body;\n"
                                            "  proxy_temp_path %1/proxy;\n"
                                            "  fastcgi_temp_path %1/fastcgi;\n"
                                            "  uwsgi_temp_path %1/uwsgi;\n"
                                            "  scgi_temp_path %1/scgi;\n"
                                            "  server {\n"
                                            "    listen 127.0.0.1:%2;\n"
                                            "    root %3/www;\n"
                                            "    include %3/sondrel-cart.conf;\n"
                                            "  }\n"
                                            "}\n")
                                 .arg(t)
                                 .arg(m_port)
                                 .arg(kSiteDir);
        QFile f(m_dir.filePath("nginx.conf"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(conf.toUtf8());
        f.close();

        m_nginx.setProcessChannelMode(QProcess::MergedChannels);
        m_nginx.start(QStringLiteral(SONDREL_NGINX),
                      {"-p", t + "/", "-c", f.fileName(), "-e", m_dir.filePath("error.log")});
        if (!m_nginx.waitForStarted(5000))
            return false;
        // Ready once it answers; a taken port makes it exit instead.
        TCurlHttpClient probe(quick());
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && m_nginx.state() == QProcess::Running) {
            if (probe.get(QStringLiteral("http://%1/cart/get_ip/get_ip.php").arg(base()))) {
                // nginx logs a request after answering it: wait for the probe's line, so the
                // tests' counts of logged requests start from a settled log.
                while (!deadline.hasExpired() && !accessLog().contains(QStringLiteral("/cart/get_ip/get_ip.php")))
                    QThread::msleep(10);
                return true;
            }
            QThread::msleep(50);
        }
        m_nginx.kill();
        m_nginx.waitForFinished(2000);
        return false;
    }

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral(SONDREL_NGINX)))
            QSKIP("nginx is not installed");
        QVERIFY(m_dir.isValid());
        bool started = false;
        for (int attempt = 0; attempt < 3 && !started; ++attempt)
            started = startNginx();
        QVERIFY2(started, m_nginx.readAll().constData());
    }

    void cleanupTestCase()
    {
        // After a skip or a failed start there is no process to end.
        if (m_nginx.state() == QProcess::NotRunning)
            return;
        m_nginx.terminate();
        if (!m_nginx.waitForFinished(5000)) {
            m_nginx.kill();
            m_nginx.waitForFinished(2000);
        }
    }

    void addressLookupGetsTheCallersAddress()
    {
        const QString logged = QStringLiteral("GET /cart/get_ip/get_ip.php HTTP/1.1\" 200 9");
        const qsizetype before = accessLog().count(logged);
        // Straight download first, with a fallback that cannot be mistaken for an answer.
        TCurlHttpClient client(quick());
        QCOMPARE(FetchText(client, addresses().AddressLookupUrl, kSentinel), QStringLiteral("127.0.0.1"));

        // Then the lookup as the program runs it: on the worker, result back on this thread.
        TOnlineParts parts;
        parts.addresses = addresses();
        parts.makeClient = [] { return std::make_unique<TCurlHttpClient>(); };
        TOnlineServices services(parts);
        TBackgroundWorker worker;
        QSignalSpy complete(&worker, &TBackgroundWorker::workComplete);
        QVERIFY(worker.start(services.addressLookupWork()));
        QTRY_COMPARE_WITH_TIMEOUT(complete.size(), 1, kEventWaitMs);
        QCOMPARE(complete.first().first().toString(), QStringLiteral("127.0.0.1"));
        QVERIFY(!worker.isRunning());

        QTRY_COMPARE_WITH_TIMEOUT(accessLog().count(logged), before + 2, kEventWaitMs);
        QVERIFY(accessLog().contains("\"Mozilla/3.0 (compatible; Indy Library)\""));
    }

    void versionDownloadGivesThePublishedFile()
    {
        // The expected text comes from the file that nginx serves. Raising the number in it above
        // CurrentVersion makes the verdicts below fail.
        QFile published(kSiteDir + "/www/cart/version_tracker/sondrel.cfg");
        QVERIFY(published.open(QIODevice::ReadOnly));
        const QByteArray body = published.readAll();

        auto opener = std::make_shared<TRecordingOpener>();
        auto box = std::make_shared<TRecordingMessageBox>();
        TOnlineParts parts;
        parts.addresses = addresses();
        parts.makeClient = [] { return std::make_unique<TCurlHttpClient>(); };
        parts.opener = opener;
        parts.messageBox = box;
        TOnlineServices services(parts);
        QCOMPARE(services.FetchVersionText().toLatin1(), body); // byte for byte, not the fallback "1.0"

        // The published number is this program's own, so the check finds it up to date.
        QCOMPARE(judgeVersionText(QString::fromLatin1(body), CurrentVersion, QLocale::c()), TUpdateVerdict::UpToDate);
        // The whole check downloads the file a second time and must agree with the verdict on the
        // text alone.
        QCOMPARE(awaitUpdateVerdict(services), TUpdateVerdict::UpToDate);
        QCOMPARE(box->shown.size(), 1);
        QCOMPARE(box->shown.first().text, updateCheckBox(TUpdateVerdict::UpToDate)->text);
        QVERIFY(opener->opened.isEmpty());
    }

    void otherPathsAreNotServedAsText()
    {
        TCurlHttpClient client(quick());
        // A file that does not exist, next to the published one. Had the server answered with a
        // page and status 200, its text would come back in place of the sentinel.
        QCOMPARE(FetchText(client, QStringLiteral("http://%1/cart/version_tracker/other.cfg").arg(base()), kSentinel),
                 kSentinel);
    }
};

QTEST_MAIN(TestSite)
#include "test_site.moc"

// The text download against real servers on the loopback address.
#include "online/httpclient.h"
#include "tests/online/quickdownloads.h"
#include "tests/online/rawserver.h"
#include "tests/support/eventwait.h"

#include <QTest>

#include <httplib.h>

#include <thread>
#include <vector>

class TestTextDownload : public QObject
{
    Q_OBJECT
private:
    httplib::Server m_server;
    std::thread m_serverThread;
    int m_port = 0;

    // The path must begin with a slash, since it follows the port directly.
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }

    // A port on which nothing listens.
    static quint16 closedPort() { return unusedLoopbackPort(); }

private slots:
    void initTestCase()
    {
        // /bytes/<hex>: answers 200 with exactly those bytes.
        m_server.Get(R"(/bytes/([0-9a-f]*))", [](const httplib::Request &req, httplib::Response &res) {
            const QByteArray body = QByteArray::fromHex(QByteArray::fromStdString(req.matches[1].str()));
            res.set_content(body.toStdString(), "text/plain");
        });
        m_server.Get(R"(/status/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
            res.status = std::stoi(req.matches[1].str());
            res.set_content("<html>error page</html>", "text/html");
        });
        m_server.Get("/redirect", [](const httplib::Request &, httplib::Response &res) {
            res.set_redirect("/bytes/6f6b"); // "ok"
        });
        m_server.Get(R"(/sized/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
            res.set_content(std::string(std::stoul(req.matches[1].str()), 'x'), "text/plain");
        });
        m_server.Get(R"(/chunked/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
            const size_t total = std::stoul(req.matches[1].str());
            res.set_chunked_content_provider("text/plain", [total](size_t offset, httplib::DataSink &sink) {
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                const std::string chunk(std::min<size_t>(4096, total - offset), 'y');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        QVERIFY(m_port > 0);
        m_serverThread = std::thread([this] { m_server.listen_after_bind(); });
        QTRY_VERIFY_WITH_TIMEOUT(m_server.is_running(), kEventWaitMs);
    }

    void cleanupTestCase()
    {
        // stop() makes listen_after_bind() return, without which join() would wait for good. The
        // thread is not joinable if initTestCase() failed before starting it.
        m_server.stop();
        if (m_serverThread.joinable())
            m_serverThread.join();
    }

    // libcurl is loaded by the first download; the address lookup and the update check may
    // both start one at once, each on a thread of its own.
    void firstDownloadsOnSeveralThreadsAtOnce()
    {
        // Qt Test runs the functions in the order of their declaration, so this one must stay
        // ahead of the others: after any earlier download the library would already be loaded and
        // the race would not be tested.
        constexpr int kThreads = 4;
        // Each thread writes only its own element, and the elements are read after the joins, so
        // no lock is needed.
        QString texts[kThreads];
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([this, &texts, i] {
                TCurlHttpClient client(quickSettings());
                texts[i] = FetchText(client, url("/bytes/6f6b"), kFallback);
            });
        // All threads are joined before the first comparison. A failing QCOMPARE returns from the
        // function, and destroying a thread that is still joinable terminates the process.
        for (std::thread &thread : threads)
            thread.join();
        for (const QString &text : texts)
            QCOMPARE(text, QStringLiteral("ok"));
    }

    // Where libcurl cannot be loaded there is no network: every download fails, calmly.
    void withoutTheLibraryEveryDownloadFails()
    {
        TCurlHttpClient missing(quickSettings(), "libsondrel-absent-curl.so.4");
        QCOMPARE(FetchText(missing, url("/bytes/6f6b"), kFallback), kFallback);
        // The second call shows that a failed load gives the same result when the client is used
        // again.
        QCOMPARE(FetchText(missing, url("/bytes/6f6b"), kFallback), kFallback);
        // Cancelling must do no harm either when there is no library behind the client.
        missing.cancel();
        QCOMPARE(FetchText(missing, url("/bytes/6f6b"), kFallback), kFallback);
        // A client made afterwards with the usual library still works, so one failed load does not
        // spoil the process.
        TCurlHttpClient present(quickSettings());
        QCOMPARE(FetchText(present, url("/bytes/6f6b"), kFallback), QStringLiteral("ok"));
    }

    void bodyComesBackByteForByte_data()
    {
        // clang-format off
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("address") << QByteArray("203.0.113.7");
        QTest::newRow("white space and CR LF kept") << QByteArray(" 1.1 \r\n\t");
        // These 128 bytes in a row are not valid UTF-8, so decoding the body as UTF-8 would change
        // them.
        QByteArray high;
        for (int b = 0x80; b <= 0xFF; ++b)
            high.append(static_cast<char>(b));
        QTest::newRow("bytes 0x80 to 0xFF") << high;
        // The length is given because the constructor would otherwise stop at the NUL and keep
        // only "a".
        QTest::newRow("embedded NUL") << QByteArray("a\0b", 3);
        // The download does not look at the content: with status 200 even HTML is a success.
        // Rejecting such text is left to the version check.
        QTest::newRow("an error page with status 200") << QByteArray("<html><body>Not found</body></html>");
        QTest::newRow("empty 200 is empty, not the fallback") << QByteArray();
        // clang-format on
    }
    void bodyComesBackByteForByte()
    {
        QFETCH(QByteArray, body);
        TCurlHttpClient client(quickSettings());
        const QString text = FetchText(client, url("/bytes/" + QString::fromLatin1(body.toHex())), kFallback);
        // Latin-1 gives one character for each byte, so the sizes must match before the bytes are
        // compared.
        QCOMPARE(text.size(), body.size());
        QCOMPARE(text.toLatin1(), body);
    }

    void bodyAtTheSizeLimitIsAccepted()
    {
        TCurlHttpClient client(quickSettings());
        // The limit is inclusive: 65536 bytes pass here, while 65537 fail in
        // failuresGiveTheFallback(). Both ways of sending are tried, since only one of them
        // announces the size.
        const qint64 limit = client.settings().maxBodyBytes;
        QCOMPARE(limit, 64 * 1024);
        QCOMPARE(FetchText(client, url(QStringLiteral("/sized/%1").arg(limit)), kFallback).size(), limit);
        QCOMPARE(FetchText(client, url(QStringLiteral("/chunked/%1").arg(limit)), kFallback).size(), limit);
    }

    void failuresGiveTheFallback_data()
    {
        // clang-format off
        QTest::addColumn<QString>("address");
        QTest::newRow("404") << url("/status/404");
        QTest::newRow("500") << url("/status/500");
        QTest::newRow("403") << url("/status/403");
        QTest::newRow("300") << url("/status/300");
        QTest::newRow("redirect not followed") << url("/redirect");
        // 65537 bytes, a single byte too many.
        QTest::newRow("body over the limit, with length") << url(QStringLiteral("/sized/%1").arg(64 * 1024 + 1));
        QTest::newRow("body over the limit, chunked") << url(QStringLiteral("/chunked/%1").arg(10 * 1024 * 1024));
        QTest::newRow("connection refused") << QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort());
        // The top-level domain "invalid" is reserved, so this name does not resolve on any
        // network.
        QTest::newRow("unresolvable host") << QStringLiteral("http://no-such-host.invalid/cart/get_ip/get_ip.php");
        // libcurl can be built to read local files, so the scheme has to be refused even where the
        // file exists.
        QTest::newRow("not http") << QStringLiteral("file:///etc/hostname");
        QTest::newRow("not an address") << QStringLiteral("::not a url::");
        // clang-format on
    }
    void failuresGiveTheFallback()
    {
        QFETCH(QString, address);
        TCurlHttpClient client(quickSettings());
        QCOMPARE(FetchText(client, address, kFallback), kFallback);
    }

    void silentServerTimesOut()
    {
        TRawServer silent(true);
        THttpSettings s = quickSettings();
        // The server accepts the connection but stays silent, so it is the total limit, not the
        // connect limit, that ends this download.
        s.totalTimeoutMs = 300;
        TCurlHttpClient client(s);
        QCOMPARE(FetchText(client,
                           QStringLiteral("http://127.0.0.1:%1/cart/version_tracker/sondrel.cfg").arg(silent.port()),
                           kFallback),
                 kFallback);
    }

    void defaultTimeOutsBoundTheWait()
    {
        const THttpSettings s;
        QCOMPARE(s.connectTimeoutMs, 10 * 1000);
        QCOMPARE(s.totalTimeoutMs, 20 * 1000);
    }

    void clientServesAgainAfterAFailure()
    {
        TCurlHttpClient client(quickSettings());
        QCOMPARE(FetchText(client, url("/status/500"), kFallback), kFallback);
        QCOMPARE(FetchText(client, url("/bytes/312e31"), kFallback), QStringLiteral("1.1"));
        QCOMPARE(FetchText(client, url("/status/404"), kFallback), kFallback);
        // An empty body straight after a 404 must give an empty string, not the fallback and not
        // text left from the earlier "1.1".
        QCOMPARE(FetchText(client, url("/bytes/"), kFallback), QString());
    }

    void requestCarriesExactlyTheGivenHeaders()
    {
        TRawServer server(false, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
        TCurlHttpClient client(quickSettings());
        QCOMPARE(FetchText(client, QStringLiteral("http://127.0.0.1:%1/cart/get_ip/get_ip.php").arg(server.port()),
                           kFallback),
                 QStringLiteral("ok"));

        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes. The blank line that ends the header becomes empty entries, and these are
        // dropped.
        QList<QByteArray> lines = server.lastRequest().split('\n');
        for (QByteArray &line : lines)
            line = line.trimmed();
        lines.removeAll(QByteArray());
        QVERIFY(!lines.isEmpty());
        // The request line is taken out before sorting, because only the headers may come in any
        // order.
        QCOMPARE(lines.takeFirst(), QByteArray("GET /cart/get_ip/get_ip.php HTTP/1.1"));
        std::sort(lines.begin(), lines.end());
        // Listed in sorted order to match the sorted request. Whole lists are compared, so an
        // additional header fails the test just as a missing one does.
        const QList<QByteArray> expected = {
            "Accept: text/html, */*",
            "Content-Type: text/html",
            "Host: 127.0.0.1:" + QByteArray::number(server.port()),
            "User-Agent: Mozilla/3.0 (compatible; Indy Library)",
        };
        QCOMPARE(lines, expected);
    }

    void proxyFromTheEnvironmentIsNotUsed()
    {
        // A proxy that refuses every connection: the download only works if it goes direct.
        const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(closedPort());
        const char *names[] = {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"};
        for (const char *name : names)
            qputenv(name, proxy);
        qunsetenv("no_proxy");
        qunsetenv("NO_PROXY");
        TCurlHttpClient client(quickSettings());
        const QString text = FetchText(client, url("/bytes/312e30"), kFallback);
        // Cleared before the comparison, since a failing QCOMPARE returns at once and would leave
        // the dead proxy set for whatever runs next.
        for (const char *name : names)
            qunsetenv(name);
        QCOMPARE(text, QStringLiteral("1.0"));
    }
};

QTEST_GUILESS_MAIN(TestTextDownload)
#include "test_textdownload.moc"

// libcurl and its chain are loaded while a download runs and let go once none does; the next
// download loads them again and works as the first did, over http and over https. A download
// cut short keeps the library for good (its name resolver may still be running in it). The
// cases run in this order in a process of their own, which loads libcurl for nothing else.
#include "online/httpclient.h"
#include "tests/online/quickdownloads.h"
#include "tests/online/rawserver.h"

#include <QTest>

#include <dlfcn.h>

namespace {

// Before its first handshake a TLS client reads the system's certificates, which takes seconds
// under the sanitizers; the handshake case waits that long.
constexpr int kPatienceMs = 30 * 1000;

bool curlLoaded()
{
    void *handle = dlopen(kCurlLibrary, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// Accepts one connection on the loopback address, keeps the first bytes the client sends and
// hangs up: a TLS client gets no further than its first handshake message.
class THandshakeRecorder
{
public:
    THandshakeRecorder()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_listen, 1);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, kPatienceMs) <= 0)
                return;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            char buf[16];
            while (m_first.size() < qsizetype(sizeof buf)) {
                pollfd q{fd, POLLIN, 0};
                if (::poll(&q, 1, kPatienceMs) <= 0)
                    break;
                const ssize_t n = ::read(fd, buf, sizeof buf - size_t(m_first.size()));
                if (n <= 0)
                    break;
                m_first.append(buf, n);
            }
            ::close(fd);
        });
    }
    ~THandshakeRecorder()
    {
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }

    quint16 port() const { return m_port; }
    // The first bytes received; call once the client is done.
    QByteArray first()
    {
        m_thread.join();
        return m_first;
    }

private:
    int m_listen = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    QByteArray m_first;
};

} // namespace

class TestCurlLibrary : public QObject
{
    Q_OBJECT
private slots:
    void libraryIsLetGoBetweenDownloads()
    {
        QVERIFY(!curlLoaded());
        TRawServer server(false, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
        TCurlHttpClient client(quickSettings());
        const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(FetchText(client, url, kFallback), QStringLiteral("ok"));
            QVERIFY(!curlLoaded());
        }
        // A refused connection is over at once: nothing of it is left running.
        TCurlHttpClient refused(quickSettings());
        QCOMPARE(FetchText(refused, QStringLiteral("http://127.0.0.1:%1/").arg(unusedLoopbackPort()), kFallback),
                 kFallback);
        QVERIFY(!curlLoaded());
        QCOMPARE(FetchText(client, url, kFallback), QStringLiteral("ok"));
    }

    // The TLS library, started by the first load and kept by the process, serves the reloaded
    // libcurl: an https download still opens with a TLS handshake.
    void httpsAfterTheLibraryCameBack()
    {
        QVERIFY(!curlLoaded());
        THandshakeRecorder recorder;
        THttpSettings patient;
        patient.connectTimeoutMs = patient.totalTimeoutMs = kPatienceMs;
        TCurlHttpClient client(patient);
        QCOMPARE(FetchText(client, QStringLiteral("https://127.0.0.1:%1/").arg(recorder.port()), kFallback), kFallback);
        const QByteArray first = recorder.first();
        QVERIFY2(first.size() >= 6, first.toHex().constData());
        QCOMPARE(quint8(first[0]), quint8(0x16)); // a handshake record
        QCOMPARE(quint8(first[1]), quint8(0x03)); // of TLS
        QCOMPARE(quint8(first[5]), quint8(0x01)); // holding the client's hello
        QVERIFY(!curlLoaded());
    }

    // Last: from here on the library stays.
    void aDownloadCutShortKeepsTheLibrary()
    {
        TRawServer silent(true);
        THttpSettings settings = quickSettings();
        settings.totalTimeoutMs = 300;
        TCurlHttpClient client(settings);
        QCOMPARE(FetchText(client, QStringLiteral("http://127.0.0.1:%1/").arg(silent.port()), kFallback), kFallback);
        QVERIFY(curlLoaded());
        TRawServer server(false, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
        QCOMPARE(FetchText(client, QStringLiteral("http://127.0.0.1:%1/").arg(server.port()), kFallback),
                 QStringLiteral("ok"));
        QVERIFY(curlLoaded());
    }
};

QTEST_GUILESS_MAIN(TestCurlLibrary)
#include "test_curllibrary.moc"

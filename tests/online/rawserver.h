#pragma once

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// A loopback port on which nothing listens at the moment of asking.
inline quint16 unusedLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// A bare TCP server on the loopback address. Silent: accepts connections and never answers.
// Otherwise: reads each request up to its blank line, keeps it, sends `reply` and hangs up;
// with `dripMs` above 0 the reply goes out one byte at a time, `dripMs` apart.
class TRawServer
{
public:
    explicit TRawServer(bool silent, QByteArray reply = {}, int dripMs = 0)
        : m_silent(silent)
        , m_reply(std::move(reply))
        , m_dripMs(dripMs)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_listen, 8);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~TRawServer()
    {
        m_stop = true;
        m_thread.join();
        for (int fd : m_open)
            ::close(fd);
        ::close(m_listen);
    }

    quint16 port() const { return m_port; }
    QByteArray lastRequest()
    {
        std::lock_guard lock(m_mutex);
        return m_request;
    }

private:
    void run()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            if (m_silent) {
                m_open.push_back(fd); // held open, never answered
                continue;
            }
            QByteArray request;
            char buf[4096];
            while (!request.contains("\r\n\r\n") && !m_stop) {
                pollfd q{fd, POLLIN, 0};
                if (::poll(&q, 1, 20) <= 0)
                    continue;
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n <= 0)
                    break;
                request.append(buf, n);
            }
            {
                std::lock_guard lock(m_mutex);
                m_request = request;
            }
            if (m_dripMs > 0) {
                for (qsizetype i = 0; i < m_reply.size() && !m_stop; ++i) {
                    if (::write(fd, m_reply.constData() + i, 1) < 0)
                        break; // the client has gone
                    std::this_thread::sleep_for(std::chrono::milliseconds(m_dripMs));
                }
            } else {
                // A client that has gone before the reply is no failure of the server's.
                [[maybe_unused]] const ssize_t written =
                    ::write(fd, m_reply.constData(), static_cast<size_t>(m_reply.size()));
            }
            ::close(fd);
        }
    }

    bool m_silent;
    QByteArray m_reply;
    int m_dripMs = 0;
    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<int> m_open;
    std::mutex m_mutex;
    QByteArray m_request;
};

#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>

// One HTTP client instance: a blocking GET of a small text resource. An instance is used by
// one caller at a time; separate instances may run on different threads at once.
class IHttpClient
{
public:
    virtual ~IHttpClient() = default;
    // GETs `url` and returns the whole response body, byte for byte. Returns nothing when the
    // download failed in any way: no connection, a status outside 200-299, a broken or
    // oversized transfer, a time-out.
    virtual std::optional<QByteArray> get(const QString &url) = 0;
    // May be called from any thread: a download in progress ends soon as failed, and so do
    // all later ones (the program is going away).
    virtual void cancel() { }
};

// Limits of a download. Past a time-out or the size limit the download has failed.
struct THttpSettings
{
    int connectTimeoutMs = 10 * 1000; // name resolution and connection
    int totalTimeoutMs = 20 * 1000; // the whole request
    qint64 maxBodyBytes = 64 * 1024; // the resources are a few bytes; anything this large is wrong
};

// The request headers every download carries (besides Host).
inline constexpr const char *kRequestContentType = "text/html";
inline constexpr const char *kRequestAccept = "text/html, */*";
inline constexpr const char *kRequestUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

// The libcurl the downloads use; it is loaded while downloads run.
inline constexpr const char *kCurlLibrary = "libcurl.so.4";

// IHttpClient over libcurl: plain GET, fixed headers, no cookies, no proxy
// (not even one named by the environment), no redirects followed. Each download has an easy
// handle of its own; where `library` cannot be loaded every download fails.
class TCurlHttpClient : public IHttpClient
{
public:
    explicit TCurlHttpClient(THttpSettings settings = {}, QByteArray library = kCurlLibrary);
    ~TCurlHttpClient() override;
    TCurlHttpClient(const TCurlHttpClient &) = delete;
    TCurlHttpClient &operator=(const TCurlHttpClient &) = delete;

    std::optional<QByteArray> get(const QString &url) override;
    void cancel() override { m_cancelled = true; }

    const THttpSettings &settings() const { return m_settings; }
    void setSettings(const THttpSettings &settings) { m_settings = settings; }

private:
    THttpSettings m_settings;
    QByteArray m_library;
    std::atomic<bool> m_cancelled{false};
};

// A client with no network: every download fails at once, without looking up a name.
class TOfflineHttpClient : public IHttpClient
{
public:
    std::optional<QByteArray> get(const QString &) override { return std::nullopt; }
};

// Downloads `url` with `client` and returns the body as 8-bit text (each byte one character,
// no character-set conversion, no trimming), or `fallback` when the download failed.
QString FetchText(IHttpClient &client, const QString &url, const QString &fallback);

#include "httpclient.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

void initCurlOnce()
{
    // curl_global_init is not safe to race with other threads starting up, so do it once, early.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Collects a response body up to the size limit.
struct TBodySink
{
    QByteArray body;
    qint64 limit = 0;
    bool tooLarge = false;
};

size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<TBodySink *>(user);
    const size_t bytes = size * count;
    if (static_cast<qint64>(sink->body.size()) + static_cast<qint64>(bytes) > sink->limit) {
        sink->tooLarge = true;
        return 0; // makes curl abort the transfer
    }
    sink->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

// Frees a curl header list.
struct TSlistDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using TSlist = std::unique_ptr<curl_slist, TSlistDeleter>;

// Ends the transfer once the client is cancelled; curl asks at least once a second, also
// while nothing arrives.
int checkCancelled(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool> *>(user)->load() ? 1 : 0;
}

} // namespace

TCurlHttpClient::TCurlHttpClient(THttpSettings settings)
    : m_settings(settings)
{
    initCurlOnce();
    m_handle = curl_easy_init();
}

TCurlHttpClient::~TCurlHttpClient()
{
    if (m_handle)
        curl_easy_cleanup(static_cast<CURL *>(m_handle));
}

std::optional<QByteArray> TCurlHttpClient::get(const QString &url)
{
    CURL *curl = static_cast<CURL *>(m_handle);
    if (!curl || m_cancelled)
        return std::nullopt;
    // Options are set afresh for every request; the handle keeps only its connection cache.
    curl_easy_reset(curl);

    const QByteArray contentType = QByteArray("Content-Type: ") + kRequestContentType;
    const QByteArray accept = QByteArray("Accept: ") + kRequestAccept;
    // curl_slist_append keeps the head of a non-empty list, so one owner suffices.
    TSlist headers(curl_slist_append(nullptr, contentType.constData()));
    if (!headers || !curl_slist_append(headers.get(), accept.constData()))
        return std::nullopt;

    TBodySink sink;
    sink.limit = m_settings.maxBodyBytes;
    const QByteArray encodedUrl = url.toUtf8();

    curl_easy_setopt(curl, CURLOPT_URL, encodedUrl.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // An empty proxy name switches proxies off, also those named by http_proxy and friends.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kRequestUserAgent);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // time-outs must not use signals in threads
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_settings.totalTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_settings.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &checkCancelled);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_cancelled);

    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The header list dies with this call; the handle must not point at it afterwards.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);

    if (result != CURLE_OK || sink.tooLarge || status < 200 || status > 299)
        return std::nullopt;
    return std::move(sink.body);
}

QString FetchText(IHttpClient &client, const QString &url, const QString &fallback)
{
    const std::optional<QByteArray> body = client.get(url);
    if (!body)
        return fallback;
    return QString::fromLatin1(*body);
}

#include "httpclient.h"

#include <curl/curl.h>

#include <QHash>

#include <memory>
#include <mutex>

#include <dlfcn.h>

namespace {

// The libcurl functions the client calls, looked up in the library once it is loaded. The
// library and its chain (TLS, Kerberos, LDAP) are loaded by the first download, not at start:
// the first window has no use for them.
struct TCurlApi
{
    decltype(&curl_global_init) globalInit;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_reset) easyReset;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_perform) easyPerform;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
};

template <typename Function>
bool resolve(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

std::unique_ptr<TCurlApi> loadApi(const QByteArray &library)
{
    // The library stays loaded for the rest of the process: handles may outlive any one client.
    void *handle = dlopen(library.constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    auto api = std::make_unique<TCurlApi>();
    const bool complete =
        resolve(handle, "curl_global_init", api->globalInit) && resolve(handle, "curl_easy_init", api->easyInit) &&
        resolve(handle, "curl_easy_cleanup", api->easyCleanup) && resolve(handle, "curl_easy_reset", api->easyReset) &&
        resolve(handle, "curl_easy_setopt", api->easySetopt) &&
        resolve(handle, "curl_easy_perform", api->easyPerform) &&
        resolve(handle, "curl_easy_getinfo", api->easyGetinfo) &&
        resolve(handle, "curl_slist_append", api->slistAppend) &&
        resolve(handle, "curl_slist_free_all", api->slistFreeAll);
    // curl_global_init is not safe to race with other threads starting up, so it is called
    // here, once, under the loader's lock.
    if (!complete || api->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    return api;
}

// The functions of a libcurl library, loaded on first use from any thread; null when the
// library cannot be loaded or lacks a function. Each library is tried once per process.
const TCurlApi *curlApi(const QByteArray &library)
{
    static std::mutex lock;
    static QHash<QByteArray, std::shared_ptr<const TCurlApi>> loaded;
    const std::lock_guard<std::mutex> guard(lock);
    auto found = loaded.constFind(library);
    if (found == loaded.constEnd())
        found = loaded.insert(library, loadApi(library));
    return found->get();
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
    const TCurlApi *api;
    void operator()(curl_slist *list) const { api->slistFreeAll(list); }
};
using TSlist = std::unique_ptr<curl_slist, TSlistDeleter>;

// Ends the transfer once the client is cancelled; curl asks at least once a second, also
// while nothing arrives.
int checkCancelled(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool> *>(user)->load() ? 1 : 0;
}

} // namespace

TCurlHttpClient::TCurlHttpClient(THttpSettings settings, QByteArray library)
    : m_settings(settings)
    , m_library(std::move(library))
{
}

TCurlHttpClient::~TCurlHttpClient()
{
    if (m_handle)
        curlApi(m_library)->easyCleanup(static_cast<CURL *>(m_handle));
}

std::optional<QByteArray> TCurlHttpClient::get(const QString &url)
{
    if (m_cancelled)
        return std::nullopt;
    // Without the library there is no network: the download has failed.
    const TCurlApi *api = curlApi(m_library);
    if (!api)
        return std::nullopt;
    if (!m_handle)
        m_handle = api->easyInit();
    CURL *curl = static_cast<CURL *>(m_handle);
    if (!curl)
        return std::nullopt;
    // Options are set afresh for every request; the handle keeps only its connection cache.
    api->easyReset(curl);

    const QByteArray contentType = QByteArray("Content-Type: ") + kRequestContentType;
    const QByteArray accept = QByteArray("Accept: ") + kRequestAccept;
    // curl_slist_append keeps the head of a non-empty list, so one owner suffices.
    TSlist headers(api->slistAppend(nullptr, contentType.constData()), TSlistDeleter{api});
    if (!headers || !api->slistAppend(headers.get(), accept.constData()))
        return std::nullopt;

    TBodySink sink;
    sink.limit = m_settings.maxBodyBytes;
    const QByteArray encodedUrl = url.toUtf8();

    api->easySetopt(curl, CURLOPT_URL, encodedUrl.constData());
    api->easySetopt(curl, CURLOPT_HTTPGET, 1L);
    api->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // An empty proxy name switches proxies off, also those named by http_proxy and friends.
    api->easySetopt(curl, CURLOPT_PROXY, "");
    api->easySetopt(curl, CURLOPT_NOPROXY, "*");
    api->easySetopt(curl, CURLOPT_USERAGENT, kRequestUserAgent);
    api->easySetopt(curl, CURLOPT_HTTPHEADER, headers.get());
    api->easySetopt(curl, CURLOPT_NOSIGNAL, 1L); // time-outs must not use signals in threads
    api->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.connectTimeoutMs));
    api->easySetopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_settings.totalTimeoutMs));
    api->easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_settings.maxBodyBytes));
    api->easySetopt(curl, CURLOPT_WRITEFUNCTION, &writeBody);
    api->easySetopt(curl, CURLOPT_WRITEDATA, &sink);
    api->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    api->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, &checkCancelled);
    api->easySetopt(curl, CURLOPT_XFERINFODATA, &m_cancelled);

    const CURLcode result = api->easyPerform(curl);
    long status = 0;
    api->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The header list dies with this call; the handle must not point at it afterwards.
    api->easySetopt(curl, CURLOPT_HTTPHEADER, nullptr);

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

#include "online/httpclient.h"

#include "online/onlinelog.h"

#include <curl/curl.h>

#include <QSet>

#include <map>

#include <memory>
#include <mutex>

#include <dlfcn.h>

namespace {

// The libcurl functions the client calls, looked up in the library once it is loaded.
struct TCurlApi
{
    decltype(&curl_global_init) globalInit;
    decltype(&curl_global_cleanup) globalCleanup;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_cleanup) easyCleanup;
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

// A libcurl library while downloads use it. The library and its chain (TLS, Kerberos, LDAP:
// some 8 MB resident) are loaded for the downloads and let go again once none is running: the
// program downloads once at start and then only when asked, so the chain would otherwise stay
// for the whole session for nothing.
struct TLoadedCurl
{
    void *handle = nullptr;
    TCurlApi api{};
    int users = 0;
    bool kept = false; // stays loaded for the rest of the process
};

bool load(const QByteArray &library, TLoadedCurl &loaded)
{
    loaded.handle = dlopen(library.constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!loaded.handle)
        return false;
    TCurlApi &api = loaded.api;
    const bool complete = resolve(loaded.handle, "curl_global_init", api.globalInit) &&
                          resolve(loaded.handle, "curl_global_cleanup", api.globalCleanup) &&
                          resolve(loaded.handle, "curl_easy_init", api.easyInit) &&
                          resolve(loaded.handle, "curl_easy_cleanup", api.easyCleanup) &&
                          resolve(loaded.handle, "curl_easy_setopt", api.easySetopt) &&
                          resolve(loaded.handle, "curl_easy_perform", api.easyPerform) &&
                          resolve(loaded.handle, "curl_easy_getinfo", api.easyGetinfo) &&
                          resolve(loaded.handle, "curl_slist_append", api.slistAppend) &&
                          resolve(loaded.handle, "curl_slist_free_all", api.slistFreeAll);
    // curl_global_init is not safe to race with other threads starting up, so it is called
    // here, under the loader's lock. Whatever the flags, it starts the TLS library too.
    if (complete && api.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK)
        return true;
    dlclose(loaded.handle);
    loaded.handle = nullptr;
    return false;
}

std::mutex g_curlLock;
// The libraries in use, by name (a node stays where it is while others come and go); a library
// that could not be loaded is remembered as such and not tried again.
std::map<QByteArray, TLoadedCurl> g_curl;
QSet<QByteArray> g_curlMissing;

// The functions of a libcurl library for one download, loaded when no other download holds
// them; null when the library cannot be loaded or lacks a function. Each successful call is
// paired with releaseCurl().
const TCurlApi *acquireCurl(const QByteArray &library)
{
    const std::lock_guard<std::mutex> guard(g_curlLock);
    if (g_curlMissing.contains(library))
        return nullptr;
    TLoadedCurl &loaded = g_curl[library];
    if (!loaded.handle && !load(library, loaded)) {
        g_curl.erase(library);
        g_curlMissing.insert(library);
        return nullptr;
    }
    ++loaded.users;
    return &loaded.api;
}

// Ends one download's use of a library; the last one unloads it, unless a download was cut
// short: libcurl may then have left its name-resolver thread running (it is detached, not
// waited for), and that thread still has the library's code to run.
void releaseCurl(const QByteArray &library, bool cutShort)
{
    const std::lock_guard<std::mutex> guard(g_curlLock);
    const auto found = g_curl.find(library);
    if (found == g_curl.end())
        return;
    TLoadedCurl &loaded = found->second;
    loaded.kept = loaded.kept || cutShort;
    if (--loaded.users > 0 || loaded.kept)
        return;
    loaded.api.globalCleanup();
    dlclose(loaded.handle);
    g_curl.erase(found);
}

// One download's hold on a library.
class TCurlUse
{
public:
    explicit TCurlUse(const QByteArray &library)
        : m_library(library)
        , m_api(acquireCurl(library))
    {
    }
    ~TCurlUse()
    {
        if (m_api)
            releaseCurl(m_library, m_cutShort);
    }
    TCurlUse(const TCurlUse &) = delete;
    TCurlUse &operator=(const TCurlUse &) = delete;

    const TCurlApi *api() const { return m_api; }
    // The download ended by a time-out or a cancel, possibly while a name was being looked up.
    void setOutcome(CURLcode result)
    {
        m_cutShort = result == CURLE_OPERATION_TIMEDOUT || result == CURLE_ABORTED_BY_CALLBACK;
    }

private:
    QByteArray m_library;
    const TCurlApi *m_api;
    bool m_cutShort = false;
};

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

TCurlHttpClient::~TCurlHttpClient() = default;

std::optional<QByteArray> TCurlHttpClient::get(const QString &url)
{
    if (m_cancelled)
        return std::nullopt;
    // Without the library there is no network: the download has failed.
    TCurlUse use(m_library);
    const TCurlApi *api = use.api();
    if (!api) {
        qCDebug(lcOnline) << "GET" << url << ": libcurl cannot be loaded from" << m_library;
        return std::nullopt;
    }
    const QByteArray contentType = QByteArray("Content-Type: ") + kRequestContentType;
    const QByteArray accept = QByteArray("Accept: ") + kRequestAccept;
    // curl_slist_append keeps the head of a non-empty list, so one owner suffices.
    TSlist headers(api->slistAppend(nullptr, contentType.constData()), TSlistDeleter{api});
    if (!headers || !api->slistAppend(headers.get(), accept.constData()))
        return std::nullopt;

    TBodySink sink;
    sink.limit = m_settings.maxBodyBytes;
    const QByteArray encodedUrl = url.toUtf8();
    // A handle of its own for every download, gone before the header list and the sink it
    // points at: the library itself may be gone before the next download.
    const std::unique_ptr<CURL, decltype(api->easyCleanup)> handle(api->easyInit(), api->easyCleanup);
    CURL *curl = handle.get();
    if (!curl)
        return std::nullopt;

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
    use.setOutcome(result);
    long status = 0;
    api->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The outcome as libcurl numbers it (0: done; curl.h names the others).
    qCDebug(lcOnline).nospace() << "GET " << url << ": libcurl outcome " << int(result) << ", status " << status << ", "
                                << sink.body.size() << " bytes" << (sink.tooLarge ? ", too large" : "");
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

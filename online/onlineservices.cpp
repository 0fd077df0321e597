#include "online/onlineservices.h"

#include "core/appstate.h"
#include "online/onlinetexts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {

// The download of `url` with `client`, or `fallback` when it fails, as a function that holds
// its own share of the client and may run on any thread.
std::function<QString()> downloadWork(std::shared_ptr<IHttpClient> client, QString url, const char *fallback)
{
    return [client = std::move(client), url = std::move(url), fallback] {
        return FetchText(*client, url, QString::fromLatin1(fallback));
    };
}

} // namespace

TOnlineServices::TOnlineServices(TOnlineParts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    if (!m_parts.makeClient)
        m_parts.makeClient = [] { return std::make_unique<TOfflineHttpClient>(); };
    if (!m_parts.opener)
        m_parts.opener = std::make_shared<TNoUrlOpener>();
    m_addressClient = m_parts.makeClient();
    m_versionClient = m_parts.makeClient();
    // The watcher lives on this thread, so finished arrives here, after the text is stored.
    connect(&m_versionWatcher, &QFutureWatcher<QString>::finished, this, &TOnlineServices::versionTextArrived);
    if (QCoreApplication *app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (abandonUpdateCheck())
                emit updateCheckFinished(TUpdateVerdict::GivenUp);
        });
    }
}

TOnlineServices::~TOnlineServices()
{
    m_versionWatcher.disconnect(this);
    abandonUpdateCheck();
}

std::function<QString()> TOnlineServices::addressLookupWork() const
{
    return downloadWork(m_addressClient, m_parts.addresses.AddressLookupUrl, kAddressFallback);
}

std::function<QString()> TOnlineServices::versionTextWork() const
{
    return downloadWork(m_versionClient, m_parts.addresses.VersionTrackerUrl, kVersionFallback);
}

QString TOnlineServices::FetchVersionText()
{
    return versionTextWork()();
}

void TOnlineServices::open(const QString &target) const
{
    m_parts.opener->open(target);
}

void TOnlineServices::checkForUpdates(std::function<bool()> stillWanted)
{
    if (m_updateCheckRunning)
        return;
    m_updateCheckRunning = true;
    m_stillWanted = std::move(stillWanted);
    m_versionWatcher.setFuture(QtConcurrent::run(versionTextWork()));
}

void TOnlineServices::versionTextArrived()
{
    // A download abandoned when the application quit may still report in later.
    if (!m_updateCheckRunning || !m_versionWatcher.isFinished())
        return;
    const QString text = m_versionWatcher.result();
    const std::function<bool()> stillWanted = std::exchange(m_stillWanted, {});
    const auto finish = [this](TUpdateVerdict verdict) {
        m_updateCheckRunning = false;
        emit updateCheckFinished(verdict);
    };
    if (stillWanted && !stillWanted()) {
        finish(TUpdateVerdict::GivenUp);
        return;
    }
    // The site publishes with a full stop; the user's own separator is accepted as well.
    const TUpdateVerdict verdict = judgeVersionText(text, CurrentVersion, QLocale());
    const std::optional<TMessageBoxRequest> box = updateCheckBox(verdict);
    if (m_parts.messageBox && box) {
        const TMessageBoxAnswer answer = m_parts.messageBox->show(*box);
        if (verdict == TUpdateVerdict::UpdateAvailable && answer == TMessageBoxAnswer::Yes)
            open(m_parts.addresses.DownloadsPageUrl);
    }
    finish(verdict);
}

bool TOnlineServices::abandonUpdateCheck()
{
    if (!m_updateCheckRunning)
        return false;
    m_updateCheckRunning = false;
    m_stillWanted = {};
    // A server that never answers would otherwise hold the download, and the program's exit
    // with it, until the client's time-out.
    m_versionClient->cancel();
    m_versionWatcher.waitForFinished();
    return true;
}

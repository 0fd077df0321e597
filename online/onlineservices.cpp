#include "onlineservices.h"

#include "appstate.h"
#include "onlinetexts.h"

#include <QLocale>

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
}

std::function<QString()> TOnlineServices::addressLookupWork() const
{
    return [client = m_addressClient, url = m_parts.addresses.AddressLookupUrl] {
        return FetchText(*client, url, QString::fromLatin1(kAddressFallback));
    };
}

QString TOnlineServices::FetchVersionText()
{
    return FetchText(*m_versionClient, m_parts.addresses.VersionTrackerUrl, QString::fromLatin1(kVersionFallback));
}

std::optional<QString> TOnlineServices::fetchVersionTextWhileProcessingEvents()
{
    const std::shared_ptr<IHttpClient> client = m_versionClient;
    return runWhileProcessingEvents(
        [client, url = m_parts.addresses.VersionTrackerUrl] {
            return FetchText(*client, url, QString::fromLatin1(kVersionFallback));
        },
        [client] { client->cancel(); });
}

void TOnlineServices::open(const QString &target) const
{
    m_parts.opener->open(target);
}

TUpdateVerdict TOnlineServices::checkForUpdates(const std::function<bool()> &stillWanted)
{
    const std::optional<QString> text = fetchVersionTextWhileProcessingEvents();
    if (!text || (stillWanted && !stillWanted()))
        return TUpdateVerdict::GivenUp;
    // The site publishes with a full stop; the user's own separator is accepted as well.
    const TUpdateVerdict verdict = judgeVersionText(*text, CurrentVersion, QLocale());
    const std::optional<TMessageBoxRequest> box = updateCheckBox(verdict);
    if (!m_parts.messageBox || !box)
        return verdict;
    const TMessageBoxAnswer answer = m_parts.messageBox->show(*box);
    if (verdict == TUpdateVerdict::UpdateAvailable && answer == TMessageBoxAnswer::Yes)
        open(m_parts.addresses.DownloadsPageUrl);
    return verdict;
}

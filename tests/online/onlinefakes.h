#pragma once

#include "online/httpclient.h"
#include "online/messagebox.h"
#include "online/onlineservices.h"
#include "online/urlopener.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSignalSpy>
#include <QWaitCondition>

#include <memory>
#include <optional>

// A site in memory: answers by URL, and can hold chosen URLs until the test lets them go.
class TFakeSite
{
public:
    // `body` nothing = the download fails.
    void setAnswer(const QString &url, std::optional<QByteArray> body)
    {
        QMutexLocker lock(&m_mutex);
        m_answers.insert(url, body);
    }
    void hold(const QString &url)
    {
        QMutexLocker lock(&m_mutex);
        m_held.insert(url);
    }
    void release()
    {
        QMutexLocker lock(&m_mutex);
        m_held.clear();
        m_changed.wakeAll();
    }
    QStringList requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }

    std::optional<QByteArray> get(const QString &url)
    {
        QMutexLocker lock(&m_mutex);
        m_requests << url;
        while (m_held.contains(url))
            m_changed.wait(&m_mutex);
        return m_answers.value(url, std::nullopt);
    }

private:
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    QHash<QString, std::optional<QByteArray>> m_answers;
    QSet<QString> m_held;
    QStringList m_requests;
};

// An HTTP client instance that asks the fake site.
class TFakeClient : public IHttpClient
{
public:
    explicit TFakeClient(std::shared_ptr<TFakeSite> site)
        : m_site(std::move(site))
    {
    }
    std::optional<QByteArray> get(const QString &url) override { return m_site->get(url); }

private:
    std::shared_ptr<TFakeSite> m_site;
};

// Keeps every target instead of opening it.
class TRecordingOpener : public IUrlOpener
{
public:
    void open(const QString &target) override { opened << target; }
    QStringList opened;
};

// Keeps every box instead of showing it and answers with a chosen button.
class TRecordingMessageBox : public IMessageBox
{
public:
    TMessageBoxAnswer show(const TMessageBoxRequest &request) override
    {
        shown << request;
        return answer;
    }
    QList<TMessageBoxRequest> shown;
    TMessageBoxAnswer answer = TMessageBoxAnswer::No;
};

// Online parts that talk to `site` and record what they open and show.
inline TOnlineParts fakeParts(const std::shared_ptr<TFakeSite> &site, const std::shared_ptr<TRecordingOpener> &opener,
                              const std::shared_ptr<TRecordingMessageBox> &box)
{
    TOnlineParts parts;
    parts.addresses = TWebAddresses::forHosts(QStringLiteral("site.test"), QStringLiteral("www.site.test"),
                                              QStringLiteral("admin@site.test"));
    parts.makeClient = [site] { return std::make_unique<TFakeClient>(site); };
    parts.opener = opener;
    parts.messageBox = box;
    return parts;
}

// Starts the update check of `services` and waits for its verdict; nothing when none came
// within the clients' own time-out.
inline std::optional<TUpdateVerdict> awaitUpdateVerdict(TOnlineServices &services,
                                                        std::function<bool()> stillWanted = {})
{
    QSignalSpy finished(&services, &TOnlineServices::updateCheckFinished);
    services.checkForUpdates(std::move(stillWanted));
    if (finished.isEmpty() && !finished.wait(THttpSettings().totalTimeoutMs))
        return std::nullopt;
    return finished.first().first().value<TUpdateVerdict>();
}

#pragma once

#include "online/httpclient.h"
#include "online/messagebox.h"
#include "online/updatecheck.h"
#include "online/urlopener.h"
#include "online/webaddresses.h"

#include <QFutureWatcher>
#include <QObject>

#include <functional>
#include <memory>

// Everything the online services talk to. The program passes the built-in addresses, libcurl
// clients, the desktop opener and message boxes on screen. What is left empty stays off the
// network and the screen: downloads fail at once without a name lookup, links open nothing, and
// no box is shown.
struct TOnlineParts
{
    TWebAddresses addresses = TWebAddresses::builtIn();
    // Makes one HTTP client instance; called once for each of the two.
    std::function<std::unique_ptr<IHttpClient>()> makeClient;
    std::shared_ptr<IUrlOpener> opener;
    std::shared_ptr<IMessageBox> messageBox;
};

// The program's talk with its maker's site: the two text downloads, each through its own
// client instance, the update check and the opening of pages and mail links.
class TOnlineServices : public QObject
{
    Q_OBJECT
public:
    explicit TOnlineServices(TOnlineParts parts, QObject *parent = nullptr);
    // Abandons a running update check (see abandonUpdateCheck).
    ~TOnlineServices() override;

    const TWebAddresses &addresses() const { return m_parts.addresses; }
    // The opener that links of every kind go through.
    const std::shared_ptr<IUrlOpener> &opener() const { return m_parts.opener; }

    // The address lookup's download as a function that may run on a worker thread: it
    // shares the lookup's client, so it stays valid even if these services go first.
    std::function<QString()> addressLookupWork() const;
    // The published version text, or "1.0" when the download fails. Blocks the caller
    // until the download ends (bounded by the client's time-outs).
    QString FetchVersionText();

    // Hands `target` to the opener; reports nothing.
    void open(const QString &target) const;

    // Starts the update check and returns at once: the version text downloads on a pool
    // thread while the windows go on answering. Once it is in, the text is compared with
    // CurrentVersion and the matching box shown (a Yes to the update box opens the downloads
    // page), and updateCheckFinished tells the verdict. When `stillWanted` says no once the
    // download ends, or the application quits during it, no box is shown and the verdict is
    // GivenUp. Does nothing while a check runs.
    void checkForUpdates(std::function<bool()> stillWanted = {});
    // From checkForUpdates until updateCheckFinished.
    bool updateCheckRunning() const { return m_updateCheckRunning; }

signals:
    // The update check has ended with `verdict`, its box (if any) answered.
    void updateCheckFinished(TUpdateVerdict verdict);

private:
    // The version text's download as a function for a pool thread.
    std::function<QString()> versionTextWork() const;
    void versionTextArrived();
    // Ends a running check without a box: the download is cut short and waited for, since it
    // must not outlive the services or the application. Returns whether a check was running.
    bool abandonUpdateCheck();

    TOnlineParts m_parts;
    std::shared_ptr<IHttpClient> m_addressClient; // address lookup, on the worker thread
    std::shared_ptr<IHttpClient> m_versionClient; // update check, on a pool thread
    QFutureWatcher<QString> m_versionWatcher;
    std::function<bool()> m_stillWanted;
    bool m_updateCheckRunning = false;
};

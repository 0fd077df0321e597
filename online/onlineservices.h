#pragma once

#include "httpclient.h"
#include "messagebox.h"
#include "updatecheck.h"
#include "urlopener.h"
#include "webaddresses.h"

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

    const TWebAddresses &addresses() const { return m_parts.addresses; }
    // The opener that links of every kind go through.
    const std::shared_ptr<IUrlOpener> &opener() const { return m_parts.opener; }

    // The address lookup's download as a function that may run on a worker thread: it
    // shares the lookup's client, so it stays valid even if these services go first.
    std::function<QString()> addressLookupWork() const;
    // The published version text, or "1.0" when the download fails. Blocks the caller
    // until the download ends (bounded by the client's time-outs).
    QString FetchVersionText();
    // The same download on a pool thread while the caller's events go on (see
    // runWhileProcessingEvents); nothing when the application quits during it.
    std::optional<QString> fetchVersionTextWhileProcessingEvents();

    // Hands `target` to the opener; reports nothing.
    void open(const QString &target) const;

    // Downloads the version text while the windows go on answering, compares it with
    // CurrentVersion and shows the matching box; a Yes to the update box opens the downloads
    // page. Returns the verdict. When the application quits during the download, or
    // `stillWanted` says no once it ends, no box is shown and the verdict is GivenUp.
    TUpdateVerdict checkForUpdates(const std::function<bool()> &stillWanted = {});

private:
    TOnlineParts m_parts;
    std::shared_ptr<IHttpClient> m_addressClient; // address lookup, on the worker thread
    std::shared_ptr<IHttpClient> m_versionClient; // update check, on a pool thread
};

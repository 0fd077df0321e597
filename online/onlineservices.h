#pragma once

#include "httpclient.h"
#include "messagebox.h"
#include "updatecheck.h"
#include "urlopener.h"
#include "webaddresses.h"

#include <QObject>

#include <functional>
#include <memory>

// Everything the online services talk to. The program uses the built-in addresses, libcurl
// clients and the desktop opener; tests put their own in before the main window is made.
struct TOnlineParts
{
    TWebAddresses addresses;
    // Makes one HTTP client instance; called once for each of the two.
    std::function<std::unique_ptr<IHttpClient>()> makeClient;
    std::shared_ptr<IUrlOpener> opener;
    // Left empty here: message boxes need widgets, so the window side supplies its own.
    std::shared_ptr<IMessageBox> messageBox;
};

// The parts the next online services are made from; starts out as the program's own.
TOnlineParts &DefaultOnlineParts();

// The program's talk with its maker's site: the two text downloads, each through its own
// client instance, the update check and the opening of pages and mail links.
class TOnlineServices : public QObject
{
    Q_OBJECT
public:
    explicit TOnlineServices(TOnlineParts parts, QObject *parent = nullptr);

    const TWebAddresses &addresses() const { return m_parts.addresses; }
    IMessageBox *messageBox() const { return m_parts.messageBox.get(); }
    void setMessageBox(std::shared_ptr<IMessageBox> box) { m_parts.messageBox = std::move(box); }

    // The address lookup's download as a function that may run on a worker thread: it
    // shares the lookup's client, so it stays valid even if these services go first.
    std::function<QString()> addressLookupWork() const;
    // The user's public address as the site answers it, or "127.0.0.1" when that fails.
    QString FetchAddressText() const;
    // The published version text, or "1.0" when the download fails. Blocks the caller
    // until the download ends (bounded by the client's time-outs).
    QString FetchVersionText();

    // Hands `target` to the opener; reports nothing.
    void open(const QString &target) const;

    // Downloads the version text, compares it with CurrentVersion and shows the matching
    // box; a Yes to the update box opens the downloads page. Returns the verdict.
    TUpdateVerdict CheckForUpdates();

private:
    TOnlineParts m_parts;
    std::shared_ptr<IHttpClient> IdHTTP;        // address lookup, on the worker thread
    std::unique_ptr<IHttpClient> IdHTTPVersion; // update check, on the user-interface thread
};

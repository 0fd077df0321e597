#include "appstate.h"
#include "artcache.h"
#include "gstplayer.h"
#include "httpclient.h"
#include "mainmediacontrols.h"
#include "mprisservice.h"
#include "singleinstance.h"
#include "tapplication.h"
#include "u_imageviewer.h"
#include "u_main.h"
#include "urlopener.h"
#include "widgetmessagebox.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    artcache::Preload();
    TApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    // One copy at a time on a desktop session: a second start raises the first one's window.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (desktop::ClaimOrRaise(bus) == desktop::TClaim::AlreadyRunning)
        return 0;

    // The program's own parts: the audio player, libcurl downloads from the maker's site, the
    // desktop's opener for links and message boxes on screen.
    TMainParts parts;
    parts.makePlayer = [] { return std::make_unique<TGstPlayer>(); };
    parts.online.addresses = TWebAddresses::builtIn();
    parts.online.makeClient = [] { return std::make_unique<TCurlHttpClient>(); };
    parts.online.opener = std::make_shared<TDesktopUrlOpener>();
    parts.online.messageBox = std::make_shared<TWidgetMessageBox>();

    // The first window created is the main window: closing it ends the program.
    TfrmMain frmMain(std::move(parts));
    TfrmImageViewer frmImageViewer;
    frmMain.setImageViewer(&frmImageViewer);
    QObject::connect(&frmMain, &TfrmMain::closed, &app, &QApplication::quit);
    frmMain.show();
    // The desktop's media controls and the media keys reach the window over the session bus.
    TMainMediaControls controls(frmMain);
    frmMain.setMediaControls(&controls);
    desktop::TMprisService mpris(controls, bus);
    mpris.start();

    return app.exec();
}

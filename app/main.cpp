#include "app/applog.h"
#include "app/tapplication.h"
#include "app/terminal.h"
#include "core/appstate.h"
#include "desktop/mediacontrols.h"
#include "desktop/mprisservice.h"
#include "desktop/singleinstance.h"
#include "online/httpclient.h"
#include "online/urlopener.h"
#include "playback/deferredplayer.h"
#include "playback/enginemodule.h"
#include "ui/artcache.h"
#include "ui/firstframe.h"
#include "ui/u_imageviewer.h"
#include "ui/u_main.h"
#include "ui/widgetmessagebox.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = answerOnTerminal(argc, argv))
        return *answered;
    artcache::preload();
    // Read before the platform starts, which takes the launcher's startup id for its own window.
    const QVariantMap launcher = desktop::launcherActivation();
    // Without a display, the platform's start ends the program with one line on stderr.
    std::optional<TDisplayCheck> displayCheck(std::in_place);
    TApplication app(argc, argv);
    displayCheck.reset();
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    // One copy at a time on a desktop session: a second start raises the first one's window.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (desktop::claimName(bus) == desktop::TClaim::AlreadyRunning)
        return desktop::handOver(bus, launcher);

    // The program's own parts: the audio player (its GStreamer engine loaded once the first
    // recording is readied, at Agree), libcurl downloads from the maker's site, the
    // desktop's opener for links and message boxes on screen.
    TMainParts parts;
    parts.makePlayer = [] { return std::make_unique<TDeferredPlayer>(&enginemodule::loadGstPlayer); };
    parts.online.addresses = TWebAddresses::builtIn();
    parts.online.makeClient = [] { return std::make_unique<TCurlHttpClient>(); };
    parts.online.opener = std::make_shared<TDesktopUrlOpener>();
    parts.online.messageBox = std::make_shared<TWidgetMessageBox>();

    // The first window created is the main window: closing it ends the program.
    TfrmMain frmMain(std::move(parts));
    qCDebug(lcApp).noquote() << "Sondrel" << QString::number(CurrentVersion, 'f', 1) << "on the"
                             << QGuiApplication::platformName() << "platform";
    TfrmImageViewer frmImageViewer(&frmMain); // keys it does not use go to the main window
    frmMain.setImageViewer(&frmImageViewer);
    QObject::connect(&frmMain, &TfrmMain::closed, &app, &QApplication::quit);
    frmMain.show();
    // The windows get their icon once the first frame is on screen. The sound system starts
    // when the conditions are agreed to: nothing plays behind them.
    afterFirstFrame(frmMain, [&app] {
        qCDebug(lcApp) << "first frame on screen";
        app.showProgramIcon();
    });
    // The desktop's media controls reach the window's player over the session bus, as its
    // media keys do.
    IMediaControls &controls = frmMain.mediaControls();
    desktop::TMprisService mpris(controls, bus);
    mpris.start();
    // A close that waits for the address lookup leaves nothing behind on the desktop: the lesson
    // stops and the player goes, so that a new start opens a window of its own.
    QObject::connect(&frmMain, &TfrmMain::closeDeferred, &mpris, [&controls, &mpris] {
        controls.stop();
        mpris.withdraw();
    });

    const int status = app.exec();
    qCDebug(lcApp) << "the event loop has ended";
    return status;
}

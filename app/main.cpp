#include "appstate.h"
#include "artcache.h"
#include "u_imageviewer.h"
#include "u_main.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    artcache::Preload();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));

    // The first window created is the main window: closing it ends the program.
    TfrmMain frmMain;
    TfrmImageViewer frmImageViewer;
    frmMain.setImageViewer(&frmImageViewer);
    QObject::connect(&frmMain, &TfrmMain::closed, &app, &QApplication::quit);
    frmMain.show();

    return app.exec();
}

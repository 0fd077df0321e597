// Poster side of the main window: the three poster hot zones open the viewer.
#include "u_main.h"

#include "hotzone.h"
#include "u_imageviewer.h"

#include <QRect>

void TfrmMain::setupPosters()
{
    THotZone *overhead = addHotZone(QStringLiteral("btnOverheadImage"), QStringLiteral("Overhead Panel Poster"),
                                    QRect(469, 20, 110, 40));
    connect(overhead, &THotZone::mouseUp, this, &TfrmMain::btnOverheadImageMouseUp);

    THotZone *instrument = addHotZone(QStringLiteral("btnMainInstrumentImage"),
                                      QStringLiteral("Main Instrument Panel Poster"), QRect(585, 20, 110, 40));
    connect(instrument, &THotZone::mouseUp, this, &TfrmMain::btnMainInstrumentImageMouseUp);

    THotZone *console = addHotZone(QStringLiteral("btnCenterConsoleImage"),
                                   QStringLiteral("Center Console Panel Poster"), QRect(701, 20, 110, 40));
    connect(console, &THotZone::mouseUp, this, &TfrmMain::btnCenterConsoleImageMouseUp);
}

// Any mouse button opens the poster; without a viewer (a window under test) nothing happens.
void TfrmMain::btnOverheadImageMouseUp()
{
    if (m_viewer)
        m_viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Overhead.jpg"));
}

void TfrmMain::btnMainInstrumentImageMouseUp()
{
    if (m_viewer)
        m_viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Instrument.jpg"));
}

void TfrmMain::btnCenterConsoleImageMouseUp()
{
    if (m_viewer)
        m_viewer->ShowPanelPoster(QStringLiteral("Panel Graphics/Center Console.jpg"));
}

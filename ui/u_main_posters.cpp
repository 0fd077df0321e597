// Poster side of the main window: the three poster hot zones open the viewer.
#include "ui/u_main.h"

#include "artformat/mainlayout.h"
#include "ui/hotzone.h"
#include "ui/u_imageviewer.h"

void TfrmMain::setupPosters()
{
    void (TfrmMain::*const handlers[3])() = {
        &TfrmMain::btnOverheadImageMouseUp,
        &TfrmMain::btnMainInstrumentImageMouseUp,
        &TfrmMain::btnCenterConsoleImageMouseUp,
    };
    for (int i = 0; i < 3; ++i)
        connect(addHotZone(mainlayout::kPosterZones[i]), &THotZone::mouseUp, this, handlers[i]);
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

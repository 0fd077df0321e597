#include "windowcontrols.h"

#include <QWidget>

namespace desktop {

TWindowControls::TWindowControls(QWidget *window, QObject *parent)
    : IMediaControls(parent)
    , m_window(window)
{
}

void TWindowControls::raise()
{
    // A window hidden by a close request stays hidden: the program is on its way out.
    if (!m_window || !m_window->isVisible())
        return;
    m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void TWindowControls::quit()
{
    if (m_window)
        m_window->close();
}

} // namespace desktop

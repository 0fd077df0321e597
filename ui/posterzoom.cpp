/*
 * Steps the zoom by tenths, picks the step that suits a given fit and gathers wheel turns into
 * whole notches.
 */
#include "ui/posterzoom.h"

bool TPosterZoom::zoomIn()
{
    if (static_cast<double>(Scale) > 2.0)
        return false;
    Scale = static_cast<float>(static_cast<double>(Scale) + 0.1);
    return true;
}

bool TPosterZoom::zoomOut()
{
    if (static_cast<double>(Scale) < 0.1)
        return false;
    Scale = static_cast<float>(static_cast<double>(Scale) - 0.1);
    return true;
}

QString TPosterZoom::caption() const
{
    return QString::asprintf("Cockpit Panel Poster Viewer - Zoom: %0.1f", static_cast<double>(Scale));
}

// Ends on the largest step not above `fit`, within the zoom limits: 1.35 gives 1.3 and 0.75 gives
// 0.7.
void TPosterZoom::fit(double fit)
{
    reset();
    if (fit >= 1.0) {
        TPosterZoom next = *this;
        while (next.zoomIn() && static_cast<double>(next.Scale) <= fit)
            *this = next;
    } else {
        while (static_cast<double>(Scale) > fit && zoomOut()) {
        }
    }
}

int TWheelNotches::add(int delta)
{
    constexpr int kNotch = 120;
    // Turning back drops the unfinished notch; otherwise a rest of 80 would swallow a turn of
    // -120.
    if ((delta > 0 && m_rest < 0) || (delta < 0 && m_rest > 0))
        m_rest = 0;
    m_rest += delta;
    const int notches = m_rest / kNotch;
    m_rest -= notches * kNotch;
    return notches;
}

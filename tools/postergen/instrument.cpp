// The main instrument panel and glareshield.
#include "scene.h"
#include "scenebuild.h"

using namespace Build;

TPoster InstrumentPoster()
{
    TPoster poster;
    poster.fileName = QStringLiteral("Instrument.jpg");
    poster.title = QStringLiteral("INSTRUMENT PANEL — STUDY POSTER");
    poster.subtitle = QStringLiteral("GENERIC TWIN-ENGINE JET TRANSPORT · FLIGHT DECK");
    poster.sheet = QStringLiteral("2 OF 3");
    poster.view = QStringLiteral("LOOKING FORWARD FROM THE PILOTS' SEATS");
    return poster;
}

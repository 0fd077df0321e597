// The centre console between the pilots.
#include "scene.h"
#include "scenebuild.h"

using namespace Build;

TPoster CenterConsolePoster()
{
    TPoster poster;
    poster.fileName = QStringLiteral("Center Console.jpg");
    poster.title = QStringLiteral("CENTER CONSOLE — STUDY POSTER");
    poster.subtitle = QStringLiteral("GENERIC TWIN-ENGINE JET TRANSPORT · FLIGHT DECK");
    poster.sheet = QStringLiteral("3 OF 3");
    poster.view = QStringLiteral("LOOKING FORWARD FROM THE PILOTS' SEATS");
    return poster;
}

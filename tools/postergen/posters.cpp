#include "scene.h"

QList<TPosterScene> AllPosters()
{
    return {OverheadPoster(), InstrumentPoster(), CenterConsolePoster()};
}

#include "scene.h"

QList<TPoster> AllPosters()
{
    return {OverheadPoster(), InstrumentPoster(), CenterConsolePoster()};
}

/*
 * Collects the three poster scenes in a fixed order.
 */
#include "tools/postergen/scene.h"

QList<TPosterScene> allPosters()
{
    return {overheadPoster(), instrumentPoster(), centerConsolePoster()};
}

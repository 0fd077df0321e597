/*
 * Calls the three poster builders and returns their scenes in sheet-table order, overhead first.
 */
#include "scene.h"

QList<TPosterScene> allPosters()
{
    return {overheadPoster(), instrumentPoster(), centerConsolePoster()};
}

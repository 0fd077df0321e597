// Poster side of the main window: the three poster hot zones open the viewer.
#include "u_main.h"

void TfrmMain::setupPosters() {}
void TfrmMain::btnOverheadImageMouseUp() {}
void TfrmMain::btnMainInstrumentImageMouseUp() {}
void TfrmMain::btnCenterConsoleImageMouseUp() {}

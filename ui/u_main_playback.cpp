// Playback side of the main window: transport buttons, volume slider, status label, player events.
#include "u_main.h"

void TfrmMain::setupPlayback() {}
void TfrmMain::PlaySelected() {}
void TfrmMain::PlayNextChecked() {}
void TfrmMain::btnPlayMouseUp() {}
void TfrmMain::btnPauseMouseUp() {}
void TfrmMain::btnStopMouseUp() {}
void TfrmMain::WindowsMediaPlayerPlayStateChange(int) {}
void TfrmMain::WindowsMediaPlayerStatusChange() {}
void TfrmMain::tbVolumeChanging(int) {}
void TfrmMain::PreSwitchCategory() {}
void TfrmMain::PlaybackFirstShow() {}

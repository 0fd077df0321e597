// Online side of the main window: conditions screen, address labels, lookup, links, updates.
#include "u_main.h"

void TfrmMain::setupOnline() {}
void TfrmMain::btnAgreeMouseUp() {}
void TfrmMain::btnDisagreeMouseUp() { close(); }
void TfrmMain::timHideIPLabelTimer() {}
void TfrmMain::SetAddressText(const QString &) {}
void TfrmMain::btnWebsiteMouseUp() {}
void TfrmMain::btnSupportMouseUp() {}
void TfrmMain::btnUpdatesMouseUp() {}
void TfrmMain::btnPiracyMouseUp() {}
void TfrmMain::HTMLabelNewsAnchorClick(const QString &) {}
void TfrmMain::HTMLPopupAnchorClick(const QString &) {}
void TfrmMain::StartAddressLookup() {}
bool TfrmMain::AddressLookupRunning() const { return false; }
void TfrmMain::DeferredClose() {}

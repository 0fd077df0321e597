#pragma once

#include "tests/support/testparts.h"
#include "ui/u_main.h"

#include <QString>

#include <memory>

class QWidget;

// The scripted player of a window made with fakeMainParts().
TFakeMediaPlayer *playerOf(const TfrmMain &w);

// A main window on the scripted player, shown, with its data folder pointed at `dataDir` and its
// first area listed, the conditions agreed to unless `agree` is false.
std::unique_ptr<TfrmMain> makeWindow(const QString &dataDir, bool agree = true);

// Makes `window` the active window and waits until it is and the keyboard focus lies inside it,
// as keys sent to a window need. False, with a warning that says which of the two never came,
// when that does not happen within a generous bound.
[[nodiscard]] bool makeActive(QWidget &window);

// Keys as the keyboard sends them: to the window, which hands them to its focus widget. `keys`
// names them apart by spaces as key sequences do ("Down", "Ctrl+Right", "]", "F1", "K"), and also
// "PageDown", "PageUp", "PgDn" and "Backtab" (Shift+Tab). A name it does not know fails the test.
void press(QWidget &window, const QString &keys);

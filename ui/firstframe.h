#pragma once

#include <functional>

class QWidget;

// Runs `work` once on the user-interface thread, just after `window`'s first frame has been put
// on screen; call after show(). Work that the first frame does not need waits for it so.
void afterFirstFrame(QWidget &window, std::function<void()> work);

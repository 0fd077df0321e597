#pragma once

// How long a test waits for an event the code under test brings in its own time (a state, a
// signal, a window shown): long enough for an instrumented build on two loaded cores, so that
// only an event that never comes fails. It bounds a wait and never measures speed.
inline constexpr int kEventWaitMs = 60000;

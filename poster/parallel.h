#pragma once

#include <functional>

namespace poster {

// How many threads ParallelFor spreads work over (the calling thread included).
int workerCount();

// Runs work(i) once for every i in [0, count), spread over the shared thread pool and the calling
// thread, and returns when every call has finished. Calls may run in any order. Safe to call
// from inside a worker: whatever no pool thread is free for, the caller does itself.
void parallelFor(int count, const std::function<void(int)> &work);

} // namespace poster

#include "poster/parallel.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace poster {

namespace {

// What the caller and its helpers share: the next item to claim and how many are done. Helpers
// that start late find nothing left and leave without touching `work`, so the caller may return
// as soon as every item has finished.
struct TShared
{
    const std::function<void(int)> *work = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex mutex;
    std::condition_variable finished;

    void runItems()
    {
        int ran = 0;
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            (*work)(i);
            ++ran;
        }
        if (ran > 0 && done.fetch_add(ran) + ran == count) {
            std::lock_guard lock(mutex);
            finished.notify_all();
        }
    }
};

} // namespace

int workerCount()
{
    return std::max(1, QThreadPool::globalInstance()->maxThreadCount());
}

void parallelFor(int count, const std::function<void(int)> &work)
{
    if (count <= 0)
        return;
    if (count == 1) {
        work(0);
        return;
    }
    auto shared = std::make_shared<TShared>();
    shared->work = &work;
    shared->count = count;
    // Helpers that only get a thread once the items are gone find nothing to do.
    const int helpers = std::min(count, workerCount()) - 1;
    for (int h = 0; h < helpers; ++h)
        (void)QtConcurrent::run([shared] { shared->runItems(); });
    shared->runItems();
    std::unique_lock lock(shared->mutex);
    shared->finished.wait(lock, [&] { return shared->done.load() == count; });
}

} // namespace poster

#include "poster/posterpreparation.h"

#include <QtConcurrent/QtConcurrentRun>

namespace poster {

namespace {

// The memory an outcome holds: its poster, or the spare one a failure handed back.
std::unique_ptr<TPoster> memoryOf(TPosterLoad &load)
{
    if (load.poster)
        return std::move(load.poster);
    return std::move(load.spare);
}

} // namespace

TPosterPreparation::TPosterPreparation(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<TOutcome>::finished, this, &TPosterPreparation::finished);
}

TPosterPreparation::~TPosterPreparation()
{
    drop();
}

void TPosterPreparation::start(const QString &path, std::unique_ptr<TPoster> memory, const TDecodeOptions &options)
{
    if (m_cancel)
        m_cancel->store(true);
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    // Copyable holders, as the futures want: the memory moves on from whichever job holds it.
    auto given = std::make_shared<std::unique_ptr<TPoster>>(std::move(memory));
    auto open = [path, options, cancel, given](TOutcome previous) {
        std::unique_ptr<TPoster> memory = std::move(*given);
        if (previous) {
            std::unique_ptr<TPoster> earlier = memoryOf(*previous);
            if (!memory)
                memory = std::move(earlier);
            // otherwise the earlier memory goes back now, before the new poster's is taken
        }
        TDecodeOptions own = options;
        own.cancel = cancel.get();
        auto load = std::make_shared<TPosterLoad>(loadPoster(path, own, std::move(memory)));
        // The decoders' buffers, freed on every worker thread, would otherwise stay in each
        // thread's heap while the poster is shown.
        giveBackFreedMemory();
        return load;
    };
    if (!m_future.isFinished()) {
        // The one under way stops at its next check; this one then starts with its memory.
        m_future = m_future.then(QtFuture::Launch::Async, open);
    } else {
        TOutcome previous = m_future.isValid() && m_future.resultCount() > 0 ? m_future.result() : nullptr;
        m_future = QtConcurrent::run(open, previous);
    }
    m_watcher.setFuture(m_future);
}

TPosterLoad TPosterPreparation::take()
{
    m_future.waitForFinished();
    TPosterLoad load;
    if (m_future.resultCount() > 0) {
        if (TOutcome outcome = m_future.result())
            load = std::move(*outcome);
    }
    m_future = QFuture<TOutcome>();
    m_watcher.setFuture(m_future);
    return load;
}

void TPosterPreparation::drop()
{
    if (m_cancel)
        m_cancel->store(true);
    take();
}

} // namespace poster

#pragma once

#include "poster/posterloader.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

namespace poster {

// Opens the next poster on the worker threads (loadPoster) while the viewer waits, so the wait
// and the decode overlap. One at a time: a new start gives up the one under way and, once that
// has stopped, takes over its memory, so two posters' pictures are never decoded side by side.
class TPosterPreparation : public QObject
{
    Q_OBJECT
public:
    explicit TPosterPreparation(QObject *parent = nullptr);
    ~TPosterPreparation() override;

    // Starts opening the poster at `path` into `memory` (a poster no longer shown, or nothing:
    // then what the previous opening held).
    void start(const QString &path, std::unique_ptr<TPoster> memory, const TDecodeOptions &options = {});
    // True when no opening is under way (its outcome may wait to be taken).
    bool isFinished() const { return m_future.isFinished(); }
    // The outcome of the last start, once it is finished (waits for it otherwise); an empty
    // failure when nothing was started or it was taken already.
    TPosterLoad take();
    // Gives up the opening under way and lets go of whatever memory it holds.
    void drop();

signals:
    // The opening under way is finished (delivered on the thread that started it).
    void finished();

private:
    using TOutcome = std::shared_ptr<TPosterLoad>;
    QFuture<TOutcome> m_future;
    QFutureWatcher<TOutcome> m_watcher;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};

} // namespace poster

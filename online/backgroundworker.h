#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>

// Runs one work function on a thread of its own and reports its result on the thread that
// owns the worker (the user-interface thread). The work function must touch no window.
class TBackgroundWorker : public QObject
{
    Q_OBJECT
public:
    using Work = std::function<QString()>;

    explicit TBackgroundWorker(QObject *parent = nullptr);
    // Waits for a work function that is still running: it may use things its owner is about
    // to destroy.
    ~TBackgroundWorker() override;

    // Starts `work` on the worker's thread. Returns false, and does nothing, while a work
    // function is already running.
    bool start(Work work);
    // True from start() until the workComplete handlers have run.
    bool isRunning() const { return m_running; }

signals:
    // The work function has returned `result`; isRunning() is still true here.
    void workComplete(const QString &result);
    // Emitted right after workComplete, once isRunning() has become false.
    void stopped();

private:
    void onWorkFinished();

    // A pool of one thread, so the work never queues behind other users of the shared pool.
    QThreadPool m_pool;
    QFutureWatcher<QString> m_watcher;
    bool m_running = false;
};

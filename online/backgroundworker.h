#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThread;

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

    // Starts `work` on a new thread. Returns false, and does nothing, while a work function is
    // already running.
    bool start(Work work);
    // True from start() until the workComplete handlers have run.
    bool isRunning() const { return m_running; }

signals:
    // The work function has returned `result`; isRunning() is still true here.
    void workComplete(const QString &result);
    // Emitted right after workComplete, once isRunning() has become false.
    void stopped();

private:
    void onThreadFinished();

    std::unique_ptr<QThread> m_thread;
    QString m_result; // written by the work thread, read only after it has finished
    bool m_running = false;
};

#include "online/backgroundworker.h"

#include <QtConcurrent/QtConcurrentRun>

TBackgroundWorker::TBackgroundWorker(QObject *parent)
    : QObject(parent)
{
    m_pool.setMaxThreadCount(1);
    m_pool.setThreadPriority(QThread::NormalPriority);
    // The watcher lives on this thread, so finished arrives here, after the result is stored.
    connect(&m_watcher, &QFutureWatcher<QString>::finished, this, &TBackgroundWorker::onWorkFinished);
}

TBackgroundWorker::~TBackgroundWorker()
{
    // Disconnected before the wait, so no result is reported from a worker being destroyed.
    m_watcher.disconnect(this);
    m_watcher.waitForFinished();
}

bool TBackgroundWorker::start(Work work)
{
    if (m_running)
        return false;
    m_running = true;
    m_watcher.setFuture(QtConcurrent::run(&m_pool, std::move(work)));
    return true;
}

void TBackgroundWorker::onWorkFinished()
{
    const QString result = m_watcher.result();
    emit workComplete(result);
    // Cleared between the signals: start() is refused in a directly connected workComplete handler
    // but accepted from stopped.
    m_running = false;
    emit stopped();
}

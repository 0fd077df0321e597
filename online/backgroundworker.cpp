#include "backgroundworker.h"

#include <QThread>

TBackgroundWorker::TBackgroundWorker(QObject *parent)
    : QObject(parent)
{
}

TBackgroundWorker::~TBackgroundWorker()
{
    if (m_thread)
        m_thread->wait();
}

bool TBackgroundWorker::start(Work work)
{
    if (m_running)
        return false;
    m_running = true;
    m_result.clear();
    m_thread.reset(QThread::create([this, work = std::move(work)] { m_result = work(); }));
    // finished is emitted on the work thread; the connection carries it over to ours.
    connect(m_thread.get(), &QThread::finished, this, &TBackgroundWorker::onThreadFinished, Qt::QueuedConnection);
    m_thread->start(QThread::NormalPriority);
    return true;
}

void TBackgroundWorker::onThreadFinished()
{
    m_thread->wait();
    const QString result = m_result;
    emit workComplete(result);
    m_running = false;
    emit stopped();
}

/*
 * Ties one background reading of recording lengths to one listing. A model reset starts the
 * reading on the thread pool, and the watcher brings the result back to this object's thread,
 * where it goes into the list. The listing number taken at the start decides whether the result
 * still belongs to the rows on show.
 */
#include "playback/recordinglengths.h"

#include "playback/mp3length.h"
#include "playback/recordinglist.h"

#include <QtConcurrent/QtConcurrentRun>

TRecordingLengths::TRecordingLengths(TRecordingList &list, QObject *parent)
    : QObject(parent)
    , m_list(list)
{
    connect(&list, &QAbstractItemModel::modelReset, this, &TRecordingLengths::start);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] {
        const QFuture<QList<qint64>> done = m_watcher.future();
        // An empty result list has no row to fill, and setLengths refuses it by its size.
        if (done.isValid() && done.resultCount() > 0 && m_reading == m_list.listing()) {
            m_list.setLengths(m_reading, done.result());
            emit lengthsRead();
        }
    });
    // Made after a listing: its lengths are read now.
    if (list.count() > 0)
        start();
}

TRecordingLengths::~TRecordingLengths()
{
    // The reading owns its paths and its flag; it only needs telling that nobody waits.
    if (m_cancel)
        *m_cancel = true;
}

void TRecordingLengths::start()
{
    if (m_cancel)
        *m_cancel = true;
    // Each reading gets a fresh flag: setting the old one back to false could revive a reading
    // just called off.
    m_cancel = std::make_shared<std::atomic_bool>(false);
    m_reading = m_list.listing();
    if (m_list.count() == 0)
        return;
    QList<QByteArray> files;
    files.reserve(m_list.count());
    for (int row = 0; row < m_list.count(); ++row)
        files.append(m_list.file(row));
    // The lambda holds its own paths and a share of the flag, so it touches neither the list nor
    // this object from the other thread.
    m_watcher.setFuture(QtConcurrent::run([files = std::move(files), cancel = m_cancel] {
        QList<qint64> lengths;
        lengths.reserve(files.size());
        for (const QByteArray &file : files) {
            if (*cancel)
                return QList<qint64>();
            lengths.append(mp3length::lengthOfFile(file));
        }
        return lengths;
    }));
}

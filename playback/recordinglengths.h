#pragma once

#include <QFutureWatcher>
#include <QList>
#include <QObject>

#include <atomic>
#include <memory>

class TRecordingList;

// Reads the lengths of the listed recordings from their headers off the user-interface thread,
// each time the list shows another area, and hands them to the list in one go. A listing that
// is replaced while its lengths are being read has its reading called off.
class TRecordingLengths : public QObject
{
    Q_OBJECT
public:
    explicit TRecordingLengths(TRecordingList &list, QObject *parent = nullptr);
    ~TRecordingLengths() override;

    // True while the lengths of the current listing are being read.
    bool isReading() const { return m_watcher.isRunning(); }

signals:
    // The list has the lengths of the current listing.
    void lengthsRead();

private:
    void start();

    TRecordingList &m_list;
    QFutureWatcher<QList<qint64>> m_watcher;
    quint64 m_reading = 0; // the listing being read
    std::shared_ptr<std::atomic_bool> m_cancel;
};

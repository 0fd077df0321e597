/*
 * Answers player commands with stored values and queued signals alone. setURL keeps the path but
 * leaves the state and status as they were until the event loop runs its report, which sets both
 * before emitting, so handlers read the new values. Volume and rate change in their fields at once
 * and their signals follow by the same queued route, so listeners hear nothing until events are
 * processed.
 */
#pragma once

#include "playback/mediaplayer.h"

#include <QFileInfo>
#include <QMetaObject>

// A player that plays nothing: each recording handed to it reports Stopped at once (from the
// event loop, never from inside a call), with a status saying why.
class TNoMediaPlayer : public IMediaPlayer
{
    Q_OBJECT
public:
    using IMediaPlayer::IMediaPlayer;

    void setURL(const QString &path) override
    {
        m_url = path;
        // Two first calls made before the event loop runs take numbers 1 and 2; the earlier report
        // then finds 1 != 2 and drops out, so one Stopped arrives, for the second path.
        const quint64 generation = ++m_generation;
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation != m_generation)
                    return; // replaced: it reports nothing more
                m_state = Stopped;
                m_status =
                    QStringLiteral("Cannot play %1: there is no audio player").arg(QFileInfo(m_url).completeBaseName());
                emit statusChange();
                emit playStateChange(Stopped);
            },
            Qt::QueuedConnection);
    }
    QString URL() const override { return m_url; }
    PlayState playState() const override { return m_state; }
    QString status() const override { return m_status; }
    void play() override { }
    void pause() override { }
    void stop() override { }
    int volume() const override { return m_volume; }
    void setVolume(int volume) override
    {
        // Clamped before the comparison: 130 becomes 100, and if the volume is already 100 no
        // signal follows.
        volume = qBound(0, volume, 100);
        if (volume == m_volume)
            return;
        m_volume = volume;
        QMetaObject::invokeMethod(
            this, [this, volume] { emit volumeChanged(volume); }, Qt::QueuedConnection);
    }
    qint64 position() const override { return 0; }
    qint64 duration() const override { return 0; }
    void setPosition(qint64) override { }
    double rate() const override { return m_rate; }
    void setRate(double rate) override
    {
        // Compared after stepping, so a request that lands on the current rate emits nothing.
        const double stepped = steppedRate(rate);
        if (stepped == m_rate)
            return;
        m_rate = stepped;
        QMetaObject::invokeMethod(
            this, [this, stepped] { emit rateChange(stepped); }, Qt::QueuedConnection);
    }

private:
    QString m_url;
    QString m_status = QStringLiteral("Stopped");
    PlayState m_state = Undefined;
    int m_volume = 50;
    double m_rate = 1.0;
    quint64 m_generation = 0;
};

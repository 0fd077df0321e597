#pragma once

#include "playback/mediaplayer.h"

#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <cmath>
#include <functional>

// A scripted stand-in for the media player. It logs every command and holds its events back
// until the test lets events run (deliver()), as the real player's queued events wait for the
// event loop. A file whose name starts with "corrupt" fails once events run; one whose name
// starts with "opening" stays opening (a large tag before its audio) until it is stopped.
class TFakeMediaPlayer : public IMediaPlayer
{
    Q_OBJECT
public:
    // Commands and pumps in the order they happened: "open:<title>", "play", "pause", "stop", ...
    QStringList log;
    // Whether a recording that is replaced while it plays reports Stopped as it goes, the way
    // a player may while it leaves what it was playing.
    bool stopOnReplace = true;

    void setURL(const QString &path) override
    {
        const QString title = QFileInfo(path).completeBaseName();
        log << QStringLiteral("open:") + title;
        if (stopOnReplace && isActive())
            queueState(Stopped);
        m_url = path;
        if (title.startsWith(QLatin1String("corrupt"))) {
            m_state = Transitioning;
            m_pending << [this] {
                m_state = Stopped;
                m_status = QStringLiteral("Cannot play");
                emit playStateChange(Stopped);
            };
        } else if (title.startsWith(QLatin1String("opening"))) {
            m_state = Transitioning;
        } else {
            m_state = Playing;
            queueState(Playing);
        }
    }
    QString URL() const override { return m_url; }
    PlayState playState() const override { return m_state; }
    QString status() const override { return m_status; }
    void play() override
    {
        log << QStringLiteral("play");
        m_state = Playing;
        queueState(Playing);
    }
    void pause() override
    {
        log << QStringLiteral("pause");
        m_state = Paused;
        queueState(Paused);
    }
    void stop() override
    {
        log << QStringLiteral("stop");
        m_state = Stopped;
        queueState(Stopped);
    }
    int volume() const override { return m_volume; }
    void setVolume(int volume) override
    {
        volume = qBound(0, volume, 100);
        if (volume == m_volume)
            return;
        m_volume = volume;
        m_pending << [this, volume] { emit volumeChanged(volume); };
    }

    qint64 position() const override { return m_position; }
    qint64 duration() const override { return m_duration; }
    void setPosition(qint64 ms) override
    {
        log << QStringLiteral("seek:%1").arg(ms);
        if (m_state != Playing && m_state != Paused)
            return;
        m_position = qMax<qint64>(0, ms);
        const qint64 to = m_position;
        m_pending << [this, to] { emit seeked(to); };
    }
    double rate() const override { return m_rate; }
    void setRate(double rate) override
    {
        log << QStringLiteral("rate:%1").arg(rate);
        const double stepped = steppedRate(rate);
        if (stepped == m_rate)
            return;
        m_rate = stepped;
        m_pending << [this, stepped] { emit rateChange(stepped); };
    }

    void setStatus(const QString &status) { m_status = status; }
    void setDuration(qint64 ms) { m_duration = ms; }

    // The recording that plays comes to its end, reported from the event loop; it is left at
    // its length, as a player leaves a recording that ended.
    void finish()
    {
        m_state = Stopped;
        m_position = m_duration;
        emit playStateChange(Stopped);
    }
    // The recording that plays fails halfway (a damaged file): back to 0, and Stopped.
    void failNow()
    {
        m_state = Stopped;
        m_position = 0;
        emit playStateChange(Stopped);
    }
    // Where the recording that plays has got to.
    void setPlace(qint64 ms) { m_position = ms; }

    // Runs the held-back events in order, including any that they cause.
    void deliver()
    {
        while (!m_pending.isEmpty())
            m_pending.takeFirst()();
    }

private:
    bool isActive() const { return m_state == Playing || m_state == Paused || m_state == Transitioning; }
    void queueState(PlayState state)
    {
        m_pending << [this, state] { emit playStateChange(state); };
    }

    QList<std::function<void()>> m_pending;
    QString m_url;
    QString m_status = QStringLiteral("Stopped");
    PlayState m_state = Undefined;
    int m_volume = 50;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    double m_rate = 1.0;
};

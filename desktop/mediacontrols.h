#pragma once

#include <QObject>
#include <QString>

// What the desktop's media controls may see and do of the player: the small interface the
// media player service (mprisservice.h) talks to. Positions and lengths are in milliseconds,
// the volume is 0..100, the rate a factor of the normal speed.
class IMediaControls : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    enum class TStatus {
        Stopped,
        Playing,
        Paused
    };

    // The recording the player holds; an empty id means none.
    struct TTrack
    {
        QString id; // stable for one recording, e.g. its path
        QString title;
        qint64 lengthMs = 0; // 0 when not known
        QString album; // the area the recording belongs to; empty when not known
        int trackNumber = 0; // its row in the area's list, from 1; 0 when not known
        bool operator==(const TTrack &) const = default;
    };

    virtual TStatus playbackStatus() const = 0;
    virtual TTrack currentTrack() const = 0;
    virtual qint64 position() const = 0;

    virtual bool canPlay() const = 0;
    virtual bool canPause() const = 0;
    virtual bool canSeek() const = 0;
    virtual bool canGoNext() const = 0;
    virtual bool canGoPrevious() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playPause() = 0;
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    // Moves within the current recording; `ms` lies within 0..its length.
    virtual void setPosition(qint64 ms) = 0;

    virtual double rate() const = 0;
    // `rate` lies within kMinimumRate..kMaximumRate.
    virtual void setRate(double rate) = 0;
    virtual int volume() const = 0;
    // `volume` lies within 0..100.
    virtual void setVolume(int volume) = 0;
    // Whether the recording starts again at its end (the repeat key); none can by default.
    virtual bool repeats() const { return false; }
    virtual void setRepeat(bool) { }

    // Brings the program's window to the front. `startupId` names the launcher's startup
    // notification of a second start that handed over to this copy (an X11 startup id or a
    // Wayland activation token), which the raise completes; empty when there is none.
    virtual void raise(const QString &startupId = {}) = 0;
    // A close request, as the window's own Exit.
    virtual void quit() = 0;

    static constexpr double kMinimumRate = 0.5;
    static constexpr double kMaximumRate = 2.0;

signals:
    // Any of status, track, capabilities, volume or rate changed.
    void changed();
    // The position jumped (not the steady advance of playing), also when the recording starts
    // again from its start.
    void seeked(qint64 ms);
};

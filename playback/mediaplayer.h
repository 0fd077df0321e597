#pragma once

#include <QFile>
#include <QObject>
#include <QString>

// The media player as the playback controller sees it: one recording at a time, a play state,
// a short status text for the student, a volume, a position and a speed. Its events arrive on
// the user-interface thread and are never emitted from inside one of the player's own methods.

// Where the time begins in a status text: " — " before a clock ("0:42"). A label too narrow for
// the whole status keeps this part in view and shortens the title before it.
inline const QString kStatusTimeStart = QStringLiteral(" — (?=\\d+:\\d\\d)");

class IMediaPlayer : public QObject
{
    Q_OBJECT
public:
    // Play states as the controller reads them; any other value is neither playing nor paused.
    enum class PlayState : int {
        Undefined = 0, // nothing loaded yet
        Stopped = 1, // ended, stopped, or could not be played
        Paused = 2,
        Playing = 3,
        Transitioning = 9, // opening a recording, not yet audible
    };
    Q_ENUM(PlayState)
    using enum PlayState;

    using QObject::QObject;
    ~IMediaPlayer() override = default;

    // Loads the file at `path` (a full path) and starts it at once, replacing whatever was
    // loaded. A recording that is replaced this way reports nothing more; every other recording
    // reports Stopped exactly once: when it ends, is stopped, or turns out to be unplayable.
    virtual void setURL(const QString &path) = 0;
    // The same for a file named by its path's bytes in the file system, which need not be
    // valid UTF-8 (URL() then reads with replacement characters).
    virtual void setFile(const QByteArray &nativePath) { setURL(QFile::decodeName(nativePath)); }
    // The path last given to setURL (empty before the first).
    virtual QString URL() const = 0;
    // The current play state.
    virtual PlayState playState() const = 0;
    // What the player is doing, in words for the student ("Playing Fuel Panel — 0:42 / 3:10").
    // The time and whatever follows it start at the last match of kStatusTimeStart.
    virtual QString status() const = 0;

    // Readies what the first start needs (the sound system, a first pipeline) without playing,
    // so that the first start does not wait for it; a start does it itself when it has not been
    // done. Nothing to do for a player that needs no readying.
    virtual void prepare() { }

    // Resumes a paused recording; a stopped one starts again from the beginning.
    virtual void play() = 0;
    // Pauses a playing recording, holding its position; otherwise nothing.
    virtual void pause() = 0;
    // Stops a playing, paused or opening recording; otherwise nothing.
    virtual void stop() = 0;

    // Volume on a 0..100 scale; 50 until it is set.
    virtual int volume() const = 0;
    // Takes effect at once, also for the recording that is playing; values are clamped to 0..100.
    // Reports volumeChanged when the volume changes.
    virtual void setVolume(int volume) = 0;

    // Position in the current recording in milliseconds; 0 when nothing is loaded.
    virtual qint64 position() const = 0;
    // Length of the current recording in milliseconds; 0 while it is not known.
    virtual qint64 duration() const = 0;
    // Moves a playing or paused recording to `ms` (clamped at 0), keeping it playing or paused,
    // and reports seeked. At or after the end the recording ends: it reports Stopped as at its
    // own end. Nothing when nothing is playing or paused.
    virtual void setPosition(qint64 ms) = 0;
    // Playback speed; 1.0 until it is set.
    virtual double rate() const = 0;
    // Sets the speed, as steppedRate(rate), with the voice's pitch kept; it takes effect at once
    // and holds for the recordings that follow. Reports rateChange when the speed changes.
    virtual void setRate(double rate) = 0;

    // The speeds a player plays at: 0.5 to 2.0 in steps of 0.1.
    static constexpr int kRateTenthsMin = 5;
    static constexpr int kRateTenthsMax = 20;
    // `rate` rounded to the nearest step and held within the range.
    static double steppedRate(double rate)
    {
        return qBound(kRateTenthsMin, qRound(rate * 10.0), kRateTenthsMax) / 10.0;
    }

signals:
    // The play state has changed to `newState`.
    void playStateChange(IMediaPlayer::PlayState newState);
    // status() has a new text.
    void statusChange();
    // setPosition moved the recording to `ms`.
    void seeked(qint64 ms);
    // setRate changed the speed to `rate`.
    void rateChange(double rate);
    // setVolume changed the volume to `volume` (0..100).
    void volumeChanged(int volume);
};

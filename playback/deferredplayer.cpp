/*
 * Stands in for a media player and puts off making the real one until setURL, setFile or prepare
 * needs it. Those three go through engine(), which makes the player once, hands over the volume
 * and speed held so far and relays its signals. The other calls forward to an engine that exists,
 * and otherwise answer with defaults, do nothing or change the held values.
 */
#include "playback/deferredplayer.h"

#include "playback/nomediaplayer.h"

TDeferredPlayer::TDeferredPlayer(TMakeEngine makeEngine, QObject *parent)
    : IMediaPlayer(parent)
    , m_makeEngine(std::move(makeEngine))
{
}

TDeferredPlayer::~TDeferredPlayer() = default;

IMediaPlayer &TDeferredPlayer::engine()
{
    if (m_engine)
        return *m_engine;
    // Calling an empty std::function would throw, so it is tested first. A missing factory and one
    // that returns null both end in the substitute below, so m_engine is set from here on and the
    // factory is not tried again.
    m_engine = m_makeEngine ? m_makeEngine() : nullptr;
    if (!m_engine)
        m_engine = std::make_unique<TNoMediaPlayer>();
    // The engine starts at the defaults; what was set meanwhile is handed on, and the engine's
    // own report of it is not passed on a second time.
    m_engine->setVolume(m_volume);
    m_engine->setRate(m_rate);
    // Connected after the hand-over, so a report made during it reaches nobody; the comparison
    // drops one that comes later. With 70 handed over, a late 70 is ignored, while a 60 is stored
    // and passed on.
    connect(m_engine.get(), &IMediaPlayer::volumeChanged, this, [this](int volume) {
        if (volume == m_volume)
            return;
        m_volume = volume;
        emit volumeChanged(volume);
    });
    connect(m_engine.get(), &IMediaPlayer::rateChange, this, [this](double rate) {
        if (rate == m_rate)
            return;
        m_rate = rate;
        emit rateChange(rate);
    });
    connect(m_engine.get(), &IMediaPlayer::playStateChange, this, &IMediaPlayer::playStateChange);
    connect(m_engine.get(), &IMediaPlayer::statusChange, this, &IMediaPlayer::statusChange);
    connect(m_engine.get(), &IMediaPlayer::seeked, this, &IMediaPlayer::seeked);
    return *m_engine;
}

void TDeferredPlayer::setURL(const QString &path)
{
    engine().setURL(path);
}

void TDeferredPlayer::setFile(const QByteArray &nativePath)
{
    engine().setFile(nativePath);
}

QString TDeferredPlayer::URL() const
{
    return m_engine ? m_engine->URL() : QString();
}

IMediaPlayer::PlayState TDeferredPlayer::playState() const
{
    return m_engine ? m_engine->playState() : Undefined;
}

QString TDeferredPlayer::status() const
{
    return m_engine ? m_engine->status() : QStringLiteral("Stopped");
}

void TDeferredPlayer::prepare()
{
    engine().prepare();
}

// Nothing is loaded before the engine is made, so these have nothing to act on until then.
void TDeferredPlayer::play()
{
    if (m_engine)
        m_engine->play();
}

void TDeferredPlayer::pause()
{
    if (m_engine)
        m_engine->pause();
}

void TDeferredPlayer::stop()
{
    if (m_engine)
        m_engine->stop();
}

void TDeferredPlayer::setVolume(int volume)
{
    // With an engine, m_volume is left alone here and follows when the engine reports the change.
    if (m_engine) {
        m_engine->setVolume(volume);
        return;
    }
    // Bounded before the comparison, so asking for 130 twice stores 100 and reports it once.
    volume = qBound(0, volume, 100);
    if (volume == m_volume)
        return;
    m_volume = volume;
    // Queued, so listeners run from the event loop after the caller has returned. The value is
    // captured: setting 70 and then 80 reports both, in that order.
    QMetaObject::invokeMethod(
        this, [this, volume] { emit volumeChanged(volume); }, Qt::QueuedConnection);
}

qint64 TDeferredPlayer::position() const
{
    return m_engine ? m_engine->position() : 0;
}

qint64 TDeferredPlayer::duration() const
{
    return m_engine ? m_engine->duration() : 0;
}

void TDeferredPlayer::setPosition(qint64 ms)
{
    if (m_engine)
        m_engine->setPosition(ms);
}

void TDeferredPlayer::setRate(double rate)
{
    if (m_engine) {
        m_engine->setRate(rate);
        return;
    }
    const double stepped = steppedRate(rate);
    // Compares the stepped speed, so a request that lands on the step already held reports
    // nothing.
    if (stepped == m_rate)
        return;
    m_rate = stepped;
    QMetaObject::invokeMethod(
        this, [this, stepped] { emit rateChange(stepped); }, Qt::QueuedConnection);
}

#pragma once

#include "playback/mediaplayer.h"

#include <functional>
#include <memory>

// A media player whose engine is made only when a recording is first readied or loaded, so that
// what the engine brings (a library, a sound system) costs nothing until then. Until that, it
// holds the volume and the speed itself and hands them to the engine it makes; when the engine
// cannot be made, recordings end at once with a status saying there is no audio player.
class TDeferredPlayer : public IMediaPlayer
{
    Q_OBJECT
public:
    using TMakeEngine = std::function<std::unique_ptr<IMediaPlayer>()>;

    explicit TDeferredPlayer(TMakeEngine makeEngine, QObject *parent = nullptr);
    ~TDeferredPlayer() override;

    // Whether the engine has been made (or found missing) yet.
    bool engineMade() const { return m_engine != nullptr; }

    void setURL(const QString &path) override;
    void setFile(const QByteArray &nativePath) override;
    QString URL() const override;
    PlayState playState() const override;
    QString status() const override;
    void prepare() override;
    void play() override;
    void pause() override;
    void stop() override;
    int volume() const override { return m_engine ? m_engine->volume() : m_volume; }
    void setVolume(int volume) override;
    qint64 position() const override;
    qint64 duration() const override;
    void setPosition(qint64 ms) override;
    double rate() const override { return m_engine ? m_engine->rate() : m_rate; }
    void setRate(double rate) override;

private:
    IMediaPlayer &engine();

    TMakeEngine m_makeEngine;
    std::unique_ptr<IMediaPlayer> m_engine;
    // Set before the engine is made; afterwards the last volume and speed reported.
    int m_volume = 50;
    double m_rate = 1.0;
};

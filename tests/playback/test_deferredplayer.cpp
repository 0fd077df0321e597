// The player whose engine is loaded when the first recording is readied: nothing is made before,
// what was set meanwhile reaches the engine, and a missing or broken engine module leaves a
// player that says there is no sound instead of failing.
#include "playback/deferredplayer.h"
#include "playback/enginemodule.h"
#include "tests/support/fakemediaplayer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestDeferredPlayer : public QObject
{
    Q_OBJECT

private slots:
    void engineWaitsForTheFirstRecording();
    void missingEngine_data();
    void missingEngine();
    void builtModuleMakesAPlayerOfTheProgramsInterface();
};

void TestDeferredPlayer::engineWaitsForTheFirstRecording()
{
    int made = 0;
    TFakeMediaPlayer *fake = nullptr;
    TDeferredPlayer player([&] {
        ++made;
        auto engine = std::make_unique<TFakeMediaPlayer>();
        fake = engine.get();
        return engine;
    });
    QSignalSpy volumes(&player, &IMediaPlayer::volumeChanged);
    QSignalSpy rates(&player, &IMediaPlayer::rateChange);
    QSignalSpy states(&player, &IMediaPlayer::playStateChange);

    // Settings and commands with nothing loaded make no engine.
    player.setVolume(70);
    player.setRate(1.46);
    player.play();
    player.stop();
    player.setPosition(1000);
    QCOMPARE(made, 0);
    QCOMPARE(player.volume(), 70);
    QCOMPARE(player.rate(), 1.5);
    QCOMPARE(player.playState(), IMediaPlayer::Undefined);
    QTRY_COMPARE_WITH_TIMEOUT(volumes.size(), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(rates.size(), 1, 5000);

    // Readying makes it once, with what was set; the engine's own report of that is not repeated.
    player.prepare();
    player.prepare();
    QCOMPARE(made, 1);
    QVERIFY(fake);
    QCOMPARE(fake->volume(), 70);
    QCOMPARE(fake->rate(), 1.5);
    fake->deliver();
    QCoreApplication::processEvents();
    QCOMPARE(volumes.size(), 1);
    QCOMPARE(rates.size(), 1);

    // From then on it is the engine's player: commands go to it and its events come out.
    player.setURL(QStringLiteral("/lessons/Fuel Panel.mp3"));
    player.setVolume(20);
    fake->deliver();
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty(), 5000);
    QVERIFY(fake->log.contains(QStringLiteral("open:Fuel Panel")));
    QCOMPARE(player.URL(), QStringLiteral("/lessons/Fuel Panel.mp3"));
    QCOMPARE(player.playState(), fake->playState());
    QTRY_COMPARE_WITH_TIMEOUT(volumes.size(), 2, 5000);
    QCOMPARE(volumes.last().first().toInt(), 20);
    QCOMPARE(player.volume(), 20);
}

void TestDeferredPlayer::missingEngine_data()
{
    QTest::addColumn<QString>("moduleText"); // the module file's content; none when null
    QTest::addColumn<bool>("factoryGivesNothing");

    // clang-format off
    QTest::newRow("the factory makes nothing") << QString() << true;
    QTest::newRow("no module in the folders") << QString() << false;
    QTest::newRow("a module file that is no library") << QStringLiteral("not a shared object") << false;
    // clang-format on
}

void TestDeferredPlayer::missingEngine()
{
    QFETCH(QString, moduleText);
    QFETCH(bool, factoryGivesNothing);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!moduleText.isNull()) {
        QFile module(dir.filePath(QString::fromLatin1(enginemodule::kGstModule)));
        QVERIFY(module.open(QIODevice::WriteOnly));
        module.write(moduleText.toUtf8());
    }
    const QString folder = dir.path();
    QString failure;
    TDeferredPlayer player([&]() -> std::unique_ptr<IMediaPlayer> {
        if (factoryGivesNothing)
            return nullptr;
        enginemodule::TLoaded loaded = enginemodule::loadFirst({folder, folder + QStringLiteral("/lib")},
                                                               QString::fromLatin1(enginemodule::kGstModule));
        failure = loaded.failure;
        return std::move(loaded.player);
    });
    QSignalSpy states(&player, &IMediaPlayer::playStateChange);
    player.setVolume(30);
    player.prepare();
    QCOMPARE(player.volume(), 30);
    QCOMPARE(failure.isEmpty(), factoryGivesNothing); // a failed load says why, for the log
    player.setURL(QStringLiteral("/lessons/Fuel Panel.mp3"));
    QTRY_COMPARE_WITH_TIMEOUT(states.size(), 1, 5000);
    QCOMPARE(states.first().first().value<IMediaPlayer::PlayState>(), IMediaPlayer::Stopped);
    QCOMPARE(player.status(), QStringLiteral("Cannot play Fuel Panel: there is no audio player"));
}

void TestDeferredPlayer::builtModuleMakesAPlayerOfTheProgramsInterface()
{
    const enginemodule::TLoaded loaded = enginemodule::loadFrom(QStringLiteral(SONDREL_GST_MODULE));
    QVERIFY2(loaded.player, qPrintable(loaded.failure));
    // The module's player stands on this program's interface, not a copy of it: a cast and a
    // connection made here reach it.
    QCOMPARE(loaded.player->metaObject()->superClass(), &IMediaPlayer::staticMetaObject);
    QVERIFY(qobject_cast<IMediaPlayer *>(static_cast<QObject *>(loaded.player.get())));
    QSignalSpy rates(loaded.player.get(), &IMediaPlayer::rateChange);
    loaded.player->setRate(0.8);
    QTRY_COMPARE_WITH_TIMEOUT(rates.size(), 1, 5000);
    QCOMPARE(rates.first().first().toDouble(), 0.8);
    QCOMPARE(loaded.player->status(), QStringLiteral("Stopped"));
}

QTEST_GUILESS_MAIN(TestDeferredPlayer)
#include "test_deferredplayer.moc"

// Playing a 60-second spoken lesson through the program's player, each in a fresh process paced
// in real time into the same kind of output: the processor time it costs beside gst-launch-1.0
// playing it with playbin and with a lean hand-built pipeline; then how long Play takes to become
// audible, how long the event loop is ever held up, and the peak memory while playing.
#include "gstplayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

constexpr int kLessonSeconds = 60;
constexpr int kStarts = 15;
constexpr int kRounds = 3;

const char *const kLessonText =
    "Lesson on the hydraulic system. The aircraft has three independent hydraulic systems, "
    "called green, blue and yellow. Each system has its own reservoir, its own pumps and its "
    "own accumulator. The green system is pressurised by a pump driven by the left engine. The "
    "yellow system is pressurised by a pump driven by the right engine, and it also has an "
    "electric pump for use on the ground. The blue system has an electric pump, and in an "
    "emergency a ram air turbine drops out of the fuselage to keep it pressurised. A power "
    "transfer unit links the green and yellow systems, so that either can help the other when "
    "one engine is not running. The hydraulic panel on the overhead shows the state of every "
    "pump, and the lower display shows the pressure, the quantity and the valves of each "
    "system. Before starting the engines, check the quantity in each reservoir and check that "
    "the pump switches are on.";

double cpuSeconds(const rusage &usage)
{
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

bool makeLesson(const QString &dir, QString *mp3)
{
    const QString wav = dir + QStringLiteral("/speech.wav");
    const QString fitted = dir + QStringLiteral("/lesson.wav");
    *mp3 = dir + QStringLiteral("/Hydraulics.mp3");
    const QString seconds = QString::number(kLessonSeconds);
    const QList<QStringList> steps = {
        {QStringLiteral("espeak-ng"), QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"),
         QStringLiteral("155"), QStringLiteral("-w"), wav, QString::fromLatin1(kLessonText)},
        // Exactly the lesson's length: silence added or speech cut as needed.
        {QStringLiteral("sox"), wav, fitted, QStringLiteral("pad"), QStringLiteral("0"), seconds,
         QStringLiteral("trim"), QStringLiteral("0"), seconds},
        {QStringLiteral("lame"), QStringLiteral("--quiet"), QStringLiteral("--noreplaygain"), QStringLiteral("-m"),
         QStringLiteral("m"), QStringLiteral("-b"), QStringLiteral("64"), QStringLiteral("-q"), QStringLiteral("2"),
         fitted, *mp3},
    };
    for (const QStringList &step : steps) {
        QProcess process;
        process.start(step.first(), step.mid(1));
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            std::fprintf(stderr, "could not make the lesson: %s failed\n", qPrintable(step.first()));
            return false;
        }
    }
    return true;
}

// Resource use of one child process run to its end: CPU seconds and peak memory in KiB; the CPU
// is -1 when it fails.
struct TChildUse
{
    double cpu = -1;
    long peakKb = 0;
};

// Starts a child process with its error output discarded; 0 when it cannot be started.
pid_t startChild(QList<QByteArray> words)
{
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

TChildUse waitChild(pid_t pid)
{
    TChildUse use;
    if (pid == 0)
        return use;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return use;
    use.cpu = cpuSeconds(usage);
    use.peakKb = usage.ru_maxrss;
    return use;
}

// The lesson played to its end in a fresh process of this benchmark, through the program's player.
int playLessonChild(const QString &file)
{
    TGstPlayer player;
    QObject::connect(&player, &IMediaPlayer::playStateChange, qApp, [&player](IMediaPlayer::PlayState state) {
        if (state == IMediaPlayer::Stopped)
            QCoreApplication::exit(player.status().startsWith(QLatin1String("Finished")) ? 0 : 1);
    });
    player.setURL(file);
    QTimer::singleShot((kLessonSeconds + 30) * 1000, qApp, [] { QCoreApplication::exit(2); });
    return QCoreApplication::exec();
}

// Runs the event loop until `done` holds or the time is up; false on time-out. It looks at
// `done` whenever the player reports, so the wait itself costs next to nothing.
template <typename Predicate>
bool waitFor(const IMediaPlayer &player, Predicate done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(left), &loop, &QEventLoop::quit);
        QObject::connect(&player, &IMediaPlayer::playStateChange, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The longest gap between the ticks of a 5 ms timer: how long the event loop was held up.
class TStallWatch : public QObject
{
public:
    TStallWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_worstNs = std::max(m_worstNs, now - m_lastNs);
            m_lastNs = now;
        });
        m_clock.start();
        m_lastNs = m_clock.nsecsElapsed();
        m_timer.start(5);
    }
    double worstMs() const { return m_worstNs / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_worstNs = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--play") == 0)
        return playLessonChild(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir dir;
    QString lesson;
    if (!dir.isValid() || !makeLesson(dir.path(), &lesson))
        return 1;

    // Every side plays into the output the program's player uses, paced by the clock.
    const QString output = TGstPlayer::outputElement();
    const QByteArray sink = output == QLatin1String("fakesink") ? QByteArray("fakesink sync=true") : output.toLatin1();
    const QByteArray file = QFile::encodeName(lesson);
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    QList<QByteArray> playbin{"gst-launch-1.0", "-q", "playbin", "uri=" + QUrl::fromLocalFile(lesson).toEncoded(),
                              "audio-sink=" + sink};
    QList<QByteArray> lean{"gst-launch-1.0",
                           "-q",
                           "filesrc",
                           "location=" + file,
                           "!",
                           "mpegaudioparse",
                           "!",
                           "mpg123audiodec",
                           "!",
                           "audioconvert",
                           "!",
                           "audioresample",
                           "!",
                           "volume",
                           "!"};
    lean << sink.split(' ');
    std::fprintf(stderr, "output: %s; %d rounds of the three side by side, best of each\n", sink.constData(), kRounds);

    double ours = -1, viaPlaybin = -1, viaLean = -1, wallSeconds = 0;
    long ourPeakKb = 0;
    const auto best = [](double current, double run) { return current < 0 ? run : std::min(current, run); };
    for (int round = 0; round < kRounds; ++round) {
        // The three play at the same time, each in a process of its own.
        QElapsedTimer wall;
        wall.start();
        const pid_t ourPid = startChild({self, "--play", file});
        const pid_t playbinPid = startChild(playbin);
        const pid_t leanPid = startChild(lean);
        const TChildUse use = waitChild(ourPid);
        wallSeconds = std::max(wallSeconds, wall.elapsed() / 1000.0);
        const TChildUse p = waitChild(playbinPid);
        const TChildUse l = waitChild(leanPid);
        if (use.cpu < 0 || p.cpu < 0 || l.cpu < 0) {
            std::fprintf(stderr, "a side did not play the lesson to its end (ours %.3f, playbin %.3f, lean %.3f)\n",
                         use.cpu, p.cpu, l.cpu);
            return 1;
        }
        ours = best(ours, use.cpu);
        viaPlaybin = best(viaPlaybin, p.cpu);
        viaLean = best(viaLean, l.cpu);
        ourPeakKb = std::max(ourPeakKb, use.peakKb);
    }

    TGstPlayer player;
    IMediaPlayer::PlayState lastState = IMediaPlayer::Undefined;
    QElapsedTimer sinceUrl;
    qint64 toPlayingNs = -1;
    QObject::connect(&player, &IMediaPlayer::playStateChange, &app, [&](IMediaPlayer::PlayState state) {
        lastState = state;
        if (state == IMediaPlayer::Playing && toPlayingNs < 0)
            toPlayingNs = sinceUrl.nsecsElapsed();
    });
    // As in the program, the user presses Play some time after start.
    waitFor(
        player, [] { return false; }, 500);

    // The first Play of the run.
    sinceUrl.start();
    player.setURL(lesson);
    if (!waitFor(
            player, [&] { return toPlayingNs >= 0; }, 10000)) {
        std::fprintf(stderr, "the first start did not reach the playing state\n");
        return 1;
    }
    const double firstToPlayingMs = toPlayingNs / 1e6;
    player.stop();
    waitFor(
        player, [&] { return lastState == IMediaPlayer::Stopped; }, 5000);

    // Repeated starts, then a damaged file, with the event loop watched throughout.
    TStallWatch stalls;
    std::vector<double> startMs;
    for (int i = 0; i < kStarts; ++i) {
        toPlayingNs = -1;
        sinceUrl.start();
        player.setURL(lesson);
        if (!waitFor(
                player, [&] { return toPlayingNs >= 0; }, 10000)) {
            std::fprintf(stderr, "a start did not reach the playing state\n");
            return 1;
        }
        startMs.push_back(toPlayingNs / 1e6);
        waitFor(
            player, [] { return false; }, 300);
        if (i % 3 == 0) {
            player.setPosition(player.position() + 10000);
            waitFor(
                player, [] { return false; }, 100);
        }
        player.stop();
        waitFor(
            player, [&] { return lastState == IMediaPlayer::Stopped; }, 5000);
    }
    const QString damaged = dir.path() + QStringLiteral("/Damaged.mp3");
    {
        QFile out(damaged);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write(QByteArray(20000, '\x5a'));
    }
    lastState = IMediaPlayer::Undefined;
    QElapsedTimer failClock;
    failClock.start();
    player.setURL(damaged);
    if (!waitFor(
            player, [&] { return lastState == IMediaPlayer::Stopped; }, 10000)) {
        std::fprintf(stderr, "the damaged file did not report stopped\n");
        return 1;
    }
    const double failMs = failClock.nsecsElapsed() / 1e6;
    // The next recording after a failure starts as quickly as any other.
    toPlayingNs = -1;
    sinceUrl.start();
    player.setURL(lesson);
    waitFor(
        player, [&] { return toPlayingNs >= 0; }, 10000);
    const double afterFailureMs = toPlayingNs / 1e6;
    player.stop();
    waitFor(
        player, [] { return false; }, 200);

    std::printf("figure playback.lesson_wall %.1f s (goal <= %.1f)\n", wallSeconds, kLessonSeconds + 1.5);
    std::printf("figure playback.lesson_cpu %.3f s (goal <= %.3f)\n", ours, viaLean * 1.1);
    std::printf("figure playback.gst_launch_playbin_cpu %.3f s (reference)\n", viaPlaybin);
    std::printf("figure playback.gst_launch_lean_cpu %.3f s (reference)\n", viaLean);
    std::printf("figure playback.cpu_ratio_to_lean %.2f x (goal <= 1.1)\n", ours / viaLean);
    std::printf("figure playback.cpu_ratio_to_playbin %.2f x (goal < 1)\n", ours / viaPlaybin);
    std::printf("figure playback.first_play_to_playing %.1f ms (goal <= 300)\n", firstToPlayingMs);
    std::printf("figure playback.play_to_playing_median %.1f ms (goal <= 20)\n", median(startMs));
    std::printf("figure playback.play_to_playing_worst %.1f ms (goal <= 100)\n",
                *std::max_element(startMs.begin(), startMs.end()));
    std::printf("figure playback.damaged_to_stopped %.1f ms (goal <= 500)\n", failMs);
    std::printf("figure playback.play_to_playing_after_damaged %.1f ms (goal <= 100)\n", afterFailureMs);
    std::printf("figure playback.event_loop_stall_worst %.1f ms (goal <= 50)\n", stalls.worstMs());
    std::printf("figure playback.peak_memory %.1f MB (goal <= 80)\n", ourPeakKb / 1024.0);
    return 0;
}

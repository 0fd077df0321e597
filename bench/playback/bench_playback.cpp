// Playing a 60-second spoken lesson through the program's player: the processor time it costs
// beside the time Debian's mpg123 needs to decode the same file, how long Play takes to become
// audible, how long the event loop is ever held up, and the peak memory.
#include "qtmediaplayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

constexpr int kLessonSeconds = 60;
constexpr int kStarts = 5;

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
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

long peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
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

// CPU seconds of one mpg123 run decoding the file without playing it, from the child's own
// resource usage; -1 when it fails.
double mpg123CpuSeconds(const QString &file, const QList<QByteArray> &options)
{
    QList<QByteArray> words{"mpg123", "-q"};
    words << options << QFile::encodeName(file);
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "mpg123", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return cpuSeconds(usage);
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

// CPU seconds of the lesson played by a bare QMediaPlayer, the back end without the program's
// player around it; -1 when it does not end.
double bareBackendCpuSeconds(const QString &file)
{
    QMediaPlayer backend;
    QAudioOutput output;
    backend.setAudioOutput(&output);
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();

    const double before = processCpuSeconds();
    QEventLoop loop;
    bool ended = false;
    QObject::connect(&backend, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia) {
            ended = true;
            loop.quit();
        }
    });
    QTimer::singleShot((kLessonSeconds + 30) * 1000, &loop, &QEventLoop::quit);
    backend.setSource(QUrl::fromLocalFile(file));
    backend.play();
    loop.exec();
    return ended ? processCpuSeconds() - before : -1;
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
    QTemporaryDir dir;
    QString lesson;
    if (!dir.isValid() || !makeLesson(dir.path(), &lesson))
        return 1;

    TQtMediaPlayer player;
    IMediaPlayer::PlayState lastState = IMediaPlayer::Undefined;
    QElapsedTimer sinceUrl;
    qint64 toPlayingNs = -1;
    QObject::connect(&player, &IMediaPlayer::playStateChange, &app, [&](IMediaPlayer::PlayState state) {
        lastState = state;
        if (state == IMediaPlayer::Playing && toPlayingNs < 0)
            toPlayingNs = sinceUrl.nsecsElapsed();
    });
    // As in the program, the user presses Play some time after start.
    waitFor(player, [] { return false; }, 500);

    // The first Play of the run: the decoder is loaded on the way.
    sinceUrl.start();
    player.setURL(lesson);
    if (!waitFor(player, [&] { return toPlayingNs >= 0; }, 10000)) {
        std::fprintf(stderr, "the first start did not reach the playing state\n");
        return 1;
    }
    const double firstToPlayingMs = toPlayingNs / 1e6;
    player.stop();
    waitFor(player, [&] { return lastState == IMediaPlayer::Stopped; }, 5000);

    // The whole lesson, end to end.
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    lastState = IMediaPlayer::Undefined;
    player.setURL(lesson);
    if (!waitFor(player, [&] { return lastState == IMediaPlayer::Stopped; }, (kLessonSeconds + 30) * 1000)) {
        std::fprintf(stderr, "the lesson did not end\n");
        return 1;
    }
    const double ourCpu = processCpuSeconds() - cpuBefore;
    const double wallSeconds = wall.elapsed() / 1000.0;
    if (player.status() != QStringLiteral("Finished Hydraulics")) {
        std::fprintf(stderr, "unexpected status at the end: %s\n", qPrintable(player.status()));
        return 1;
    }

    // The back end alone, warmed up just the same.
    const double bareCpu = bareBackendCpuSeconds(lesson);
    if (bareCpu < 0) {
        std::fprintf(stderr, "the bare back end did not finish the lesson\n");
        return 1;
    }

    // "-o null" where mpg123 has the null output; Debian ships "dummy" instead, and "-t"
    // (decode only) is there in every build.
    const QList<QList<QByteArray>> referenceOptions = {{"-o", "null"}, {"-o", "dummy"}, {"-t"}};
    QList<QByteArray> usedOptions;
    for (const QList<QByteArray> &options : referenceOptions) {
        if (mpg123CpuSeconds(lesson, options) >= 0) {
            usedOptions = options;
            break;
        }
    }
    if (usedOptions.isEmpty()) {
        std::fprintf(stderr, "mpg123 could not decode the lesson\n");
        return 1;
    }
    double referenceCpu = -1;
    for (int i = 0; i < 3; ++i) {
        const double run = mpg123CpuSeconds(lesson, usedOptions);
        referenceCpu = referenceCpu < 0 ? run : std::min(referenceCpu, run);
    }
    std::fprintf(stderr, "reference: mpg123 -q %s <lesson>, best of 3\n", usedOptions.join(' ').constData());

    // Repeated starts, then a damaged file, with the event loop watched throughout.
    TStallWatch stalls;
    std::vector<double> startMs;
    for (int i = 0; i < kStarts; ++i) {
        toPlayingNs = -1;
        sinceUrl.start();
        player.setURL(lesson);
        if (!waitFor(player, [&] { return toPlayingNs >= 0; }, 10000)) {
            std::fprintf(stderr, "a start did not reach the playing state\n");
            return 1;
        }
        startMs.push_back(toPlayingNs / 1e6);
        waitFor(player, [] { return false; }, 300);
        player.stop();
        waitFor(player, [&] { return lastState == IMediaPlayer::Stopped; }, 5000);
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
    if (!waitFor(player, [&] { return lastState == IMediaPlayer::Stopped; }, 10000)) {
        std::fprintf(stderr, "the damaged file did not report stopped\n");
        return 1;
    }
    const double failMs = failClock.nsecsElapsed() / 1e6;
    // The next recording after a failure starts as quickly as any other.
    toPlayingNs = -1;
    sinceUrl.start();
    player.setURL(lesson);
    waitFor(player, [&] { return toPlayingNs >= 0; }, 10000);
    const double afterFailureMs = toPlayingNs / 1e6;
    player.stop();
    waitFor(player, [] { return false; }, 200);

    const double ratio = referenceCpu > 0 ? ourCpu / referenceCpu : 0;
    std::printf("figure playback.lesson_wall %.1f s (goal <= %.1f)\n", wallSeconds, kLessonSeconds + 1.0);
    // Real-time playback through the back end's resampler and clocked sink costs far more than
    // mpg123 decoding flat out; the goal is a small share of one core for the lesson's length.
    std::printf("figure playback.lesson_cpu %.3f s (goal <= %.1f)\n", ourCpu, kLessonSeconds * 0.05);
    std::printf("figure playback.mpg123_cpu %.3f s (reference)\n", referenceCpu);
    std::printf("figure playback.cpu_ratio %.1f x (goal <= 60)\n", ratio);
    std::printf("figure playback.bare_backend_cpu %.3f s (reference)\n", bareCpu);
    std::printf("figure playback.cpu_ratio_to_bare_backend %.2f x (goal <= 1.2)\n",
                bareCpu > 0 ? ourCpu / bareCpu : 0);
    std::printf("figure playback.first_play_to_playing %.1f ms (goal <= 300)\n", firstToPlayingMs);
    std::printf("figure playback.play_to_playing_median %.1f ms (goal <= 150)\n", median(startMs));
    std::printf("figure playback.play_to_playing_worst %.1f ms (goal <= 300)\n",
                *std::max_element(startMs.begin(), startMs.end()));
    std::printf("figure playback.damaged_to_stopped %.1f ms (goal <= 500)\n", failMs);
    std::printf("figure playback.play_to_playing_after_damaged %.1f ms (goal <= 300)\n", afterFailureMs);
    std::printf("figure playback.event_loop_stall_worst %.1f ms (goal <= 50)\n", stalls.worstMs());
    std::printf("figure playback.peak_memory %.1f MB (goal <= 150)\n", peakMemoryKb() / 1024.0);
    return 0;
}

// Playing a 60-second spoken lesson in real time, as a student meets it: the program itself (its
// window, status line and media controls) on a virtual X server with a private session bus,
// beside Audacious, mpv and gst-launch-1.0 playing the same lesson at the same moment, all into
// one private sound server with a null sink, several rounds interleaved: the processor time and
// the resident memory of each side. Then, with the program's player alone, how long Play takes to
// become audible, how long the event loop is ever held up, and its peak memory while playing.
#include "playback/gstplayer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int kLessonSeconds = 60;
constexpr int kStarts = 15;
// Rounds of every side at once; SONDREL_BENCH_ROUNDS may ask for another number.
constexpr int kRounds = 5;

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

// Where the window's controls are, in the window's own pixels.
constexpr int kAgreeX = 485, kAgreeY = 461;
constexpr int kFirstRowX = 300, kFirstRowY = 99;

const char *const kMprisName = "org.mpris.MediaPlayer2.sondrel";
const char *const kMprisPath = "/org/mpris/MediaPlayer2";
const char *const kMprisPlayer = "org.mpris.MediaPlayer2.Player";

double cpuSeconds(const rusage &usage)
{
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

bool makeLesson(const QString &dir, QString *mp3, QString *warmUp)
{
    const QString wav = dir + QStringLiteral("/speech.wav");
    const QString fitted = dir + QStringLiteral("/lesson.wav");
    *mp3 = dir + QStringLiteral("/Hydraulics.mp3");
    const QString second = dir + QStringLiteral("/second.wav");
    *warmUp = dir + QStringLiteral("/Second.mp3");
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
        // A second of it, for starting a player once before it is measured.
        {QStringLiteral("sox"), fitted, second, QStringLiteral("trim"), QStringLiteral("0"), QStringLiteral("1")},
        {QStringLiteral("lame"), QStringLiteral("--quiet"), QStringLiteral("-m"), QStringLiteral("m"),
         QStringLiteral("-b"), QStringLiteral("64"), second, *warmUp},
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

// The program measured: the one built with this benchmark, or the one SONDREL_BENCH_PROGRAM
// names (another build of it, to set two side by side).
QString programToPlay()
{
    const QString other = qEnvironmentVariable("SONDREL_BENCH_PROGRAM");
    return other.isEmpty() ? QString::fromLatin1(SONDREL_BENCH_PROGRAM) : other;
}

// How a child process is started: its output discarded or sent to a log, from a folder.
struct TSpawn
{
    QByteArray log; // where its output goes; /dev/null when empty
    QByteArray folder; // its working folder; the bench's when empty
    int passFd = -1; // a descriptor of ours it gets as descriptor 9
    QList<QByteArray> environment; // NAME=value in place of the bench's own
};

// The processes this run has started, ended with it even when it is interrupted.
pid_t g_children[256];
std::atomic<int> g_childCount{0};

void endChildrenAndLeave(int signal)
{
    for (int i = g_childCount.load() - 1; i >= 0; --i) {
        if (g_children[i] > 0)
            ::kill(g_children[i], SIGTERM);
    }
    _exit(128 + signal);
}

// Starts a child process with no input; 0 when it cannot be started.
pid_t startChild(QList<QByteArray> words, const TSpawn &how = {})
{
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray log = how.log.isEmpty() ? QByteArray("/dev/null") : how.log;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (how.passFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, how.passFd, 9);
    if (!how.folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, how.folder.constData());
    QList<QByteArray> environment = how.environment;
    std::vector<char *> envp;
    for (char **variable = environ; *variable; ++variable) {
        const QByteArray name = QByteArray(*variable).split('=').first() + '=';
        if (std::none_of(environment.begin(), environment.end(),
                         [&](const QByteArray &own) { return own.startsWith(name); }))
            envp.push_back(*variable);
    }
    for (QByteArray &own : environment)
        envp.push_back(own.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    const int slot = g_childCount.load();
    if (spawned == 0 && slot < int(std::size(g_children))) {
        g_children[slot] = pid;
        g_childCount.store(slot + 1);
    }
    return spawned == 0 ? pid : 0;
}

// Resource use of one child process run to its end: CPU seconds and peak memory in KiB; the CPU
// is -1 when it fails.
struct TChildUse
{
    double cpu = -1;
    long peakKb = 0;
};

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

// Ends a helper process of ours and collects it.
void endChild(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        QThread::msleep(100);
    }
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The processor time a running process has used so far, all its threads, living and ended.
double cpuSoFar(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces; the fields after it do not.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// The resident memory of a running process in MB; 0 once it has ended.
double residentMb(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024.0;
    }
    return 0;
}

// Runs a short tool to its end and gives its output; empty when it fails.
QByteArray runTool(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool done =
        process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok)
        *ok = done;
    return done ? process.readAllStandardOutput() : QByteArray();
}

// Lets the event loop run for a while.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename Predicate>
bool pollFor(Predicate done, int timeoutMs, int stepMs = 50)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        idle(stepMs);
    }
    return true;
}

// Wake-ups of a running process so far: the context switches of all its living threads.
long long wakeUpsSoFar(pid_t pid)
{
    long long total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task) + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return total;
}

// The private world every side plays in: a virtual X server, a session bus and, for each side, a
// sound server with a null sink of its own (so that no side's timing changes another's), all of
// this run's own; ended with it.
class TPrivateSession
{
public:
    explicit TPrivateSession(const QString &dir)
        : m_dir(dir)
    {
    }
    ~TPrivateSession()
    {
        for (const auto &[side, server] : m_servers)
            endChild(server.pid);
        for (pid_t pid : {m_bus, m_x})
            endChild(pid);
    }

    // The X server and the bus; false when either cannot start.
    bool start()
    {
        QDir(m_dir).mkpath(QStringLiteral("run"));
        QFile::setPermissions(m_dir + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir + QStringLiteral("/run")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir + QStringLiteral("/config")));
        return startX() && startBus();
    }

    // A sound server for each side, the first one also this process's; when one cannot start,
    // there are none and every side plays into its null output instead.
    bool startSoundServers(const QStringList &sides)
    {
        for (const QString &side : sides) {
            const QString socket = m_dir + QStringLiteral("/pulse-") + side;
            // Each server keeps its state in a runtime folder of its own.
            const QString runtime = m_dir + QStringLiteral("/run-") + side;
            QDir(m_dir).mkpath(runtime);
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            const pid_t pid = startChild(
                {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=false", "--system=no",
                 "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + QFile::encodeName(socket), "-L",
                 "module-null-sink sink_name=bench"},
                {QFile::encodeName(m_dir + QStringLiteral("/pulse.log")),
                 {},
                 -1,
                 // Off the session bus, where one server would claim the name the next needs.
                 {"XDG_RUNTIME_DIR=" + QFile::encodeName(runtime),
                  "DBUS_SESSION_BUS_ADDRESS=unix:path=" + QFile::encodeName(m_dir + QStringLiteral("/no-bus"))}});
            m_servers[side] = {pid, "unix:" + QFile::encodeName(socket)};
        }
        bool up = true;
        for (const auto &[side, server] : m_servers) {
            const QString address = QString::fromLocal8Bit(server.address);
            up = up && server.pid &&
                 pollFor(
                     [&] {
                         return runTool(QStringLiteral("pactl"), {QStringLiteral("-s"), address, QStringLiteral("list"),
                                                                  QStringLiteral("short"), QStringLiteral("sinks")})
                             .contains("bench");
                     },
                     10000, 100);
        }
        if (!up) {
            for (const auto &[side, server] : m_servers)
                endChild(server.pid);
            m_servers.clear();
            // A server that is not there: nobody reaches the desktop's own one.
            qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(m_dir + QStringLiteral("/no-server")));
            return false;
        }
        // An idle null sink mixes far ahead and its clock stands still between streams; a silent
        // stream of short latency keeps it running, as a sound card's does.
        for (const auto &[side, server] : m_servers)
            startChild({"pacat", "-s", server.address, "--latency-msec=20", "--raw", "--format=s16le", "--rate=44100",
                        "--channels=2", "/dev/zero"});
        qputenv("PULSE_SERVER", m_servers[sides.first()].address);
        return true;
    }

    // What points a side at its sound server, and the server process; nothing and 0 without one.
    QList<QByteArray> soundServerFor(const QString &side) const
    {
        const auto it = m_servers.find(side);
        return it == m_servers.end() ? QList<QByteArray>() : QList<QByteArray>{"PULSE_SERVER=" + it->second.address};
    }
    QByteArray soundServerAddress(const QString &side) const
    {
        const auto it = m_servers.find(side);
        return it == m_servers.end() ? QByteArray() : it->second.address;
    }
    pid_t soundServerProcess(const QString &side) const
    {
        const auto it = m_servers.find(side);
        return it == m_servers.end() ? 0 : it->second.pid;
    }
    QString busAddress() const { return m_busAddress; }

private:
    bool startX()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        m_x = startChild({"Xvfb", "-displayfd", "9", "-noreset", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                         {{}, {}, fds[1], {}});
        ::close(fds[1]);
        QByteArray display;
        pollfd wait{fds[0], POLLIN, 0};
        char chunk[32];
        while (m_x && !display.contains('\n') && ::poll(&wait, 1, 10000) > 0) {
            const ssize_t got = ::read(fds[0], chunk, sizeof chunk);
            if (got <= 0)
                break;
            display.append(chunk, got);
        }
        ::close(fds[0]);
        if (!display.contains('\n')) {
            std::fprintf(stderr, "the virtual X server did not start\n");
            return false;
        }
        qputenv("DISPLAY", ":" + display.trimmed());
        return true;
    }

    bool startBus()
    {
        const QString socket = m_dir + QStringLiteral("/bus");
        m_busAddress = QStringLiteral("unix:path=") + socket;
        m_bus =
            startChild({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + m_busAddress.toUtf8()});
        if (!m_bus || !pollFor([&] { return QFileInfo::exists(socket); }, 10000)) {
            std::fprintf(stderr, "the private session bus did not start\n");
            return false;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.toUtf8());
        return true;
    }

    QString m_dir;
    QString m_busAddress;
    pid_t m_x = 0;
    pid_t m_bus = 0;
    struct TServer
    {
        pid_t pid = 0;
        QByteArray address;
    };
    std::map<QString, TServer> m_servers;
};

// What the program's media controls say about playing: the last playback status announced.
class TStatusWatch : public QObject
{
    Q_OBJECT
public:
    explicit TStatusWatch(QDBusConnection bus)
        : m_bus(bus)
    {
        m_bus.connect(QString::fromLatin1(kMprisName), QString::fromLatin1(kMprisPath),
                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
                      SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    }
    QString status() const { return m_status; }
    void reset() { m_status.clear(); }

private slots:
    void propertiesChanged(const QString &, const QVariantMap &changed, const QStringList &)
    {
        const auto it = changed.constFind(QStringLiteral("PlaybackStatus"));
        if (it != changed.constEnd())
            m_status = it.value().toString();
    }

private:
    QDBusConnection m_bus;
    QString m_status;
};

// One side's cost in one round: processor seconds over the lesson, processor seconds per minute
// while every side plays steadily, and the most memory resident while it played; the CPU is -1
// when the side did not play to the end.
struct TUse
{
    double cpu = -1;
    double steadyCpu = 0;
    double memoryMb = 0;
    double serverCpu = 0; // what its sound server spent over the round
    double steadyWakeUps = 0; // wake-ups a second while every side plays steadily
};

// Samples the playing processes once a second: their resident memory, and the processor time of
// all of them at the same two moments well inside the lesson, where each is past its start and
// before its end, so that start-up costs count for none of them.
class TSampler
{
public:
    static constexpr qint64 kSteadyFromMs = 5000;
    static constexpr qint64 kSteadyToMs = (kLessonSeconds - 5) * 1000;

    void watch(const QString &side, pid_t pid) { m_pids[side] = pid; }
    void sample(qint64 sincePlayMs)
    {
        for (const auto &[side, pid] : m_pids)
            m_peak[side] = std::max(m_peak[side], residentMb(pid));
        const auto mark = [&](std::map<QString, double> &cpu, std::map<QString, long long> &wakeUps, qint64 *atMs) {
            *atMs = sincePlayMs;
            for (const auto &[side, pid] : m_pids) {
                cpu[side] = cpuSoFar(pid);
                wakeUps[side] = wakeUpsSoFar(pid);
            }
        };
        if (m_fromMs < 0 && sincePlayMs >= kSteadyFromMs)
            mark(m_from, m_wakeFrom, &m_fromMs);
        if (m_toMs < 0 && sincePlayMs >= kSteadyToMs)
            mark(m_to, m_wakeTo, &m_toMs);
    }
    double peak(const QString &side) const
    {
        const auto it = m_peak.find(side);
        return it == m_peak.end() ? 0 : it->second;
    }
    // Processor seconds per minute between the two moments; 0 when they were not both taken.
    double steady(const QString &side) const
    {
        if (m_fromMs < 0 || m_toMs <= m_fromMs || !m_from.count(side) || !m_to.count(side))
            return 0;
        return (m_to.at(side) - m_from.at(side)) * 60000.0 / (m_toMs - m_fromMs);
    }
    // Wake-ups a second between the two moments; 0 when they were not both taken.
    double steadyWakeUps(const QString &side) const
    {
        if (m_fromMs < 0 || m_toMs <= m_fromMs || !m_wakeFrom.count(side) || !m_wakeTo.count(side))
            return 0;
        return (m_wakeTo.at(side) - m_wakeFrom.at(side)) * 1000.0 / (m_toMs - m_fromMs);
    }

private:
    std::map<QString, pid_t> m_pids;
    std::map<QString, double> m_peak;
    std::map<QString, double> m_from, m_to;
    std::map<QString, long long> m_wakeFrom, m_wakeTo;
    qint64 m_fromMs = -1, m_toMs = -1;
};

// The program started afresh from its own folder, the conditions agreed to and the first lesson
// highlighted, as a student does with the mouse; 0 when its window did not come.
pid_t startProgram(const QString &program, const QString &log, const QList<QByteArray> &soundServer)
{
    const pid_t pid = startChild({QFile::encodeName(program)}, {QFile::encodeName(log), "/", -1, soundServer});
    if (!pid)
        return 0;
    const QString xdotool = QStringLiteral("xdotool");
    QByteArray window;
    pollFor(
        [&] {
            window = runTool(xdotool, {QStringLiteral("search"), QStringLiteral("--all"),
                                       QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid),
                                       QStringLiteral("--name"), QStringLiteral("^Sondrel$")})
                         .split('\n')
                         .first();
            return !window.isEmpty();
        },
        20000, 100);
    if (window.isEmpty()) {
        endChild(pid);
        return 0;
    }
    idle(1000);
    int x = 0, y = 0;
    const QByteArray geometry =
        runTool(xdotool, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::fromLatin1(window)});
    for (const QByteArray &line : geometry.split('\n')) {
        if (line.startsWith("X="))
            x = line.mid(2).toInt();
        else if (line.startsWith("Y="))
            y = line.mid(2).toInt();
    }
    const auto click = [&](int cx, int cy, int settleMs) {
        runTool(xdotool, {QStringLiteral("mousemove"), QString::number(x + cx), QString::number(y + cy),
                          QStringLiteral("click"), QStringLiteral("1")});
        idle(settleMs);
    };
    click(kAgreeX, kAgreeY, 1000);
    click(kFirstRowX, kFirstRowY, 500);
    // The pointer leaves the window, so no hover effect repaints while it plays.
    runTool(xdotool, {QStringLiteral("mousemove"), QStringLiteral("1270"), QStringLiteral("1010")});
    idle(500);
    return pid;
}

// The program, and the command each other side is started with, by name.
struct TSides
{
    QString program;
    QString programLog;
    std::map<QString, QList<QByteArray>> peers;
};

// One round: the program plays the lesson through its media controls while the others play it
// too, each in a fresh process of its own. Empty when a side failed.
std::map<QString, TUse> playRound(const TSides &sides, const TPrivateSession &session, QDBusConnection bus,
                                  TStatusWatch &watch)
{
    const QString ours = QStringLiteral("program");
    std::map<QString, double> serverAtStart;
    for (const QString &side : {ours, QStringLiteral("audacious"), QStringLiteral("mpv"), QStringLiteral("lean"),
                                QStringLiteral("playbin"), QStringLiteral("player")})
        serverAtStart[side] = cpuSoFar(session.soundServerProcess(side));
    std::map<QString, TUse> uses;
    const pid_t program = startProgram(sides.program, sides.programLog, session.soundServerFor(ours));
    if (!program) {
        std::fprintf(stderr, "the program's window did not appear (see %s)\n", qPrintable(sides.programLog));
        return {};
    }
    watch.reset();
    QElapsedTimer wall;
    wall.start();
    const double cpuAtPlay = cpuSoFar(program);
    bus.call(QDBusMessage::createMethodCall(QString::fromLatin1(kMprisName), QString::fromLatin1(kMprisPath),
                                            QString::fromLatin1(kMprisPlayer), QStringLiteral("Play")));
    std::map<QString, pid_t> peers;
    for (const auto &[side, command] : sides.peers)
        peers[side] = startChild(command, {{}, {}, -1, session.soundServerFor(side)});

    TSampler samples;
    samples.watch(ours, program);
    for (const auto &[side, pid] : peers)
        samples.watch(side, pid);
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, &watch, [&] { samples.sample(wall.elapsed()); });
    sampler.start(1000);
    bool played = false;
    const bool ended = pollFor(
        [&] {
            played = played || watch.status() == QLatin1String("Playing");
            return played && watch.status() == QLatin1String("Stopped");
        },
        (kLessonSeconds + 30) * 1000, 20);
    const double cpuAtEnd = cpuSoFar(program);
    const double wallSeconds = wall.elapsed() / 1000.0;
    sampler.stop();
    endChild(program);
    // A lesson that stopped early was not played: an error, not a cheap round.
    if (ended && wallSeconds > kLessonSeconds - 1) {
        uses[ours] = {cpuAtEnd - cpuAtPlay, samples.steady(ours), samples.peak(ours), 0, samples.steadyWakeUps(ours)};
        uses[QStringLiteral("wall")] = {wallSeconds, 0, 0, 0};
    } else {
        std::fprintf(stderr, "the program did not play the lesson to its end (%s after %.1f s)\n",
                     played ? "stopped" : "never playing", wallSeconds);
        // Its own last words say why; the log goes with the run's folder.
        QFile log(sides.programLog);
        if (log.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "%s\n", log.readAll().right(2000).constData());
    }
    for (const auto &[side, pid] : peers) {
        const TChildUse use = waitChild(pid);
        if (use.cpu < 0)
            std::fprintf(stderr, "%s did not play the lesson to its end\n", qPrintable(side));
        else
            uses[side] = {use.cpu, samples.steady(side),
                          side == QLatin1String("player") ? use.peakKb / 1024.0 : samples.peak(side), 0,
                          samples.steadyWakeUps(side)};
    }
    for (auto &[side, use] : uses) {
        if (session.soundServerProcess(side))
            use.serverCpu = cpuSoFar(session.soundServerProcess(side)) - serverAtStart[side];
    }
    if (uses.size() != peers.size() + 2)
        return {};
    return uses;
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

// What the null sink plays, as heard on its monitor source: the loudness of each 5 ms of it and
// when that was played, on the bench's steady clock.
class TMonitor
{
public:
    static constexpr int kRate = 48000;
    static constexpr int kWindow = kRate / 200; // 5 ms

    // Starts recording the monitor of `sink` on the sound server at `server`.
    bool start(const QByteArray &server, const QByteArray &sink)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        const QList<QByteArray> words = {"parec",
                                         "-s",
                                         server,
                                         "-d",
                                         sink + ".monitor",
                                         "--raw",
                                         "--format=s16le",
                                         "--rate=48000",
                                         "--channels=1",
                                         "--latency-msec=2"};
        std::vector<QByteArray> held(words.begin(), words.end());
        std::vector<char *> argv;
        for (QByteArray &word : held)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&m_pid, argv.front(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(fds[0]);
            return false;
        }
        m_fd = fds[0];
        m_reader = std::thread([this] { read(); });
        return true;
    }
    ~TMonitor()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_reader.joinable())
            m_reader.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    static qint64 now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // The loudness (RMS, 0..1) of the last window heard before `at`; -1 when none is.
    double levelBefore(qint64 at) const
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
            if (it->first <= at)
                return it->second;
        }
        return -1;
    }
    // When, after `from`, a window first met `heard` and the `lasting` windows after it did too,
    // waiting up to `timeoutMs`; -1 when none did.
    template <typename Heard>
    qint64 firstAfter(qint64 from, Heard heard, int timeoutMs, int lasting = 0) const
    {
        const qint64 deadline = now() + qint64(timeoutMs) * 1000000;
        size_t seen = 0;
        size_t run = 0; // windows in a row that met it, ending at `seen`
        while (now() < deadline) {
            {
                std::lock_guard lock(m_mutex);
                for (; seen < m_windows.size(); ++seen) {
                    run = m_windows[seen].first > from && heard(m_windows[seen].second) ? run + 1 : 0;
                    if (run > size_t(lasting))
                        return m_windows[seen - size_t(lasting)].first;
                }
            }
            idle(2);
        }
        return -1;
    }

private:
    void read()
    {
        std::vector<qint16> chunk(kWindow * 4);
        double sum = 0;
        int filled = 0;
        for (;;) {
            const ssize_t got = ::read(m_fd, chunk.data(), chunk.size() * sizeof(qint16));
            if (got <= 0)
                return;
            const qint64 arrived = now();
            const int samples = int(got / qint64(sizeof(qint16)));
            for (int i = 0; i < samples; ++i) {
                const double v = chunk[size_t(i)] / 32768.0;
                sum += v * v;
                if (++filled < kWindow)
                    continue;
                // A sample reached us as late after it was played as the ones after it in the chunk.
                const qint64 played = arrived - qint64(samples - 1 - i) * 1000000000 / kRate;
                std::lock_guard lock(m_mutex);
                m_windows.emplace_back(played, std::sqrt(sum / kWindow));
                sum = 0;
                filled = 0;
            }
        }
    }

    pid_t m_pid = 0;
    int m_fd = -1;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::vector<std::pair<qint64, double>> m_windows;
};

// A tone for the first 20 seconds, silence for the next 20: what the player does is heard as
// the level on the monitor.
bool makeMarks(const QString &dir, QString *mp3)
{
    const QString tone = dir + QStringLiteral("/tone.wav");
    const QString quiet = dir + QStringLiteral("/quiet.wav");
    const QString marks = dir + QStringLiteral("/marks.wav");
    *mp3 = dir + QStringLiteral("/Marks.mp3");
    const QList<QStringList> steps = {
        {QStringLiteral("sox"), QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
         QStringLiteral("-c"), QStringLiteral("1"), tone, QStringLiteral("synth"), QStringLiteral("20"),
         QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.5")},
        {QStringLiteral("sox"), QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
         QStringLiteral("-c"), QStringLiteral("1"), quiet, QStringLiteral("trim"), QStringLiteral("0"),
         QStringLiteral("20")},
        {QStringLiteral("sox"), tone, quiet, marks},
        {QStringLiteral("lame"), QStringLiteral("--quiet"), QStringLiteral("-m"), QStringLiteral("m"),
         QStringLiteral("-b"), QStringLiteral("64"), marks, *mp3},
    };
    for (const QStringList &step : steps) {
        QProcess process;
        process.start(step.first(), step.mid(1));
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return false;
    }
    return true;
}

// How long after the call each kind of command is heard on the monitor, in ms, one value per
// try; empty for a kind never heard.
std::map<QString, std::vector<double>> measureHeard(TGstPlayer &player, const TMonitor &monitor, const QString &marks)
{
    constexpr int kTries = 5;
    constexpr int kHearMs = 3000;
    constexpr qint64 kToneEndMs = 20000;
    std::map<QString, std::vector<double>> heard;
    const auto settle = [&](int ms) {
        waitFor(
            player, [] { return false; }, ms);
    };
    const auto ms = [](qint64 ns) { return ns / 1e6; };
    const auto record = [&](const QString &kind, qint64 called, qint64 at) {
        if (at > 0)
            heard[kind].push_back(ms(at - called));
        else
            std::fprintf(stderr, "%s was not heard within %d ms\n", qPrintable(kind), kHearMs);
    };
    player.setRate(1.0);
    player.setVolume(100);
    player.setURL(marks);
    if (!waitFor(
            player, [&] { return player.playState() == IMediaPlayer::Playing; }, 10000))
        return heard;
    settle(1000);
    const double full = monitor.levelBefore(TMonitor::now());
    const auto quieter = [full](double level) { return level < full * 0.5; };
    const auto silent = [full](double level) { return level < full * 0.02; };
    const auto loud = [full](double level) { return level > full * 0.5; };
    for (int i = 0; i < kTries; ++i) {
        qint64 called = TMonitor::now();
        player.setVolume(30);
        record(QStringLiteral("volume"), called, monitor.firstAfter(called, quieter, kHearMs));
        player.setVolume(100);
        settle(300);
        called = TMonitor::now();
        player.setVolume(0);
        record(QStringLiteral("mute"), called, monitor.firstAfter(called, silent, kHearMs));
        player.setVolume(100);
        settle(300);
        called = TMonitor::now();
        player.pause();
        record(QStringLiteral("pause"), called, monitor.firstAfter(called, silent, kHearMs));
        settle(300);
        called = TMonitor::now();
        player.play();
        record(QStringLiteral("resume"), called, monitor.firstAfter(called, loud, kHearMs));
        settle(300);
        // Into the silence and back into the tone.
        called = TMonitor::now();
        player.setPosition(kToneEndMs + 5000);
        record(QStringLiteral("seek"), called, monitor.firstAfter(called, silent, kHearMs));
        settle(300);
        called = TMonitor::now();
        player.setPosition(2000);
        record(QStringLiteral("seek"), called, monitor.firstAfter(called, loud, kHearMs));
        settle(300);
    }
    // The speed, with the tempo stretcher put in (from 1.0 ×) and with it kept (from 0.5 ×): from
    // a moment near the tone's end the silence comes after the tone left has played at the old
    // speed for as long as the new speed is not heard, and the rest at the new one. The same at
    // the new speed throughout tells how far the position read and the output are off there.
    const auto toneEnd = [&](double rate, qint64 *remaining, qint64 *called) {
        player.setPosition(kToneEndMs - 1200);
        settle(400);
        *remaining = kToneEndMs - player.position();
        *called = TMonitor::now();
        if (rate != player.rate())
            player.setRate(rate);
        // The silence that lasts, not the short gap of the change itself.
        return monitor.firstAfter(*called, silent, kHearMs, 40);
    };
    for (int i = 0; i < kTries; ++i) {
        for (const auto &[from, to] : {std::pair{1.0, 2.0}, std::pair{0.5, 2.0}}) {
            player.setRate(to);
            qint64 remaining = 0, called = 0;
            const qint64 calibrated = toneEnd(to, &remaining, &called);
            if (calibrated < 0)
                continue;
            const double offset = ms(calibrated - called) - remaining / to;
            player.setRate(from);
            const qint64 at = toneEnd(to, &remaining, &called);
            if (at < 0) {
                record(QStringLiteral("speed"), called, -1);
                continue;
            }
            // t = d + (remaining - d × from) / to, solved for d, the old speed's wall time; a
            // little below zero where the position read was a few milliseconds off.
            const double t = ms(at - called) - offset;
            heard[QStringLiteral("speed")].push_back((t - remaining / to) / (1.0 - from / to));
        }
    }
    player.setRate(1.0);
    player.stop();
    return heard;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The values of one side over the rounds, as the smallest, the median and the largest.
QByteArray spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return "none";
    return QByteArray::number(values.front(), 'f', 3) + " / " + QByteArray::number(median(values), 'f', 3) + " / " +
           QByteArray::number(values.back(), 'f', 3);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::signal(SIGINT, &endChildrenAndLeave);
    std::signal(SIGTERM, &endChildrenAndLeave);
    if (argc == 3 && std::strcmp(argv[1], "--play") == 0)
        return playLessonChild(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir dir;
    QString lesson, warmUp;
    if (!dir.isValid() || !makeLesson(dir.path(), &lesson, &warmUp))
        return 1;
    QString marks;
    if (!makeMarks(dir.path(), &marks))
        marks.clear();

    TPrivateSession session(dir.path());
    if (!session.start())
        return 1;
    const bool soundServer =
        session.startSoundServers({QStringLiteral("program"), QStringLiteral("audacious"), QStringLiteral("mpv"),
                                   QStringLiteral("lean"), QStringLiteral("playbin"), QStringLiteral("player")});

    const int rounds = qEnvironmentVariableIntValue("SONDREL_BENCH_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("SONDREL_BENCH_ROUNDS")
                           : kRounds;
    // Every side plays into the output the program's player finds here, paced by the clock.
    const QString output = TGstPlayer::outputElement();
    const QByteArray sink = output == QLatin1String("fakesink") ? QByteArray("fakesink sync=true") : output.toLatin1();
    std::fprintf(stderr, "output: %s (%s); %d rounds of every side at once\n", sink.constData(),
                 soundServer ? "a private PulseAudio server with a null sink for each side"
                             : "no sound server could be started: the null outputs, paced, and no Audacious",
                 rounds);

    // The program as shipped, in a folder of its own with the lesson as its course's first.
    const QString folder = dir.path() + QStringLiteral("/app");
    const QString program = folder + QStringLiteral("/sondrel");
    if (!QDir(folder).mkpath(QStringLiteral("Recordings/Misc")) || !QFile::copy(programToPlay(), program) ||
        // Its audio engine is a module it finds beside itself.
        !QFile::link(QFileInfo(programToPlay()).absolutePath() + QStringLiteral("/modules"),
                     folder + QStringLiteral("/modules")) ||
        !QFile::copy(lesson, folder + QStringLiteral("/Recordings/Misc/1. Hydraulics.mp3"))) {
        std::fprintf(stderr, "could not lay out the program's folder\n");
        return 1;
    }

    const QByteArray file = QFile::encodeName(lesson);
    TSides sides;
    sides.program = program;
    sides.programLog = dir.path() + QStringLiteral("/program.log");
    if (soundServer)
        sides.peers[QStringLiteral("audacious")] = {"audacious", "-H", "-q", file};
    sides.peers[QStringLiteral("mpv")] = {
        "mpv", "--no-config", "--no-video", "--no-terminal", soundServer ? "--ao=pulse" : "--ao=null", file};
    sides.peers[QStringLiteral("playbin")] = {"gst-launch-1.0", "-q", "playbin",
                                              "uri=" + QUrl::fromLocalFile(lesson).toEncoded(), "audio-sink=" + sink};
    QList<QByteArray> leanPipeline = {"gst-launch-1.0",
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
    sides.peers[QStringLiteral("lean")] = leanPipeline << sink.split(' ');
    sides.peers[QStringLiteral("player")] = {QFile::encodeName(QCoreApplication::applicationFilePath()), "--play",
                                             file};
    // Audacious finds its plug-ins on its first start and keeps the list; that is not playing.
    if (soundServer) {
        waitChild(startChild({"audacious", "-H", "-q", QFile::encodeName(warmUp)},
                             {{}, {}, -1, session.soundServerFor(QStringLiteral("audacious"))}));
    }

    QDBusConnection bus = QDBusConnection::connectToBus(session.busAddress(), QStringLiteral("bench"));
    TStatusWatch watch(bus);
    std::map<QString, std::vector<double>> cpu, steady, memory, server, wakeUps;
    std::vector<double> wakeUpsToAudacious;
    std::vector<double> toAudacious, steadyToAudacious, toMpv, toLean, toPlaybin, walls;
    for (int round = 0; round < rounds; ++round) {
        const std::map<QString, TUse> uses = playRound(sides, session, bus, watch);
        if (uses.empty())
            return 1;
        for (const auto &[side, use] : uses) {
            cpu[side].push_back(use.cpu);
            steady[side].push_back(use.steadyCpu);
            memory[side].push_back(use.memoryMb);
            server[side].push_back(use.serverCpu);
            wakeUps[side].push_back(use.steadyWakeUps);
        }
        const TUse &ours = uses.at(QStringLiteral("program"));
        walls.push_back(uses.at(QStringLiteral("wall")).cpu);
        if (soundServer) {
            const TUse &audacious = uses.at(QStringLiteral("audacious"));
            toAudacious.push_back(ours.cpu / audacious.cpu);
            steadyToAudacious.push_back(ours.steadyCpu / audacious.steadyCpu);
            wakeUpsToAudacious.push_back(ours.steadyWakeUps / audacious.steadyWakeUps);
        }
        toMpv.push_back(ours.cpu / uses.at(QStringLiteral("mpv")).cpu);
        toLean.push_back(ours.cpu / uses.at(QStringLiteral("lean")).cpu);
        toPlaybin.push_back(ours.cpu / uses.at(QStringLiteral("playbin")).cpu);
    }
    std::fprintf(stderr,
                 "min / median / max of %d rounds: CPU s over the lesson; CPU s per minute of steady "
                 "playing; resident MB while playing; CPU s of its sound server over the round\n",
                 rounds);
    for (const char *side : {"program", "player", "audacious", "mpv", "lean", "playbin"}) {
        const QString name = QString::fromLatin1(side);
        if (cpu.count(name))
            std::fprintf(stderr, "  %-9s %s s; %s s/min; %s MB; server %s s; %s wake-ups/s\n", side,
                         spread(cpu[name]).constData(), spread(steady[name]).constData(),
                         spread(memory[name]).constData(), spread(server[name]).constData(),
                         spread(wakeUps[name]).constData());
    }
    std::fprintf(stderr, "  program / audacious per round: %s over the lesson, %s steady\n",
                 spread(toAudacious).constData(), spread(steadyToAudacious).constData());
    std::fprintf(stderr, "  (over the lesson: the program from Play to its end; the others from their start to "
                         "their exit)\n");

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

    const double stallWorstMs = stalls.worstMs();

    // Every command heard on the monitor of the player's null sink.
    std::map<QString, std::vector<double>> heard;
    TMonitor monitor;
    if (soundServer && !marks.isEmpty() &&
        monitor.start(session.soundServerAddress(QStringLiteral("program")), "bench")) {
        heard = measureHeard(player, monitor, marks);
        for (const auto &[kind, values] : heard)
            std::fprintf(stderr, "  %-6s heard after %s ms\n", qPrintable(kind), spread(values).constData());
    }

    const double ours = median(cpu[QStringLiteral("program")]);
    const double lean = median(cpu[QStringLiteral("lean")]);
    std::printf("figure playback.lesson_wall %.1f s (goal <= %.1f)\n", *std::max_element(walls.begin(), walls.end()),
                kLessonSeconds + 1.5);
    if (soundServer) {
        const double audacious = median(cpu[QStringLiteral("audacious")]);
        std::printf("figure playback.lesson_cpu %.3f s (goal <= %.3f)\n", ours, audacious);
        std::printf("figure playback.cpu_ratio_to_audacious %.2f x (goal <= 0.5)\n", median(toAudacious));
        std::printf("figure playback.wakeups_ratio_to_audacious %.2f x (goal <= 0.5)\n", median(wakeUpsToAudacious));
        std::printf("figure playback.steady_cpu_ratio_to_audacious %.2f x (goal <= 1.0)\n", median(steadyToAudacious));
        std::printf("figure playback.audacious_cpu %.3f s (reference)\n", audacious);
        std::printf("figure playback.sound_server_cpu %.3f s (goal <= %.3f)\n",
                    median(server[QStringLiteral("program")]), median(server[QStringLiteral("audacious")]));
        std::printf("figure playback.audacious_sound_server_cpu %.3f s (reference)\n",
                    median(server[QStringLiteral("audacious")]));
    } else {
        std::printf("figure playback.lesson_cpu %.3f s (goal <= %.3f)\n", ours, lean * 1.1);
    }
    std::printf("figure playback.mpv_cpu %.3f s (reference)\n", median(cpu[QStringLiteral("mpv")]));
    std::printf("figure playback.gst_launch_playbin_cpu %.3f s (reference)\n", median(cpu[QStringLiteral("playbin")]));
    std::printf("figure playback.gst_launch_lean_cpu %.3f s (reference)\n", lean);
    std::printf("figure playback.player_only_cpu %.3f s (goal <= %.3f)\n", median(cpu[QStringLiteral("player")]),
                lean * 1.1);
    std::printf("figure playback.cpu_ratio_to_mpv %.2f x (goal < 1)\n", median(toMpv));
    std::printf("figure playback.cpu_ratio_to_lean %.2f x (goal <= 1.1)\n", median(toLean));
    std::printf("figure playback.cpu_ratio_to_playbin %.2f x (goal < 1)\n", median(toPlaybin));
    std::printf("figure playback.memory_playing %.1f MB (goal <= 80)\n", median(memory[QStringLiteral("program")]));
    if (soundServer)
        std::printf("figure playback.audacious_memory_playing %.1f MB (reference)\n",
                    median(memory[QStringLiteral("audacious")]));
    std::printf("figure playback.mpv_memory_playing %.1f MB (reference)\n", median(memory[QStringLiteral("mpv")]));
    std::printf("figure playback.first_play_to_playing %.1f ms (goal <= 300)\n", firstToPlayingMs);
    std::printf("figure playback.play_to_playing_median %.1f ms (goal <= 20)\n", median(startMs));
    std::printf("figure playback.play_to_playing_worst %.1f ms (goal <= 100)\n",
                *std::max_element(startMs.begin(), startMs.end()));
    std::printf("figure playback.damaged_to_stopped %.1f ms (goal <= 500)\n", failMs);
    std::printf("figure playback.play_to_playing_after_damaged %.1f ms (goal <= 100)\n", afterFailureMs);
    std::printf("figure playback.event_loop_stall_worst %.1f ms (goal <= 50)\n", stallWorstMs);
    for (const char *kind : {"volume", "mute", "pause", "resume", "seek", "speed"}) {
        const std::vector<double> &values = heard[QString::fromLatin1(kind)];
        // A command never heard counts as heard too late.
        std::printf("figure playback.%s_heard_ms %.1f ms (goal <= 50)\n", kind,
                    values.size() < 5 ? 9999.0 : *std::max_element(values.begin(), values.end()));
    }
    const std::vector<double> &playerMemory = memory[QStringLiteral("player")];
    std::printf("figure playback.peak_memory %.1f MB (goal <= 80)\n",
                *std::max_element(playerMemory.begin(), playerMemory.end()));
    return 0;
}

#include "bench_playback.moc"

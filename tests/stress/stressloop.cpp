#include "tests/stress/stressloop.h"

#include "playback/mediaplayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace stress {

namespace {

constexpr int kGoodRecordings = 3;
constexpr int kFirstStartMs = 500;

QStringList goodFiles(const QString &dir)
{
    QStringList files;
    for (int i = 1; i <= kGoodRecordings; ++i)
        files << QDir(dir).filePath(QStringLiteral("good%1.mp3").arg(i));
    return files;
}

QString damagedFile(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("damaged.mp3"));
}

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How long the calling thread has waited on the kernel's run queue for a processor, from the
// second field of its schedstat; -1 where the kernel does not keep it.
class TRunQueueWait
{
public:
    TRunQueueWait()
        : m_fd(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC))
    {
    }
    ~TRunQueueWait()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TRunQueueWait(const TRunQueueWait &) = delete;
    TRunQueueWait &operator=(const TRunQueueWait &) = delete;

    qint64 ns() const
    {
        char text[128];
        const ssize_t length = m_fd >= 0 ? ::pread(m_fd, text, sizeof text - 1, 0) : -1;
        if (length <= 0)
            return -1;
        text[length] = '\0';
        unsigned long long running = 0;
        unsigned long long waiting = 0;
        return std::sscanf(text, "%llu %llu", &running, &waiting) == 2 ? static_cast<qint64>(waiting) : -1;
    }

private:
    int m_fd;
};

// One child's loop: starts, commands in between, and the heartbeat the watchdog reads.
class TChild : public QObject
{
public:
    TChild(IMediaPlayer &player, QStringList good, QString damaged, int starts, quint32 seed)
        : m_player(player)
        , m_good(std::move(good))
        , m_damaged(std::move(damaged))
        , m_target(starts)
        , m_random(seed)
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            const qint64 now = monotonicNs();
            const qint64 gap = now - heartbeatNs.load();
            m_worstGapNs = std::max(m_worstGapNs, gap);
            heartbeatNs.store(now);
            // Less the part of the gap the thread spent on the run queue, kept off the processors
            // by other threads.
            const qint64 queued = m_runQueue.ns();
            if (queued >= 0 && m_queuedNs >= 0)
                m_worstOwnNs = std::max(m_worstOwnNs, gap - (queued - m_queuedNs));
            m_queuedNs = queued;
        });
        m_next.setSingleShot(true);
        connect(&m_next, &QTimer::timeout, this, &TChild::startNext);
        m_command.setSingleShot(true);
        connect(&m_command, &QTimer::timeout, this, &TChild::command);
    }

    // The heartbeat runs from the player's construction on; the first start comes a moment
    // later, as a student presses Play some time after the program has started.
    void begin()
    {
        heartbeatNs.store(monotonicNs());
        m_queuedNs = m_runQueue.ns();
        m_tick.start(5);
        m_next.start(kFirstStartMs);
    }

    double worstGapMs() const { return m_worstGapNs / 1e6; }
    double worstOwnMs() const { return m_queuedNs >= 0 ? m_worstOwnNs / 1e6 : -1; }

    std::atomic<qint64> heartbeatNs{0};
    std::atomic<int> started{0};

private:
    void startNext()
    {
        if (started.load() >= m_target) {
            m_tick.stop();
            m_player.stop();
            // Let the last reports come in before the process ends.
            QTimer::singleShot(100, qApp, &QCoreApplication::quit);
            return;
        }
        const int index = started.load();
        const QString file = index % 10 == 9 ? m_damaged : m_good.at(m_random.bounded(m_good.size()));
        m_player.setURL(file);
        started.store(index + 1);
        const int wait = 5 + static_cast<int>(m_random.bounded(196));
        m_next.start(wait);
        // Three starts in ten see a Stop, Play or Pause before they are replaced.
        if (m_random.bounded(10) < 3)
            m_command.start(static_cast<int>(m_random.bounded(wait)));
    }

    void command()
    {
        switch (m_random.bounded(4)) {
        case 0:
            m_player.stop();
            break;
        case 1:
            m_player.pause();
            break;
        case 2:
            m_player.play();
            break;
        default:
            m_player.pause();
            m_player.play();
            break;
        }
    }

    IMediaPlayer &m_player;
    const QStringList m_good;
    const QString m_damaged;
    const int m_target;
    QRandomGenerator m_random;
    QTimer m_tick;
    QTimer m_next;
    QTimer m_command;
    TRunQueueWait m_runQueue; // opened on the user-interface thread, which it then tells about
    qint64 m_worstGapNs = 0;
    qint64 m_worstOwnNs = 0;
    qint64 m_queuedNs = -1; // the run-queue wait at the last tick
};

// Keeps every core busy until stopped or until its time is up.
class TLoad
{
public:
    TLoad(bool on, int limitSeconds)
    {
        if (!on)
            return;
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
        for (unsigned i = 0; i < cores; ++i) {
            m_threads.emplace_back([this, deadline] {
                volatile unsigned long spin = 0;
                while (!m_stop.load(std::memory_order_relaxed)) {
                    for (int k = 0; k < 100000; ++k)
                        spin = spin + k;
                    if (std::chrono::steady_clock::now() > deadline)
                        break;
                }
            });
        }
    }
    ~TLoad()
    {
        m_stop.store(true);
        for (std::thread &t : m_threads)
            t.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

} // namespace

QString makeFixtures(const QString &sourceDir, const QString &dir)
{
    const QString script = sourceDir + QStringLiteral("/tools/recordings/make-mp3.sh");
    const QStringList texts = {QStringLiteral("Fuel."), QStringLiteral("The hydraulic panel."),
                               QStringLiteral("Lesson three. Electrics, the generators and the buses.")};
    const QStringList files = goodFiles(dir);
    for (int i = 0; i < kGoodRecordings; ++i) {
        QProcess make;
        make.start(QStringLiteral("bash"), {script, texts.at(i), files.at(i)});
        if (!make.waitForFinished(60000) || make.exitCode() != 0)
            return QStringLiteral("could not make %1: %2")
                .arg(files.at(i), QString::fromLocal8Bit(make.readAllStandardError()));
    }
    QFile damaged(damagedFile(dir));
    if (!damaged.open(QIODevice::WriteOnly))
        return QStringLiteral("could not write %1").arg(damaged.fileName());
    QRandomGenerator noise(11);
    QByteArray bytes(16000, '\0');
    for (char &c : bytes)
        c = static_cast<char>(noise.bounded(256));
    damaged.write(bytes);
    return {};
}

int runChild(const QStringList &args, const PlayerFactory &factory)
{
    if (args.size() < 4) {
        std::fprintf(stderr, "stress child: expected <fixtures> <starts> <seed> <hang-ms>\n");
        return 2;
    }
    const QString dir = args.at(0);
    const int starts = args.at(1).toInt();
    const quint32 seed = args.at(2).toUInt();
    const qint64 hangNs = args.at(3).toLongLong() * 1000000;

    std::unique_ptr<IMediaPlayer> player = factory();
    TChild child(*player, goodFiles(dir), damagedFile(dir), starts, seed);

    // The watchdog: a user-interface thread that has not ticked for the hang limit is stuck
    // for good; say how far it got and end the process from here, since it cannot.
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
        while (!finished.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const qint64 beat = child.heartbeatNs.load();
            if (beat != 0 && monotonicNs() - beat > hangNs) {
                std::printf("HANG %d\n", child.started.load());
                std::fflush(stdout);
                _exit(3);
            }
        }
    });

    QTimer::singleShot(0, &child, [&child] { child.begin(); });
    QCoreApplication::exec();
    finished.store(true);
    watchdog.join();
    std::printf("DONE %d %.3f %.3f\n", child.started.load(), child.worstGapMs(), child.worstOwnMs());
    std::fflush(stdout);
    player.reset();
    return 0;
}

TRunResult run(const TRunOptions &options, const QString &fixtureDir)
{
    TRunResult result;
    QElapsedTimer wall;
    wall.start();
    TLoad load(options.loadEveryCore, options.loadLimitSeconds);

    struct Slot
    {
        std::unique_ptr<QProcess> process;
        int left = 0;
        bool reference = false;
    };
    const int per = options.starts / options.processes;
    std::vector<Slot> children(static_cast<size_t>(options.processes + options.referenceProcesses));
    int running = 0;
    quint32 seed = 1;
    QEventLoop loop;

    std::function<void(Slot &)> launch = [&](Slot &slot) {
        slot.process = std::make_unique<QProcess>();
        QProcess *process = slot.process.get();
        process->setProcessChannelMode(QProcess::SeparateChannels);
        // What the players say on their error output is not the bench's business.
        process->setStandardErrorFile(QProcess::nullDevice());
        QStringList args{QString::fromLatin1(kChildFlag), fixtureDir, QString::number(slot.left),
                         QString::number(seed++), QString::number(options.hangMs)};
        args << (slot.reference ? options.referenceArgs : options.extraArgs);
        ++running;
        QObject::connect(process, &QProcess::finished, &loop, [&, process, slotPtr = &slot] {
            const QList<QByteArray> lines = process->readAllStandardOutput().split('\n');
            const bool reference = slotPtr->reference;
            double &worst = reference ? result.referenceStallWorstMs : result.stallWorstMs;
            double &ownWorst = reference ? result.referenceStallOwnWorstMs : result.stallOwnWorstMs;
            int made = -1;
            bool hung = false;
            for (const QByteArray &line : lines) {
                const QList<QByteArray> words = line.trimmed().split(' ');
                if (words.value(0) == "DONE" && words.size() >= 3) {
                    made = words.at(1).toInt();
                    worst = std::max(worst, words.at(2).toDouble());
                    if (words.size() >= 4)
                        ownWorst = std::max(ownWorst, words.at(3).toDouble());
                } else if (words.value(0) == "HANG" && words.size() >= 2) {
                    made = words.at(1).toInt();
                    hung = true;
                }
            }
            --running;
            if (made < 0) {
                result.problems
                    << QStringLiteral("a child ended with exit code %1 and no report").arg(process->exitCode());
                made = 0;
            }
            if (reference && hung)
                result.problems << QStringLiteral("a reference child's event loop stopped");
            if (!reference) {
                result.starts += made;
                if (hung)
                    ++result.hangs;
            }
            slotPtr->left -= made;
            // A hung child is replaced by a fresh one for the starts it had left; one that
            // failed in another way is not (the problem is reported instead).
            if (hung && !reference && slotPtr->left > 0) {
                QTimer::singleShot(0, &loop, [&, slotPtr] { launch(*slotPtr); });
            } else if (running == 0) {
                loop.quit();
            }
            process->deleteLater();
            slotPtr->process.release();
        });
        process->start(options.program, args);
    };

    for (size_t i = 0; i < children.size(); ++i) {
        Slot &slot = children[i];
        const int index = static_cast<int>(i);
        // A reference child goes through as many starts as a player child, so it runs as long.
        slot.reference = index >= options.processes;
        slot.left = per + (!slot.reference && index < options.starts % options.processes ? 1 : 0);
        launch(slot);
    }
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        result.problems << QStringLiteral("children still running after %1 s were ended").arg(options.timeLimitSeconds);
        for (Slot &slot : children)
            if (slot.process)
                slot.process->kill();
    });
    limit.start(options.timeLimitSeconds * 1000);
    loop.exec();
    result.seconds = wall.elapsed() / 1000.0;
    return result;
}

} // namespace stress

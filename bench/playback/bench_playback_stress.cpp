// Starting recordings over and over in several player processes side by side, each start
// replacing the one before 5 to 200 ms after it began, with Stop, Play and Pause in between and
// a damaged file every tenth start: once with the machine idle and once with every core busy.
// A watchdog on each user-interface thread counts the hangs; the worst hold-up of the event
// loop is measured by a 5 ms timer. Beside the players, reference processes run the same loop
// and timer around a player that plays nothing: their worst hold-up is what the machine alone
// does to an event loop. Each hold-up is also told less the time its thread waited on the
// kernel's run queue, which leaves what the thread itself did or waited for, and the time the
// whole machine was kept from running (a virtual machine's processors taken by its host).
//
//   bench_playback_stress [--starts N] [--processes P] [--load-limit S]   (N starts per pass)
#include "playback/gstplayer.h"
#include "playback/nomediaplayer.h"
#include "tests/stress/stressloop.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {
// The word after the child flag that makes a child a reference one.
constexpr const char *kBareFlag = "--bare";
constexpr int kReferenceProcesses = 2;
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (!args.isEmpty() && args.first() == QLatin1String(stress::kChildFlag))
        return stress::runChild(args.mid(1), [bare = args.contains(QLatin1String(kBareFlag))] {
            return bare ? std::unique_ptr<IMediaPlayer>(std::make_unique<TNoMediaPlayer>())
                        : std::unique_ptr<IMediaPlayer>(std::make_unique<TGstPlayer>());
        });

    int starts = 30000;
    int processes = 12;
    int loadLimit = 480;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--starts"))
            starts = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--processes"))
            processes = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--load-limit"))
            loadLimit = args.at(i + 1).toInt();
    }

    QTemporaryDir dir;
    const QString failure = dir.isValid() ? stress::makeFixtures(QStringLiteral(SONDREL_SOURCE_DIR), dir.path())
                                          : QStringLiteral("no temporary folder");
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    std::fprintf(stderr, "%d starts per pass in %d processes\n", starts, processes);

    stress::TRunResult total;
    bool clean = true;
    for (const bool loaded : {false, true}) {
        stress::TRunOptions options;
        options.program = QCoreApplication::applicationFilePath();
        options.processes = processes;
        options.starts = starts;
        options.loadEveryCore = loaded;
        options.loadLimitSeconds = loadLimit;
        options.referenceProcesses = kReferenceProcesses;
        options.referenceArgs = {QString::fromLatin1(kBareFlag)};
        const stress::TRunResult pass = stress::run(options, dir.path());
        const char *name = loaded ? "loaded" : "idle";
        std::fprintf(stderr,
                     "%s pass: %d starts, %d hangs, worst stall %.1f ms (%.1f ms of it not on the run queue), "
                     "bare loop's worst %.1f ms (%.1f ms), %.0f s\n",
                     name, pass.starts, pass.hangs, pass.stallWorstMs, pass.stallOwnWorstMs, pass.referenceStallWorstMs,
                     pass.referenceStallOwnWorstMs, pass.seconds);
        for (const QString &problem : pass.problems) {
            std::fprintf(stderr, "  %s\n", qPrintable(problem));
            clean = false;
        }
        std::printf("figure playback.stress_hangs_%s %d hangs (goal == 0)\n", name, pass.hangs);
        std::printf("figure playback.stress_starts_%s %d starts (goal >= %d)\n", name, pass.starts, starts);
        std::printf("figure playback.stress_stall_worst_%s %.1f ms (goal <= %d)\n", name, pass.stallWorstMs,
                    loaded ? 50 : 20);
        std::printf("figure playback.stress_stall_worst_%s_bare_loop %.1f ms (reference)\n", name,
                    pass.referenceStallWorstMs);
        total.starts += pass.starts;
        total.hangs += pass.hangs;
        total.stallWorstMs = std::max(total.stallWorstMs, pass.stallWorstMs);
    }
    std::printf("figure playback.stress_hangs %d hangs (goal == 0)\n", total.hangs);
    std::printf("figure playback.stress_starts %d starts (goal >= %d)\n", total.starts, 2 * starts);
    std::printf("figure playback.stress_stall_worst %.1f ms (goal <= 50)\n", total.stallWorstMs);
    return clean ? 0 : 1;
}

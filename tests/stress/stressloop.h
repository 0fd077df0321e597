#pragma once

// The start-replace loop that hunts for hangs in a media player: several player processes side
// by side, each starting recordings that replace the one before 5 to 200 ms after it began,
// with Stop, Play and Pause in between and a damaged file every tenth start, while a watchdog
// thread in each process watches its user-interface thread. Shared by the stress benchmark
// and the long test.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IMediaPlayer;

namespace stress {

// Makes the player a child process drives.
using PlayerFactory = std::function<std::unique_ptr<IMediaPlayer>()>;

// The command-line word that makes a process a stress child.
inline constexpr const char *kChildFlag = "--stress-child";

struct TRunOptions
{
    QString program; // the executable that runs RunChild when given kChildFlag
    QStringList extraArgs; // passed to every child after the flag
    int processes = 4; // players side by side
    int starts = 1000; // recording starts in all, shared out among the processes
    bool loadEveryCore = false; // keep every core busy while the children run
    int loadLimitSeconds = 600; // the load stops after this long, whatever happens
    int hangMs = 5000; // a user-interface thread silent this long has hung
    int timeLimitSeconds = 1800; // children still running after this long are ended
    // Processes beside the players that run the same loop and timer around a player that plays
    // nothing: what the machine alone does to an event loop, measured in the same run.
    int referenceProcesses = 0;
    QStringList referenceArgs; // passed to every reference child after the flag
};

struct TRunResult
{
    int starts = 0; // starts made by the children (including those before a hang)
    int hangs = 0; // children whose user-interface thread stopped
    double stallWorstMs = 0; // longest gap between ticks of a 5 ms timer, hangs aside
    // The longest such gap less the time the thread spent waiting for a processor in it: what
    // the thread itself did or waited for (-1 where the kernel does not tell).
    double stallOwnWorstMs = -1;
    double referenceStallWorstMs = 0; // the reference children's longest gap
    double referenceStallOwnWorstMs = -1;
    double seconds = 0; // wall time of the run
    QStringList problems; // children that ended in another way, with what they said
};

// Makes the recordings the children play (in `dir`): a few short spoken ones and a damaged
// one. Returns an error text, empty on success.
QString makeFixtures(const QString &sourceDir, const QString &dir);

// Runs the children and collects what they report.
TRunResult run(const TRunOptions &options, const QString &fixtureDir);

// Body of a child process: `args` are the words after kChildFlag (fixture folder, starts,
// seed, hang limit and then anything extra). Returns the process's exit code.
int runChild(const QStringList &args, const PlayerFactory &factory);

} // namespace stress

/*
 * Holds the process-wide values, works out where the program's data lies, and waits while events
 * keep running. PumpWait takes its time from ticks(), so a replaced tick source steers the wait
 * too. dataDirectoryOf builds on directoryOf and falls back to its result.
 */
#include "core/appstate.h"

#include "core/corelog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

// The install rules say where the data goes; a tree built without them keeps it beside the program.
#ifndef SONDREL_DATA_FROM_BIN
#define SONDREL_DATA_FROM_BIN "../share/sondrel"
#endif

QString AppDir;
QString CurrentFolder;
qint32 QueueRun = 0;
bool CloseAllowed = true;
double CurrentVersion = 1.0;

namespace {

quint32 systemTicks()
{
    // Started by the first call, so the count begins near 0 and wraps after 2^32 ms, about 49.7
    // days.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<quint32>(clock.elapsed());
}

appstate::TickSource g_tickSource = nullptr;

} // namespace

namespace appstate {

void setTickSource(TickSource source)
{
    g_tickSource = source;
}

quint32 ticks()
{
    return g_tickSource ? g_tickSource() : systemTicks();
}

QString directoryOf(const QString &executablePath)
{
    QString dir = QFileInfo(executablePath).absolutePath();
    // A program in the root folder already gives "/", which must not become "//".
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString installedDataPath()
{
    return QStringLiteral(SONDREL_DATA_FROM_BIN);
}

QString dataDirectoryOf(const QString &executablePath)
{
    const QString beside = directoryOf(executablePath);
    if (QFileInfo(beside + QStringLiteral("Recordings")).isDir() ||
        QFileInfo(beside + QStringLiteral("Panel Graphics")).isDir()) {
        qCDebug(lcCore) << "data beside the program:" << beside;
        return beside;
    }
    // With the default path, "/opt/x/bin/" gives "/opt/x/share/sondrel"; cleanPath drops a
    // trailing slash, so it is put back below.
    const QString installed = QDir::cleanPath(beside + installedDataPath());
    if (QFileInfo(installed).isDir()) {
        qCDebug(lcCore) << "data installed in" << installed;
        return installed.endsWith(QLatin1Char('/')) ? installed : installed + QLatin1Char('/');
    }
    qCDebug(lcCore) << "no data found beside" << beside << "nor in" << installed;
    return beside;
}

} // namespace appstate

void PumpWait(quint32 ms)
{
    const quint32 start = appstate::ticks();
    // A timer wakes the wait when the time is up, so waiting does not spin the processor.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // From 4294967290 to a wrapped 10 the difference is still 16.
        const quint32 elapsed = appstate::ticks() - start; // unsigned: a wrap does no harm
        if (elapsed >= ms)
            break;
        // The cap keeps the value within int; a longer wait, or a timer that fires early, goes
        // round again and is rearmed with what is left.
        if (!wake.isActive())
            wake.start(static_cast<int>(qMin<quint32>(ms - elapsed, 60u * 1000u)));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

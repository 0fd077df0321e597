#pragma once

#include <QString>
#include <QtGlobal>

// Process-wide values shared by the main window's handlers, alive for the whole run.

// Directory of the running executable, always ending with "/"; base of every data path.
extern QString AppDir;
// Folder of the recording area shown in the list, relative to AppDir, ending with "/".
extern QString CurrentFolder;
// Queued recordings started since the last reset; above 0 while a checked queue is being played.
extern qint32 QueueRun;
// False only while a close request waits for the address lookup to finish.
extern bool CloseAllowed;
// The program's own version.
extern double CurrentVersion;

// The application title shown on the taskbar.
inline constexpr const char *kApplicationTitle = "Sondrel";

// Processes user-interface events until `ms` milliseconds have passed; at least once, even for 0.
// Any handler may run inside the wait.
void PumpWait(quint32 ms);

namespace appstate {
// A 32-bit millisecond tick counter that may wrap around; PumpWait measures with it.
using TickSource = quint32 (*)();
// Replaces the tick source (tests); nullptr restores the system clock.
void setTickSource(TickSource source);
// Current value of the tick source.
quint32 ticks();
// Directory part of an executable's path, with the trailing "/".
QString directoryOf(const QString &executablePath);
// Where an installed tree keeps the program's data, relative to the executable's directory
// (e.g. "../share/sondrel").
QString installedDataPath();
// The data directory for an executable, with the trailing "/": its own directory when the data
// (Recordings/ or Panel Graphics/) lies beside it, as in a build or a portable copy; otherwise
// the installed data directory when that exists; otherwise its own directory again.
QString dataDirectoryOf(const QString &executablePath);
} // namespace appstate

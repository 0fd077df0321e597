#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The recording areas and the discovery of the recordings stored in their folders.

// One recording area: its hot zone, the label painted on it and its folder under AppDir.
struct TCategory
{
    const char *hotZone;
    const char *label;
    const char *folder; // relative to AppDir, ending with "/"
};

// The six areas, in the order of their hot zones; the first (Misc) is shown at start.
inline constexpr TCategory kCategories[6] = {
    {"btnMisc", "Misc", "Recordings/Misc/"},
    {"btnAFTOverhead", "AFT Overhead", "Recordings/Aft Overhead Panel/"},
    {"btnFWDOverhead", "FWD Overhead", "Recordings/Forward Overhead Panel/"},
    {"btnGlareshield", "Glareshield", "Recordings/Glareshield Panel/"},
    {"btnMainInstrument", "Main Instrument", "Recordings/Main Instrument Panel/"},
    {"btnCenterConsole", "Center Console", "Recordings/Center Console Panel/"},
};

// One listed recording: the title shown and the file it was listed from.
struct TRecording
{
    QString title;
    // The file's full path as text. A name that is not valid UTF-8 reads with replacement
    // characters here, so such a file is reached through `file` instead.
    QString path;
    // The full path in the file system's own bytes, kept only where the text cannot carry
    // them (a name that is not valid UTF-8); empty otherwise.
    QByteArray file = {};
    // The path's bytes, as the file system is asked for the file.
    QByteArray nativePath() const;
    bool operator==(const TRecording &) const = default;
};

// The title shown for a file name: the name with every ".mp3" removed, in any letter case.
QString recordingTitle(const QString &fileName);

// True when a file name counts as a recording (ends in ".mp3", any letter case).
bool isRecordingFileName(const QString &fileName);

// Natural, case-insensitive order of titles: runs of digits compare by their value
// ("Lesson 2" before "Lesson 10"). Negative, zero or positive like a comparison.
int naturalCompare(const QString &a, const QString &b);

// Lists the recordings of a folder: every regular file ending in ".mp3" (any case, hidden ones
// included, directories never), in natural, case-insensitive title order. A name that is not
// valid UTF-8 is listed under a leniently decoded title and keeps its own bytes. A missing or
// unreadable folder gives an empty list.
QList<TRecording> listRecordings(const QString &dir);

// True when `nativePath` (file-system bytes) names a regular file, following links, or a file
// that is there but out of reach (no permission on its folder): the player then says why it
// cannot play it. False for a file that is not there at all.
bool isRecordingFile(const QByteArray &nativePath);

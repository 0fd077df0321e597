#include "catalogue.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

const TCategory kCategories[6] = {
    {"btnMisc", "Misc", "Recordings/Misc/"},
    {"btnAFTOverhead", "AFT Overhead", "Recordings/Aft Overhead Panel/"},
    {"btnFWDOverhead", "FWD Overhead", "Recordings/Forward Overhead Panel/"},
    {"btnGlareshield", "Glareshield", "Recordings/Glareshield Panel/"},
    {"btnMainInstrument", "Main Instrument", "Recordings/Main Instrument Panel/"},
    {"btnCenterConsole", "Center Console", "Recordings/Center Console Panel/"},
};

namespace {
const QString kExtension = QStringLiteral(".mp3");
}

QString RecordingTitle(const QString &fileName)
{
    QString title = fileName;
    title.remove(kExtension, Qt::CaseInsensitive);
    return title;
}

bool IsRecordingFileName(const QString &fileName)
{
    return fileName.endsWith(kExtension, Qt::CaseInsensitive);
}

QList<TRecording> ListRecordings(const QString &dir)
{
    QList<TRecording> result;
    const QDir folder(dir);
    if (!folder.exists())
        return result;

    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // A link to a directory passes the Files filter only when it points at a file.
        if (!entry.isFile() || !IsRecordingFileName(entry.fileName()))
            continue;
        result.append({RecordingTitle(entry.fileName()), entry.absoluteFilePath()});
    }

    // Numbered lessons must read in course order ("Lesson 2" before "Lesson 10").
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(result.begin(), result.end(), [&](const TRecording &a, const TRecording &b) {
        const int c = collator.compare(a.title, b.title);
        return c != 0 ? c < 0 : a.path < b.path;
    });
    return result;
}

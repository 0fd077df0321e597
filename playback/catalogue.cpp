#include "catalogue.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
const QString kExtension = QStringLiteral(".mp3");

} // namespace

int NaturalCompare(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Compare the values without leading zeros: first by length, then digit by digit.
            qsizetype si = i, sj = j;
            while (si < ei - 1 && a[si] == QLatin1Char('0'))
                ++si;
            while (sj < ej - 1 && b[sj] == QLatin1Char('0'))
                ++sj;
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            if (const int c = QStringView(a).sliced(si, ei - si).compare(QStringView(b).sliced(sj, ej - sj)))
                return c;
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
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
    std::stable_sort(result.begin(), result.end(), [](const TRecording &a, const TRecording &b) {
        if (const int c = NaturalCompare(a.title, b.title))
            return c < 0;
        if (const int c = a.title.compare(b.title))
            return c < 0;
        return a.path < b.path;
    });
    return result;
}

#include "playback/catalogue.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace {
const QString kExtension = QStringLiteral(".mp3");

} // namespace

int naturalCompare(const QString &a, const QString &b)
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

QString recordingTitle(const QString &fileName)
{
    QString title = fileName;
    title.remove(kExtension, Qt::CaseInsensitive);
    return title;
}

bool isRecordingFileName(const QString &fileName)
{
    return fileName.endsWith(kExtension, Qt::CaseInsensitive);
}

QByteArray TRecording::nativePath() const
{
    return file.isEmpty() ? QFile::encodeName(path) : file;
}

bool isRecordingFile(const QByteArray &nativePath)
{
    if (nativePath.isEmpty())
        return false;
    struct stat info
    {
    };
    if (::stat(nativePath.constData(), &info) == 0)
        return S_ISREG(info.st_mode);
    // There, but out of reach (no permission on its folder): the player tells why it cannot
    // play it. Only a file that is not there at all is passed over in silence.
    return errno != ENOENT && errno != ENOTDIR;
}

QList<TRecording> listRecordings(const QString &dir)
{
    QList<TRecording> result;
    // The folder is read by its bytes: Qt's own listing leaves out names that are not valid
    // UTF-8, and any recording placed in the folder is to be listed.
    const QByteArray folder = QFile::encodeName(QDir(dir).absolutePath()) + '/';
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::opendir(folder.constData()), &::closedir);
    if (!listing)
        return result;

    while (const dirent *entry = ::readdir(listing.get())) {
        const QByteArray name(entry->d_name);
        const QString text = QString::fromUtf8(name); // invalid sequences read as U+FFFD
        if (!isRecordingFileName(text))
            continue;
        const QByteArray full = folder + name;
        // Links count by what they point at: a link to a folder is not a recording. In a folder
        // without search permission a recording is still listed (the player says why it does
        // not play), but a folder is known for what it is from the listing alone.
        if (entry->d_type == DT_DIR || !isRecordingFile(full))
            continue;
        const bool textCarriesName = QFile::encodeName(text) == name;
        result.append({recordingTitle(text), QFile::decodeName(full), textCarriesName ? QByteArray() : full});
    }

    // Numbered lessons must read in course order ("Lesson 2" before "Lesson 10").
    std::stable_sort(result.begin(), result.end(), [](const TRecording &a, const TRecording &b) {
        if (const int c = naturalCompare(a.title, b.title))
            return c < 0;
        if (const int c = a.title.compare(b.title))
            return c < 0;
        return a.nativePath() < b.nativePath();
    });
    return result;
}

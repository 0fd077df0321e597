#include "playback/unplayable.h"

#include "core/filekind.h"

#include <gst/gst.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)).toLower();
}

} // namespace

// The true reason a recording could not be played, found by looking at the file itself, and
// at what the pipeline said where the file looks fine.
QString unplayableReason(const QByteArray &native, const GError *error)
{
    struct stat info
    {
    };
    if (::stat(native.constData(), &info) != 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR)
            return QStringLiteral("the file is missing");
        if (e == EACCES)
            return QStringLiteral("its folder cannot be opened (no permission)");
        return QStringLiteral("the file cannot be reached (%1)").arg(systemWords(e));
    }
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("it is a folder, not a recording");
    // A pipe or a device may never answer; only a file of its own is a recording.
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("it is not a regular file");
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int e = errno;
        if (e == EACCES || e == EPERM)
            return QStringLiteral("the file cannot be read (no permission)");
        return QStringLiteral("the file cannot be read (%1)").arg(systemWords(e));
    }
    QByteArray head(64, '\0');
    const ssize_t got = ::read(fd, head.data(), static_cast<size_t>(head.size()));
    ::close(fd);
    if (got < 0)
        return QStringLiteral("the file cannot be read (%1)").arg(systemWords(errno));
    head.truncate(static_cast<int>(got));
    if (head.isEmpty())
        return QStringLiteral("the file is empty");
    if (error && ((error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN) ||
                  (error->domain == GST_STREAM_ERROR && error->code == GST_STREAM_ERROR_CODEC_NOT_FOUND)))
        return QStringLiteral("MP3 decoding is not installed on this computer");
    const QString kind = fileKindWords(fileKindOf(head));
    if (!kind.isEmpty())
        return QStringLiteral("the file is %1, not an MP3 recording").arg(kind);
    if (error && error->domain == GST_RESOURCE_ERROR)
        return QStringLiteral("the file cannot be read (%1)").arg(QString::fromUtf8(error->message).toLower());
    return QStringLiteral("the file is damaged or is not an MP3 recording");
}

// A file whose first bytes say it is something else (a WAV recording, a picture): parts of it
// may still pass for MP3 frames, so it is refused before it is played.
bool isOtherKindOfFile(const QByteArray &native)
{
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    char head[kFileKindHeadSize];
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    return got > 0 && fileKindOf(head, got) != TFileKind::Unknown;
}

// A path that names something other than a regular file (a folder, a pipe, a device): it is
// refused before the pipeline opens it, since opening a pipe waits for a writer.
bool isOtherThanRegularFile(const QByteArray &native)
{
    struct stat info
    {
    };
    return ::stat(native.constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

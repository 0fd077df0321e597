// File names from the recordings folders: the title taken from a name and the natural order
// of titles must hold for any name.
#include "playback/catalogue.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Two names separated by the first zero byte (a file name cannot hold one).
    const char *bytes = reinterpret_cast<const char *>(data);
    size_t split = 0;
    while (split < size && bytes[split] != 0)
        ++split;
    const QString a = QString::fromUtf8(bytes, static_cast<qsizetype>(split));
    const QString b =
        split < size ? QString::fromUtf8(bytes + split + 1, static_cast<qsizetype>(size - split - 1)) : QString();

    const QString title = recordingTitle(a);
    if (title.contains(QLatin1String(".mp3"), Qt::CaseInsensitive) && !a.isEmpty()) {
        // Removing every ".mp3" may join pieces into a new one ("..mp3mp3"); that is fine,
        // but the title must be shorter than the name whenever the name held the extension.
        if (a.contains(QLatin1String(".mp3"), Qt::CaseInsensitive) && title.size() >= a.size())
            std::abort();
    }
    if (isRecordingFileName(a) != a.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive))
        std::abort();

    // The order must be a consistent comparison, or sorting a folder could misbehave.
    const int ab = naturalCompare(a, b), ba = naturalCompare(b, a);
    if ((ab < 0) != (ba > 0) || (ab == 0) != (ba == 0))
        std::abort();
    if (naturalCompare(a, a) != 0)
        std::abort();
    return 0;
}

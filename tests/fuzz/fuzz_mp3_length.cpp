// Recordings are outside bytes: the length read from an MP3 file's headers must come out for
// any content, never negative, and the same however often it is read.
#include "playback/mp3length.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qint64 ms = mp3length::lengthOfData(bytes);
    if (ms < 0 || mp3length::lengthOfData(bytes) != ms)
        std::abort();
    return 0;
}

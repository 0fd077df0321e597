#pragma once

#include <QByteArray>
#include <QtGlobal>

// How long an MP3 recording plays, read from the file's headers rather than by decoding it:
// the frame count of a Xing/Info or VBRI header (less the encoder's delay and padding where
// a LAME tag gives them), or else a walk over every frame header. Tags before (ID3v2) and
// after (ID3v1, APE) the audio are passed over. Exact for constant and variable bit rates.
namespace mp3length {

// The length in milliseconds of the MP3 file at `nativePath` (the file system's bytes), or 0
// when it cannot be told: no such regular file, no MPEG audio frames in it, unreadable.
qint64 lengthOfFile(const QByteArray &nativePath);

// The same for a file's whole content held in memory.
qint64 lengthOfData(const QByteArray &data);

} // namespace mp3length

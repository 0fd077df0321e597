#pragma once

#include <QByteArray>
#include <QString>

typedef struct _GError GError;

// Why a recording cannot be played, in words for the student, found by looking at the file
// itself (its path as the file system has it) and, where the file looks fine, at what the
// sound system said (`error`, may be null).
QString unplayableReason(const QByteArray &native, const GError *error);
// Whether the file's first bytes say it is something else than an MP3 recording (a WAV
// recording, a picture): parts of such a file may still pass for MP3 frames.
bool isOtherKindOfFile(const QByteArray &native);
// Whether the path names something other than a regular file (a folder, a pipe, a device);
// opening a pipe waits for a writer.
bool isOtherThanRegularFile(const QByteArray &native);

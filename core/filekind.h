#pragma once

#include <QByteArray>
#include <QString>

// What kind of file a file is, told by its first bytes, so that a file that cannot be used
// can be refused with its true reason ("a PNG picture", "a WAV recording").
enum class TFileKind {
    Unknown,
    Png,
    Jpeg,
    Gif,
    WebP,
    Tiff,
    Wav,
    Ogg,
    Flac,
    Pdf,
    Zip,
};

// How many of a file's first bytes FileKindOf needs to see.
inline constexpr qsizetype kFileKindHeadSize = 16;

// The kind the first `size` bytes at `data` belong to; Unknown where they say nothing known.
TFileKind fileKindOf(const char *data, qsizetype size);
inline TFileKind fileKindOf(const QByteArray &head)
{
    return fileKindOf(head.constData(), head.size());
}

// The kind's short name ("PNG", "Ogg"); empty for Unknown.
QString fileKindName(TFileKind kind);
// The kind in words for the student ("a PNG picture", "an Ogg recording"); empty for Unknown.
QString fileKindWords(TFileKind kind);
// Whether the kind is a picture.
bool isPictureKind(TFileKind kind);

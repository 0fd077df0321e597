/*
 * Tells a file's kind from its leading bytes and keeps the wording for each kind in one table.
 * fileKindOf yields the kind; the other functions find its row through entryFor, and a kind
 * without a row, such as Unknown, gives an empty string or false.
 */
#include "core/filekind.h"

#include <cstring>

namespace {

// A new kind needs a row here as well as a test in fileKindOf, or it is recognised but has no
// name.
struct TKindEntry
{
    TFileKind kind;
    const char *name;
    const char *words;
    bool picture;
};

// clang-format off
constexpr TKindEntry kKinds[] = {
    {TFileKind::Png,  "PNG",  "a PNG picture",    true},
    {TFileKind::Jpeg, "JPEG", "a JPEG picture",   true},
    {TFileKind::Gif,  "GIF",  "a GIF picture",    true},
    {TFileKind::WebP, "WebP", "a WebP picture",   true},
    {TFileKind::Tiff, "TIFF", "a TIFF picture",   true},
    {TFileKind::Wav,  "WAV",  "a WAV recording",  false},
    {TFileKind::Ogg,  "Ogg",  "an Ogg recording", false},
    {TFileKind::Flac, "FLAC", "a FLAC recording", false},
    {TFileKind::Pdf,  "PDF",  "a PDF document",   false},
    {TFileKind::Zip,  "ZIP",  "a ZIP archive",    false},
};
// clang-format on

const TKindEntry *entryFor(TFileKind kind)
{
    for (const TKindEntry &entry : kKinds) {
        if (entry.kind == kind)
            return &entry;
    }
    return nullptr;
}

} // namespace

TFileKind fileKindOf(const char *data, qsizetype size)
{
    // The size is checked first, so short or empty data fails the match without being read past
    // its end; "WEBP" at offset 8 needs 12 bytes.
    const auto at = [&](qsizetype offset, const char *magic, qsizetype length) {
        return size >= offset + length && std::memcmp(data + offset, magic, std::size_t(length)) == 0;
    };
    if (at(0, "\x89PNG\r\n\x1a\n", 8))
        return TFileKind::Png;
    if (at(0, "\xff\xd8\xff", 3))
        return TFileKind::Jpeg;
    if (at(0, "GIF87a", 6) || at(0, "GIF89a", 6))
        return TFileKind::Gif;
    // RIFF is a container shared with WAV, so the form type at byte 8 decides; bytes 4 to 7 hold a
    // length and are skipped.
    if (at(0, "RIFF", 4) && at(8, "WEBP", 4))
        return TFileKind::WebP;
    if (at(0, "RIFF", 4) && at(8, "WAVE", 4))
        return TFileKind::Wav;
    // The zero byte is part of the signature, which is why lengths are passed explicitly.
    if (at(0, "II*\0", 4) || at(0, "MM\0*", 4))
        return TFileKind::Tiff;
    if (at(0, "OggS", 4))
        return TFileKind::Ogg;
    if (at(0, "fLaC", 4))
        return TFileKind::Flac;
    if (at(0, "%PDF", 4))
        return TFileKind::Pdf;
    if (at(0, "PK\x03\x04", 4))
        return TFileKind::Zip;
    return TFileKind::Unknown;
}

QString fileKindName(TFileKind kind)
{
    const TKindEntry *entry = entryFor(kind);
    return entry ? QString::fromLatin1(entry->name) : QString();
}

QString fileKindWords(TFileKind kind)
{
    const TKindEntry *entry = entryFor(kind);
    return entry ? QString::fromLatin1(entry->words) : QString();
}

bool isPictureKind(TFileKind kind)
{
    const TKindEntry *entry = entryFor(kind);
    return entry && entry->picture;
}

#pragma once

#include <QByteArray>
#include <QImage>

// A picture stored as raw pixels in the screen's own layout: a small header, then the rows.
// Loading it is a copy, not a decode.
namespace rawpicture {

// The picture as raw bytes (premultiplied ARGB when it has transparency, RGB32 otherwise).
QByteArray encode(const QImage &image);
// The picture held in raw bytes, or a null image when the bytes are not a whole raw picture.
QImage decode(const QByteArray &bytes);
// The same without copying: the image reads its pixels from `bytes`, which must stay unchanged
// for the image's lifetime (embedded data). Null where Decode would be, and where the rows are
// not aligned to four bytes.
QImage view(const uchar *bytes, qsizetype size);

} // namespace rawpicture

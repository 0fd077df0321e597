#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

namespace poster {

// One decode of a JPEG file (or of one strip of it) into rows of B, G, R or C, M, Y, K pixels,
// row band by row band, watching for the one failure a decoder hides: picture data that runs
// out before the picture is complete, which the decoder would fill with made-up pixels.
struct TJpegRowsRequest
{
    const uchar *data = nullptr;
    qsizetype size = 0;
    // Arithmetic-coded data: the decoder reads zeros where the data stops and says nothing,
    // so it is shown the file only up to `dataEnd` (the end of its last scan's data) and may
    // read past it only as far as an encoder may leave out trailing zero bytes.
    bool arithmetic = false;
    qsizetype dataEnd = 0;
    // False for a strip made of a part of the file: its end marker stands where the next
    // strip's data begins, so data ending there is damage inside the picture, not its end.
    bool endIsTheFilesEnd = true;

    // Where the rows go: `rows` rows of `stride` bytes. Null: the rows are decoded and dropped
    // (a check that the data lasts), at 1/8 of the size to save the work of the inverse DCT.
    uchar *out = nullptr;
    qsizetype stride = 0;
    int rows = 0;
    bool cmyk = false; // four bytes of inks a pixel; otherwise B, G, R
    bool plainUpsampling = false;
    // Instead of `out`: the JPEG's own planes (Y, and Cb and Cr for colour) as they are stored,
    // each row `planeStride` bytes on, from the first row of the strip. Whole MCUs are written:
    // the planes have room for the rows and columns that round the picture up to them.
    bool raw = false;
    uchar *planes[3] = {};
    qsizetype planeStride[3] = {};

    // Called on the decoding thread whenever `bandRows` more rows are complete (the last band
    // may be shorter), in order.
    int bandRows = 64;
    std::function<void(int firstRow, int endRow)> bandDone;
    // Set from another thread to stop the decode early.
    const std::atomic<bool> *cancel = nullptr;
};

struct TJpegRowsResult
{
    enum class TOutcome {
        Decoded, // possibly with damage the decoder got past
        CutShort,
        Failed,
        Cancelled,
    };
    TOutcome outcome = TOutcome::Failed;
    // For Failed: the decoder's message.
    QString message;
};

TJpegRowsResult decodeJpegRows(const TJpegRowsRequest &request);

} // namespace poster

#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace poster {

// Where things are in a JPEG file: the header segments a decoder needs, the entropy-coded data
// of the scans and, for a single-scan picture with restart markers, where each restart interval
// begins. Enough to cut the picture into strips of MCU rows that decode on their own.
struct TJpegLayout
{
    enum class TStatus {
        Ok,
        NotJpeg, // does not begin like a JPEG file
        Damaged, // the marker structure is broken
        Truncated, // the file ends inside its header segments
    };
    TStatus status = TStatus::NotJpeg;
    // For Damaged: what is wrong, in words for the user.
    QString problem;

    int width = 0;
    int height = 0;
    int components = 0;
    // The frame marker (0xC0 baseline, 0xC1 extended, 0xC2 progressive, ...).
    int frameType = 0;
    int scanCount = 0;
    // Components in the first scan.
    int scanComponents = 0;
    int restartInterval = 0; // in MCUs, 0 = none
    // Where the restart interval's 16-bit value stands in the file (-1: no such segment before
    // the first scan).
    qsizetype restartValueOffset = -1;
    bool adobe = false; // an Adobe APP14 segment is present (CMYK stored inverted)

    // The frame codes its data arithmetically (else with Huffman codes) / progressively.
    bool arithmetic = false;
    bool progressive = false;
    // 8 x 8 blocks of all components together that the frame's picture is made of.
    qint64 blockCount = 0;

    // Sampling factors of the frame's first three components, and the largest of all.
    int hSampling[3] = {};
    int vSampling[3] = {};
    int hMax = 1;
    int vMax = 1;

    int mcuWidth = 0;
    int mcuHeight = 0;
    int mcusPerRow = 0;
    int mcuRows = 0;

    // SOI and the segments a decoder reads (tables, frame, restart interval, JFIF and Adobe
    // segments, the first scan header), without comments and other application data.
    QByteArray header;
    // Offset in `header` of the frame's 16-bit picture height.
    int heightOffset = -1;
    // Offsets in the file of the first scan's entropy-coded data: [scanBegin, scanEnd).
    qsizetype scanBegin = 0;
    qsizetype scanEnd = 0;
    // Where the last scan's entropy-coded data ends (the file's size when nothing follows it).
    qsizetype dataEnd = 0;
    // False when the file stops without its end-of-image marker, which decoders do without.
    bool endMarker = false;
    // Offsets in the file where each restart interval of the first scan begins (the first is
    // scanBegin). Only filled for a single-scan picture.
    std::vector<qsizetype> intervalStarts;
    // False when the restart markers are not numbered 0..7 in turn.
    bool restartsInOrder = true;

    // True when the picture can be cut into strips between restart markers: one interleaved
    // baseline or extended Huffman scan of all components, and as many restart intervals as the
    // frame needs.
    bool canSplit() const;
};

// Reads the structure of the JPEG file in [data, data + size).
TJpegLayout parseJpegLayout(const uchar *data, qsizetype size);

// The restart interval that the restart markers of a single-scan picture stand for, when it is
// not the one the file states (an edited file, or markers without a stated interval): a decoder
// told the wrong interval reads past the markers or runs out of data before the picture ends.
// 0 when they agree or no interval fits the markers (the first that fits whole MCU rows, else
// the smallest, when several do).
int restartIntervalOfMarkers(const TJpegLayout &layout);

// The file in [data, data + size) with its restart interval set to `interval` MCUs.
std::vector<uchar> withRestartInterval(const TJpegLayout &layout, const uchar *data, qsizetype size, int interval);

// A part of the picture made of whole MCU rows that begins right after a restart marker.
struct TJpegStrip
{
    int firstInterval = 0;
    int endInterval = 0; // one past the last
    int firstRow = 0; // in pixels
    int endRow = 0;
};

// Cuts the picture into strips of about `targetRows` pixel rows, each starting at a restart
// interval that begins an MCU row; a single strip if there is no such cut.
std::vector<TJpegStrip> planJpegStrips(const TJpegLayout &layout, int targetRows);

// Builds a complete JPEG file for one strip into `out`: the header with the strip's height,
// the strip's entropy-coded data with its restart markers renumbered from 0, and EOI.
void buildStripJpeg(const TJpegLayout &layout, const uchar *data, const TJpegStrip &strip, std::vector<uchar> &out);

} // namespace poster

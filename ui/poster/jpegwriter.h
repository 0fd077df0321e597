#pragma once

#include <QByteArray>
#include <QImage>

namespace poster {

// How EncodeJpeg writes a file.
struct TJpegWriteOptions
{
    enum class TInput {
        Bgrx, // 32-bit B, G, R, X pixels
        Grey, // 8-bit
        Cmyk, // 32-bit C, M, Y, K as stored in the file
    };
    enum class TChroma { Full, HalfWidth, Quarter }; // 4:4:4, 4:2:2, 4:2:0 (colour input only)

    TInput input = TInput::Bgrx;
    TChroma chroma = TChroma::Quarter;
    int quality = 90;
    // A restart marker every this many MCU rows (0 = none) ...
    int restartRows = 0;
    // ... or every this many MCUs (used when restartRows is 0; 0 = none).
    int restartMcus = 0;
    bool progressive = false;
    // Write the Adobe segment for CMYK input (inks stored inverted, as most programs expect).
    bool adobe = true;
};

// Encodes pixels (rows `stride` bytes apart) into a JPEG file in memory; empty on failure.
// Test pictures and the benchmark's reference files are made with it.
QByteArray EncodeJpeg(const uchar *pixels, int width, int height, qsizetype stride, const TJpegWriteOptions &options);

// The same for a Format_RGB32 (or Grayscale8 for grey input) picture.
QByteArray EncodeJpeg(const QImage &image, const TJpegWriteOptions &options);

} // namespace poster

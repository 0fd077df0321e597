#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class QIODevice;

namespace poster {

// How a JPEG file is written.
struct TJpegWriteOptions
{
    enum class TInput {
        Bgrx, // 32-bit B, G, R, X pixels (QImage::Format_RGB32 on little-endian machines)
        Grey, // 8-bit
        Cmyk, // 32-bit C, M, Y, K as stored in the file
    };
    enum class TChroma {
        Full,
        HalfWidth,
        Quarter
    }; // 4:4:4, 4:2:2, 4:2:0 (colour input only)

    TInput input = TInput::Bgrx;
    TChroma chroma = TChroma::Quarter;
    int quality = 90; // 1..100
    // A restart marker every this many MCU rows (0 = none) ...
    int restartRows = 0;
    // ... or every this many MCUs (used when restartRows is 0; 0 = none).
    int restartMcus = 0;
    bool progressive = false;
    // Arithmetic coding instead of Huffman codes.
    bool arithmetic = false;
    // Write the Adobe segment for CMYK input (inks stored inverted, as most programs expect).
    bool adobe = true;
};

// Streams a picture into a JPEG file row by row, so a huge poster never has to be in memory
// whole (unless it is progressive: libjpeg then keeps the coefficients until the end).
class TJpegEncoder
{
public:
    TJpegEncoder();
    ~TJpegEncoder();
    TJpegEncoder(const TJpegEncoder &) = delete;
    TJpegEncoder &operator=(const TJpegEncoder &) = delete;

    // Starts a width x height picture written to `out` (open for writing, outliving the
    // encoder's use). False (see errorString()) when the size or the options are unusable.
    bool start(QIODevice *out, int width, int height, const TJpegWriteOptions &options);
    // Appends `count` rows, `stride` bytes apart, laid out as the options' input says. Rows
    // beyond the picture's height are an error.
    bool writeRows(const uchar *pixels, qsizetype stride, int count);
    // Completes the file once every row is written; false when rows are missing or the device
    // refused a write.
    bool finish();
    // Drops a picture under way.
    void abort();

    QString errorString() const { return m_error; }
    int rowsWritten() const { return m_rows; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    struct TCodec;
    bool fail(const QString &message);

    std::unique_ptr<TCodec> m_codec;
    QString m_error;
    int m_width = 0;
    int m_height = 0;
    int m_rows = 0;
};

// Encodes pixels (rows `stride` bytes apart) into a JPEG file in memory; empty on failure.
QByteArray encodeJpeg(const uchar *pixels, int width, int height, qsizetype stride, const TJpegWriteOptions &options);

// The same for a picture in any format (turned into Format_RGB32, or Grayscale8 for grey input).
QByteArray encodeJpeg(const QImage &image, const TJpegWriteOptions &options);

} // namespace poster

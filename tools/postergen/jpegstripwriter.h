#pragma once

#include "tools/jpegwriter/jpegwriter.h"

#include <QSaveFile>
#include <QString>

class QImage;

// Streams an image into a baseline JPEG file strip by strip, with a restart marker after
// every MCU row so that a viewer can decode horizontal strips of a huge poster in parallel.
// The file appears under its final name only once it is complete.
class TJpegStripWriter
{
public:
    TJpegStripWriter();
    ~TJpegStripWriter();
    TJpegStripWriter(const TJpegStripWriter &) = delete;
    TJpegStripWriter &operator=(const TJpegStripWriter &) = delete;

    // Starts a width x height image at the given quality (1..100), 4:2:0 chroma subsampling.
    // Returns false (see errorString()) when the file cannot be opened or the size is unusable.
    bool open(const QString &path, int width, int height, int quality = 90);

    // Appends the rows of strip (its width must equal the image width; any QImage format).
    // Rows beyond the image height are an error. Returns false on any error.
    bool writeRows(const QImage &strip);

    // Completes the file once every row has been written and moves it into place.
    // Returns false, leaving no file behind, when rows are missing or writing failed.
    bool finish();

    // Drops a half-written image; the target path is left untouched.
    void cancel();

    QString errorString() const { return m_error; }
    int rowsWritten() const { return m_encoder.rowsWritten(); }

private:
    bool fail(const QString &message);

    poster::TJpegEncoder m_encoder;
    QSaveFile m_file;
    QString m_error;
};

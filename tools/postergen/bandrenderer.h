#pragma once

#include <QImage>
#include <QSize>

#include <functional>

class QPainter;

// Paints one big picture as horizontal bands on several threads and hands the bands to a
// consumer strictly top to bottom, keeping only a few bands in memory at a time. A band comes
// out the same whichever thread paints it and however many there are.
class TBandRenderer
{
public:
    // Paints the picture into a painter whose origin is the picture's top-left corner; the
    // band being painted covers `band` (picture pixels). Called concurrently from workers.
    using TPaint = std::function<void(QPainter &painter, const QRect &band)>;
    // Receives each finished band in order; returning false stops the run.
    using TSink = std::function<bool(const QImage &band, int top)>;

    TBandRenderer(QSize size, int bandHeight, int threads);

    // Runs paint over all bands and feeds sink on the calling thread. Returns false when
    // the sink stopped the run early.
    bool run(const TPaint &paint, const TSink &sink) const;

    int bandCount() const;

private:
    QSize m_size;
    int m_bandHeight;
    int m_threads;
};

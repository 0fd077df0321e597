#pragma once

#include "tools/postergen/scene.h"

class QPainter;

// Paints a whole poster (background, drawing frame, panels, controls, legend, notes and
// title block) in poster pixels. Safe to use from several threads at once.
class TPosterPainter
{
public:
    explicit TPosterPainter(TPosterScene poster);

    // Paints everything that reaches into region (poster pixels). The painter must map
    // poster pixels onto its device; parts outside region may or may not be painted.
    void paint(QPainter &p, const QRectF &region) const;
    // Paints `band` of the poster drawn `scale` times its size (pixels of that drawing) into a
    // painter whose origin is the drawing's top-left corner.
    void paintScaled(QPainter &p, const QRect &band, double scale) const;

    const TPosterScene &poster() const { return m_poster; }

private:
    void paintBackground(QPainter &p, const QRectF &region) const;
    void paintPanel(QPainter &p, const TPanel &panel, const QRectF &region) const;
    void paintLegend(QPainter &p, const QRectF &box) const;
    void paintNotes(QPainter &p, const QRectF &box) const;
    void paintTitleBlock(QPainter &p, const QRectF &box) const;

    TPosterScene m_poster;
};

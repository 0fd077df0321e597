/*
 * Hit-testing and painting both work in the document's own coordinates: one subtracts the origin
 * from the point, the other moves the painter by it. Callers must therefore give both the same
 * origin and area.
 */
#include "ui/richtext.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QWidget>

TRichText::TRichText()
{
    m_document.setDocumentMargin(0);
    m_document.setUndoRedoEnabled(false);
}

QString TRichText::anchorAt(const QPoint &pos, const QPointF &origin, const QRect &area) const
{
    if (!area.contains(pos))
        return {};
    return m_document.documentLayout()->anchorAt(QPointF(pos) - origin);
}

void TRichText::paint(QPainter &painter, const QPointF &origin, const QRectF &area, const QPalette &palette,
                      const QColor &text) const
{
    painter.save();
    painter.setClipRect(area);
    painter.translate(origin);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette;
    context.palette.setColor(QPalette::Text, text);
    // The painter has moved, so the clip moves back: with origin (10, 5), an area starting at (10,
    // 25) is clipped from (0, 20).
    context.clip = area.translated(-origin);
    m_document.documentLayout()->draw(&painter, context);
    painter.restore();
}

bool TRichText::setHovered(QWidget &owner, const QString &link)
{
    if (link == m_hovered)
        return false;
    m_hovered = link;
    if (link.isEmpty())
        owner.unsetCursor();
    else
        owner.setCursor(Qt::PointingHandCursor);
    return true;
}

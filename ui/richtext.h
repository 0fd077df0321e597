#pragma once

#include <QPalette>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextDocument>

class QPainter;
class QWidget;

// The laid-out mark-up of a label or popup: the one place where the link under a point is
// found, the link under the pointer is kept (with the hand cursor over it) and the text is
// painted, so what is hit is always what is drawn.
class TRichText
{
public:
    TRichText();

    QTextDocument &document() { return m_document; }
    const QTextDocument &document() const { return m_document; }

    // The target of the link drawn at `pos` when the text starts at `origin`, or an empty
    // string; points outside `area` (the room the text is shown in) hit nothing.
    QString anchorAt(const QPoint &pos, const QPointF &origin, const QRect &area) const;
    // Paints the text starting at `origin`, clipped to `area`, in `text` colour.
    void paint(QPainter &painter, const QPointF &origin, const QRectF &area, const QPalette &palette,
               const QColor &text) const;

    // The target of the link under the pointer, or an empty string.
    QString hovered() const { return m_hovered; }
    // Takes `link` as the one under the pointer and gives `owner` the hand cursor over it;
    // returns whether anything changed.
    bool setHovered(QWidget &owner, const QString &link);

private:
    QTextDocument m_document;
    QString m_hovered;
};

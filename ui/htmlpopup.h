#pragma once

#include <QColor>
#include <QPointer>
#include <QTextDocument>
#include <QWidget>

#include "ui/richtext.h"

// A small borderless window, kept above all others, that shows the program's mark-up subset
// on a white-to-grey shade. It hides as soon as the pointer leaves it; the link under the
// pointer is highlighted, and a clicked link returns the focus to the owner window and goes
// to anchorClick. Where the installed font is wider than the one the popup was drawn for, the
// text is set smaller until it fits.
class THTMLPopup : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize kSize{200, 230};
    static constexpr int kMargin = 4;
    static constexpr int kShadeSteps = 40;
    // The text is never set smaller than this to make it fit.
    static constexpr int kSmallestPixelSize = 7;

    // `owner` gets the keyboard focus back after a link click and owns the popup.
    THTMLPopup(const QString &name, QWidget *owner);

    void setHTMLText(const QString &html);
    QString htmlText() const { return m_html; }

    // The target of the link drawn at `pos` (popup coordinates), or an empty string.
    QString anchorAt(const QPoint &pos) const;
    // The room the laid-out text needs, without the margins.
    QSizeF textSize() const { return m_text.document().size(); }
    // The room the text has, without the margins.
    QSize textRoom() const { return size() - QSize(2 * kMargin, 2 * kMargin); }
    // The font the text is set in: the popup's own, or a smaller one where that did not fit.
    QFont textFont() const { return m_text.document().defaultFont(); }
    // The target of the highlighted link, or an empty string.
    QString hoveredAnchor() const { return m_text.hovered(); }
    // The target of the text's first link, or an empty string.
    QString firstAnchor() const;
    // Clicks the first link, as the mouse would (the keyboard's and a screen reader's way).
    void activateFirstLink();

signals:
    // A link was clicked; `target` is its target as written in the text.
    void anchorClick(const QString &target);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setHovered(const QString &target);
    void styleLinks();
    // Lays the text out in the popup's font, or the largest smaller one that fits the room.
    void layOut();

    QPointer<QWidget> m_owner;
    TRichText m_text;
    QString m_html;
    QString m_pressed;
    // Dark enough for 4.5:1 on the shade's darkest grey (#808080), wherever the link lands:
    // a deep blue, and a deep red under the pointer.
    QColor m_linkColor{0x00, 0x00, 0x5A};
    QColor m_hoverColor{0x48, 0x00, 0x00};
};

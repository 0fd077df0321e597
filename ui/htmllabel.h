#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>

#include "online/urlopener.h"
#include "ui/richtext.h"
#include "ui/statusnews.h"

#include <functional>
#include <memory>

// A label that renders the program's small mark-up subset (<b>, <br>, <a href>). Pressing a
// link whose target holds "://" or "mailto:" hands it to the label's opener (the one the rest
// of the program opens links with; none, and nothing opens); any other target goes to the
// anchorClick signal.
//
// The label lays its text out itself and paints and hit-tests that one layout, so the link
// found under a press is the one drawn there, whatever the text was before. Long unbroken
// words are broken where they do not fit; a bottom-aligned text taller than the label keeps
// its last lines in view. A single-line label (no word wrap) shortens a text that does not fit
// with "…" (see setKeptTail).
class THTMLabel : public QLabel
{
    Q_OBJECT
public:
    THTMLabel(const QString &name, QWidget *parent);

    void setHTMLText(const QString &html);
    // The mark-up last given to setHTMLText (text() may carry the link styling in front).
    QString htmlText() const { return m_html; }
    // Colour of the links, also while the mouse is over them.
    void setLinkColor(const QColor &color);
    // What opens the web and mail targets of the label's links.
    void setOpener(std::shared_ptr<IUrlOpener> opener) { m_opener = std::move(opener); }
    // For a single-line label: the part of the text from the last match of `tail` on stays
    // whole when the text does not fit, and the text before it is shortened with "…". Without
    // a match (or when the tail alone is too wide) the text is shortened at its end.
    void setKeptTail(const QRegularExpression &tail);
    // For a single-line label: a text too wide for it is first given to `fit` with the font and
    // the room, and the mark-up it returns is laid out instead (shortened as above if it still
    // does not fit); the whole text still reads as given.
    using Fitter = std::function<QString(const QString &html, const QFont &font, qreal room)>;
    void setFitter(Fitter fit);

    // The target of the link drawn at `pos` (label coordinates), or an empty string.
    QString anchorAt(const QPoint &pos) const;
    // The target of the text's first link, or an empty string.
    QString firstAnchor() const;
    // Acts on the first link as a press on it would (the keyboard's and a screen reader's way).
    void activateFirstLink();
    // A label whose changes a screen reader announces as they come (the status line): each
    // change that is news (not the clock's ticks) is said once, when it has settled.
    void setLiveStatus(bool live);
    bool isLiveStatus() const { return m_liveStatus; }
    // The text as shown, after any shortening.
    QString shownText() const;
    // The whole text without its mark-up, as it reads before any shortening.
    QString wholeText() const;
    // Where the laid-out text sits in the label; it may reach past the label's edges.
    QRectF textRect() const;

    // True when a target is opened by the label itself rather than handed to anchorClick.
    static bool opensItself(const QString &target);

signals:
    void anchorClick(const QString &target);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A label with links that takes the focus by Tab: Return or Space opens its first link,
    // and the window's focus mark frames its text while it has the keyboard.
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void onLinkActivated(const QString &target);
    QString styledHtml() const;
    // Lays the text out again when what shapes it has changed.
    void ensureLaidOut() const;
    void shorten() const;
    QPointF textOrigin() const;
    void setHovered(const QString &link);
    void tellNews();
    void showFocusFrame(bool shown);

    bool m_pressedOnLink = false;
    bool m_liveStatus = false;
    bool m_keyboardFocus = false;
    QPointer<QWidget> m_focusFrame;
    std::shared_ptr<IUrlOpener> m_opener;
    QString m_html;
    QColor m_linkColor;
    QRegularExpression m_keptTail;
    Fitter m_fit;
    // The status text last noted, and what of the status line is news.
    QString m_toldName;
    TStatusNews m_news;
    QTimer m_newsSettles;
    QElapsedTimer m_since;

    mutable TRichText m_text;
    // The text as laid out now (m_text's document).
    QTextDocument &m_document = m_text.document();
    struct TLayoutKey
    {
        QString html;
        QFont font;
        int width = -1;
        bool wrap = true;
        Qt::Alignment alignment;
        bool operator==(const TLayoutKey &) const = default;
    };
    mutable TLayoutKey m_laidOut;
    mutable QString m_wholeText; // the laid-out text before any shortening
    mutable bool m_layoutValid = false;
};

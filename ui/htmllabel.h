#pragma once

#include <QColor>
#include <QLabel>

#include <functional>

// A label that renders the program's small mark-up subset (<b>, <br>, <a href>). Pressing a
// link whose target holds "://" or "mailto:" opens it with the desktop's default handler;
// any other target goes to the anchorClick signal.
class THTMLabel : public QLabel
{
    Q_OBJECT
public:
    using Opener = std::function<void(const QString &target)>;

    THTMLabel(const QString &name, QWidget *parent);

    void setHTMLText(const QString &html);
    // The mark-up last given to setHTMLText (text() may carry the link styling in front).
    QString htmlText() const { return m_html; }
    // Colour of the links, also while the mouse is over them.
    void setLinkColor(const QColor &color);
    // Replaces the default handler used for web and mail targets (tests record instead).
    void setOpener(Opener opener) { m_opener = std::move(opener); }

    // True when a target is opened by the label itself rather than handed to anchorClick.
    static bool opensItself(const QString &target);

signals:
    void anchorClick(const QString &target);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onLinkActivated(const QString &target);
    QString m_hoveredLink;
    bool m_pressedOnLink = false;
    Opener m_opener;
    QString m_html;
    QColor m_linkColor;
};

#include "htmllabel.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

THTMLabel::THTMLabel(const QString &name, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(name);
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAttribute(Qt::WA_TranslucentBackground);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setOpenExternalLinks(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Links act when the mouse is pressed on them, so the label follows which link is under
    // the mouse rather than waiting for QLabel's activation on release.
    connect(this, &QLabel::linkHovered, this, [this](const QString &link) { m_hoveredLink = link; });
    m_opener = [](const QString &target) { QDesktopServices::openUrl(QUrl(target)); };
}

void THTMLabel::setHTMLText(const QString &html)
{
    m_html = html;
    m_hoveredLink.clear(); // the label reports the link under the mouse again when it moves
    if (!m_linkColor.isValid()) {
        setText(html);
        return;
    }
    // Rich text takes its link colour from the application palette when it is parsed, so the
    // label's own colour travels with the text as a style sheet.
    setText(QStringLiteral("<style>a { color: %1; }</style>").arg(m_linkColor.name()) + html);
}

void THTMLabel::setLinkColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Link, color);
    pal.setColor(QPalette::LinkVisited, color);
    setPalette(pal);
    m_linkColor = color;
    if (!m_html.isEmpty())
        setHTMLText(m_html);
}

void THTMLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_hoveredLink.isEmpty()) {
        m_pressedOnLink = true;
        event->accept();
        onLinkActivated(m_hoveredLink);
        return;
    }
    QLabel::mousePressEvent(event);
}

void THTMLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // The press already acted; the label's own release handling would act a second time.
    if (m_pressedOnLink && event->button() == Qt::LeftButton) {
        m_pressedOnLink = false;
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

bool THTMLabel::opensItself(const QString &target)
{
    return target.contains(QLatin1String("://")) || target.contains(QLatin1String("mailto:"));
}

void THTMLabel::onLinkActivated(const QString &target)
{
    if (opensItself(target)) {
        if (m_opener)
            m_opener(target);
    } else {
        emit anchorClick(target);
    }
}

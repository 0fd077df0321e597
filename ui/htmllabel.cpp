#include "htmllabel.h"

#include <QDesktopServices>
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
    connect(this, &QLabel::linkActivated, this, &THTMLabel::onLinkActivated);
    m_opener = [](const QString &target) { QDesktopServices::openUrl(QUrl(target)); };
}

void THTMLabel::setLinkColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Link, color);
    pal.setColor(QPalette::LinkVisited, color);
    setPalette(pal);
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

QString HtmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

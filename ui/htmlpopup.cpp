#include "htmlpopup.h"

#include "mainlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

THTMLPopup::THTMLPopup(const QString &name, QWidget *owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_owner(owner)
{
    setObjectName(name);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    setFixedSize(kSize);
    setFont(mainlayout::makeFont(mainlayout::kPopupFont));
    m_document.setDefaultFont(mainlayout::makeFont(mainlayout::kPopupFont));
    m_document.setDocumentMargin(0);
    m_document.setTextWidth(kSize.width() - 2 * kMargin);
}

void THTMLPopup::setHTMLText(const QString &html)
{
    m_html = html;
    m_hovered.clear();
    m_pressed.clear();
    m_document.setHtml(html);
    styleLinks();
    update();
}

QString THTMLPopup::anchorAt(const QPoint &pos) const
{
    const QPointF inDocument = QPointF(pos) - QPointF(kMargin, kMargin);
    if (inDocument.x() < 0 || inDocument.y() < 0 || inDocument.x() > m_document.textWidth())
        return {};
    return m_document.documentLayout()->anchorAt(inDocument);
}

void THTMLPopup::styleLinks()
{
    // Colours are set on the links themselves, so the highlight follows the pointer exactly.
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isAnchor())
                continue;
            const QString href = fragment.charFormat().anchorHref();
            QTextCharFormat format;
            format.setForeground(!m_hovered.isEmpty() && href == m_hovered ? m_hoverColor : m_linkColor);
            format.setFontUnderline(true);
            QTextCursor cursor(&m_document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(format);
        }
    }
}

void THTMLPopup::setHovered(const QString &target)
{
    if (target == m_hovered)
        return;
    m_hovered = target;
    setCursor(target.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    styleLinks();
    update();
}

void THTMLPopup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    // White at the top to grey at the bottom, in even bands.
    const int h = height();
    for (int i = 0; i < kShadeSteps; ++i) {
        const int top = i * h / kShadeSteps;
        const int bottom = (i + 1) * h / kShadeSteps;
        const int level = 255 - (255 - 128) * i / (kShadeSteps - 1);
        p.fillRect(QRect(0, top, width(), bottom - top), QColor(level, level, level));
    }

    p.translate(kMargin, kMargin);
    const QRectF clip(0, 0, width() - 2 * kMargin, height() - 2 * kMargin);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, Qt::black);
    p.setClipRect(clip);
    m_document.documentLayout()->draw(&p, context);
}

void THTMLPopup::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(anchorAt(event->position().toPoint()));
    event->accept();
}

void THTMLPopup::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    event->accept();
}

void THTMLPopup::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const QString pressed = std::exchange(m_pressed, QString());
    if (event->button() != Qt::LeftButton || pressed.isEmpty())
        return;
    if (anchorAt(event->position().toPoint()) != pressed)
        return; // released away from the link: no click
    if (m_owner)
        m_owner->activateWindow();
    emit anchorClick(pressed);
}

void THTMLPopup::leaveEvent(QEvent *)
{
    hide();
}

void THTMLPopup::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_pressed.clear();
    setHovered(QString());
}

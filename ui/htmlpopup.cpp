/*
 * Keeps one laid-out document that painting, hit-testing and link search all read, so they agree
 * on where each link is. New text or a new font goes through layOut, which shrinks the type until
 * it fits and then has styleLinks colour the links; a pointer move only recolours. A press notes
 * the link under it, and a release on the same link emits anchorClick. The keyboard and a screen
 * reader reach that signal through activateFirstLink instead. Showing and hiding are announced on
 * the owner, and hiding also drops any half-made click and the highlight.
 */
#include "ui/htmlpopup.h"

#include "artformat/mainlayout.h"
#include "ui/pressaccessible.h"
#include "ui/readeraccess.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace {

// The popup as a screen reader sees it: a tooltip with the whole text, whose press action
// clicks its link.
class THTMLPopupAccessible : public TPressAccessible
{
public:
    explicit THTMLPopupAccessible(THTMLPopup *popup)
        : TPressAccessible(popup, QAccessible::ToolTip)
    {
    }
    THTMLPopup *popup() const { return static_cast<THTMLPopup *>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        // The name is made from the mark-up afresh at each request, so it follows setHTMLText
        // without being told.
        if (t == QAccessible::Name)
            return QTextDocumentFragment::fromHtml(popup()->htmlText()).toPlainText();
        return QAccessibleWidget::text(t);
    }

protected:
    // Queued, so the link's handler runs from the event loop after the accessibility call has
    // returned. With the popup as the receiver, the call is dropped if the popup is destroyed
    // first.
    void press() override { QMetaObject::invokeMethod(popup(), &THTMLPopup::activateFirstLink, Qt::QueuedConnection); }
};

QAccessibleInterface *popupAccessible(const QString &className, QObject *object)
{
    // The cast below rests on this check of the class name. For other classes nullptr lets Qt go
    // on to its other factories.
    if (className == QLatin1String("THTMLPopup") && object && object->isWidgetType())
        return new THTMLPopupAccessible(static_cast<THTMLPopup *>(object));
    return nullptr;
}

} // namespace

QString THTMLPopup::firstAnchor() const
{
    // Walks blocks and fragments in reading order. A link split by other formatting, such as a
    // bold word in it, is several fragments that carry the same target, so its first piece is
    // enough.
    for (QTextBlock block = m_text.document().begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                return it.fragment().charFormat().anchorHref();
        }
    }
    return {};
}

void THTMLPopup::activateFirstLink()
{
    const QString link = firstAnchor();
    // A queued press can arrive after the popup has hidden; it then does nothing.
    if (link.isEmpty() || !isVisible())
        return;
    // The owner is activated before the signal, so a window the handler activates comes after it
    // and is not covered again.
    if (m_owner)
        m_owner->activateWindow();
    emit anchorClick(link);
}

THTMLPopup::THTMLPopup(const QString &name, QWidget *owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_owner(owner)
{
    // A function-local static is set up once, so the factory is installed a single time however
    // many popups are made.
    static const bool accessible = (QAccessible::installFactory(&popupAccessible), true);
    Q_UNUSED(accessible);
    setObjectName(name);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without tracking, move events come only while a button is down, and the highlight would not
    // follow the bare pointer.
    setMouseTracking(true);
    setFixedSize(kSize);
    setFont(mainlayout::makeFont(mainlayout::kPopupFont));
    // Needs the fixed size set above and must precede layOut: the height measured there depends on
    // wrapping at this width. The popup's 200 pixels less two margins of 4 leave 192.
    m_text.document().setTextWidth(textRoom().width());
    layOut();
}

void THTMLPopup::setHTMLText(const QString &html)
{
    m_html = html;
    // A press noted on the old text must not click a link of the new one.
    m_pressed.clear();
    m_text.setHovered(*this, QString());
    layOut();
    update();
}

// Starts from the popup's own font every time, so a short text after a long one gets its full size
// back. Only the document's font is made smaller, never the widget's, so changeEvent is not set
// off again from here.
void THTMLPopup::layOut()
{
    QTextDocument &document = m_text.document();
    QFont font = this->font();
    const bool inPixels = font.pixelSize() > 0;
    for (;;) {
        document.setDefaultFont(font);
        document.setHtml(m_html);
        const int size = inPixels ? font.pixelSize() : font.pointSize();
        // Stops at the first size that fits, or at the lower limit even if the text is still too
        // tall. A 9 pixel font that does not fit is tried at 8 and then 7, and 7 is kept either
        // way. The limit is the same number for a font set in points.
        if (document.size().height() <= textRoom().height() || size <= kSmallestPixelSize)
            break;
        if (inPixels)
            font.setPixelSize(size - 1);
        else
            font.setPointSize(size - 1);
    }
    // setHtml has rebuilt the document and lost the link colours merged into the old one.
    styleLinks();
}

QString THTMLPopup::anchorAt(const QPoint &pos) const
{
    // One pixel wider than the text's room: with the margin of 4 it takes in x from 4 to 196,
    // where the bare room would end at 195.
    const QRect room(QPoint(kMargin, kMargin), textRoom() + QSize(1, 0));
    return m_text.anchorAt(pos, QPointF(kMargin, kMargin), room);
}

void THTMLPopup::styleLinks()
{
    // Colours are set on the links themselves, so the highlight follows the pointer exactly.
    QTextDocument &document = m_text.document();
    const QString hovered = m_text.hovered();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isAnchor())
                continue;
            const QString href = fragment.charFormat().anchorHref();
            QTextCharFormat format;
            // Compared by target, so links with the same target light up together, as do the
            // pieces of one split link.
            format.setForeground(!hovered.isEmpty() && href == hovered ? m_hoverColor : m_linkColor);
            format.setFontUnderline(true);
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            // Merging sets just the colour and the underline; the target and any bold type stay as
            // they were.
            cursor.mergeCharFormat(format);
        }
    }
}

void THTMLPopup::setHovered(const QString &target)
{
    if (!m_text.setHovered(*this, target))
        return;
    styleLinks();
    update();
}

void THTMLPopup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    // White at the top to grey at the bottom, in even bands.
    const int h = height();
    // Each band starts where the last one ended, so integer rounding leaves no gaps. At a height
    // of 230 the first covers 0 to 5 at level 255, the second 5 to 11, and the last 224 to 230 at
    // level 128.
    for (int i = 0; i < kShadeSteps; ++i) {
        const int top = i * h / kShadeSteps;
        const int bottom = (i + 1) * h / kShadeSteps;
        const int level = 255 - (255 - 128) * i / (kShadeSteps - 1);
        p.fillRect(QRect(0, top, width(), bottom - top), QColor(level, level, level));
    }
    m_text.paint(p, QPointF(kMargin, kMargin), QRectF(QPointF(kMargin, kMargin), QSizeF(textRoom())), palette(),
                 Qt::black);
}

void THTMLPopup::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        layOut();
}
void THTMLPopup::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(anchorAt(event->position().toPoint()));
    event->accept();
}

void THTMLPopup::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button clears the noted link, so a left release after it clicks nothing.
    m_pressed = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    event->accept();
}

void THTMLPopup::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Taken and cleared in one step, before the signal, so one press gives at most one click even
    // if the handler hides the popup.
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

void THTMLPopup::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A reader does not speak a tooltip that shows (unless asked to), nor a window that takes
    // no focus: the popup and how to use it are told as a notification of the owner's window.
    readeraccess::announce(m_owner, QTextDocumentFragment::fromHtml(m_html).toPlainText() +
                                        QStringLiteral(" Return opens the mail link; Escape closes."));
}

void THTMLPopup::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    readeraccess::announce(m_owner, QStringLiteral("Popup closed."));
    // A press cut short by hiding is forgotten, and the next showing starts without a highlight.
    m_pressed.clear();
    setHovered(QString());
}

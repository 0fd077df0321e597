#include "ui/htmllabel.h"

#include "ui/hotzone.h"
#include "ui/pressaccessible.h"
#include "ui/readeraccess.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

// A label as a screen reader sees it: its text as shown, a link with a press action where the
// text has one, a status bar whose changes are announced where it is the status line.
class THTMLabelAccessible : public TPressAccessible
{
public:
    explicit THTMLabelAccessible(THTMLabel *label)
        : TPressAccessible(label, QAccessible::StaticText)
    {
    }
    THTMLabel *label() const { return static_cast<THTMLabel *>(widget()); }
    QAccessible::State state() const override
    {
        QAccessible::State st = TPressAccessible::state();
        if (readeraccess::coveredForReader(label()))
            st.invisible = st.offscreen = true;
        return st;
    }
    QAccessible::Role role() const override
    {
        if (label()->isLiveStatus())
            return QAccessible::StatusBar;
        return label()->firstAnchor().isEmpty() ? QAccessible::StaticText : QAccessible::Link;
    }
    QString text(QAccessible::Text t) const override
    {
        // The whole text, also where the label shows it shortened.
        if (t == QAccessible::Name)
            return label()->wholeText();
        return TPressAccessible::text(t);
    }
    QStringList actionNames() const override
    {
        if (readeraccess::coveredForReader(label()))
            return {};
        return TPressAccessible::actionNames();
    }

protected:
    bool canPress() const override
    {
        return !readeraccess::coveredForReader(label()) && !label()->firstAnchor().isEmpty();
    }
    void press() override { label()->activateFirstLink(); }
};

// The focus mark of a label with a link, laid round its text just outside it, under the label:
// a mark inside the label would be drawn through the text, which reaches the label's edges.
class TLabelFocusFrame : public QWidget
{
public:
    explicit TLabelFocusFrame(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintFocusMark(painter, rect());
    }
};

QAccessibleInterface *labelAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("THTMLabel") && object && object->isWidgetType())
        return new THTMLabelAccessible(static_cast<THTMLabel *>(object));
    return nullptr;
}

} // namespace

THTMLabel::THTMLabel(const QString &name, QWidget *parent)
    : QLabel(parent)
{
    static const bool accessible = (QAccessible::installFactory(&labelAccessible), true);
    Q_UNUSED(accessible);
    setObjectName(name);
    // The label lays out and paints its mark-up itself (m_text); QLabel only keeps the text for
    // text() and would parse rich text into a document of its own on every change.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAttribute(Qt::WA_TranslucentBackground);
    // The label finds its links itself, in the layout it paints.
    setTextInteractionFlags(Qt::NoTextInteraction);
    setMouseTracking(true);
    setOpenExternalLinks(false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

QString THTMLabel::styledHtml() const
{
    if (!m_linkColor.isValid())
        return m_html;
    // Rich text takes its link colour from the application palette when it is parsed, so the
    // label's own colour travels with the text as a style sheet.
    return QStringLiteral("<style>a { color: %1; }</style>").arg(m_linkColor.name()) + m_html;
}

void THTMLabel::setHTMLText(const QString &html)
{
    m_html = html;
    m_layoutValid = false;
    // What text() and the accessibility tools read. QLabel tells a screen reader of the new
    // name itself, once per change, so the layout is made stale first: the name it reports is
    // the new one.
    setText(styledHtml());
    update();
    // The pointer may now rest on another link, or on none.
    if (underMouse())
        setHovered(anchorAt(mapFromGlobal(QCursor::pos())));
    if (m_liveStatus && QAccessible::isActive() && wholeText() != m_toldName) {
        m_toldName = wholeText();
        if (m_news.note(m_toldName, m_since.elapsed()))
            m_newsSettles.start();
    }
    // A single line shortened to fit tells the whole of it as its tooltip.
    if (!wordWrap())
        setToolTip(shownText() == wholeText() ? QString() : wholeText());
}

void THTMLabel::setLiveStatus(bool live)
{
    m_liveStatus = live;
    if (!live || m_since.isValid())
        return;
    m_since.start();
    // A change is said once it has held a moment: a status that passes through a state on
    // its way (opening, then playing) is said as it ends up.
    m_newsSettles.setSingleShot(true);
    m_newsSettles.setInterval(300);
    connect(&m_newsSettles, &QTimer::timeout, this, &THTMLabel::tellNews);
}

void THTMLabel::tellNews()
{
    // The face under the conditions screen tells the reader nothing.
    if (!readeraccess::coveredForReader(this))
        readeraccess::announce(this, wholeText());
}

QString THTMLabel::wholeText() const
{
    ensureLaidOut();
    return m_wholeText;
}

QString THTMLabel::firstAnchor() const
{
    ensureLaidOut();
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                return it.fragment().charFormat().anchorHref();
        }
    }
    return {};
}

void THTMLabel::activateFirstLink()
{
    const QString link = firstAnchor();
    if (!link.isEmpty())
        onLinkActivated(link);
}

void THTMLabel::keyPressEvent(QKeyEvent *event)
{
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && !event->isAutoRepeat() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        !firstAnchor().isEmpty()) {
        event->accept();
        activateFirstLink();
        return;
    }
    QLabel::keyPressEvent(event);
}

void THTMLabel::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    showFocusFrame(m_keyboardFocus);
    QLabel::focusInEvent(event);
}

void THTMLabel::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    showFocusFrame(false);
    QLabel::focusOutEvent(event);
}

void THTMLabel::showFocusFrame(bool shown)
{
    if (!shown || !parentWidget()) {
        if (m_focusFrame)
            m_focusFrame->hide();
        return;
    }
    if (!m_focusFrame)
        m_focusFrame = new TLabelFocusFrame(parentWidget());
    const QRect text = textRect().toAlignedRect().intersected(rect()).translated(pos());
    m_focusFrame->setGeometry(text.adjusted(-6, -5, 6, 5).intersected(parentWidget()->rect()));
    m_focusFrame->stackUnder(this);
    m_focusFrame->show();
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

void THTMLabel::setKeptTail(const QRegularExpression &tail)
{
    m_keptTail = tail;
    m_layoutValid = false;
    update();
}

void THTMLabel::setFitter(Fitter fit)
{
    m_fit = std::move(fit);
    m_layoutValid = false;
    update();
}

void THTMLabel::ensureLaidOut() const
{
    const TLayoutKey key{styledHtml(), font(), contentsRect().width(), wordWrap(), alignment()};
    if (m_layoutValid && key == m_laidOut)
        return;
    m_laidOut = key;
    m_layoutValid = true;
    m_document.setDefaultFont(key.font);
    QTextOption option = m_document.defaultTextOption();
    // A word longer than the line is broken where it reaches the edge rather than cut off.
    option.setWrapMode(key.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setAlignment(key.alignment & Qt::AlignHorizontal_Mask);
    m_document.setDefaultTextOption(option);
    m_document.setHtml(key.html);
    m_wholeText = m_document.toPlainText();
    m_document.setTextWidth(key.wrap ? key.width : -1);
    if (!key.wrap && m_fit && m_document.idealWidth() > key.width) {
        m_document.setHtml(m_fit(key.html, key.font, key.width));
        m_document.setTextWidth(-1);
    }
    if (!key.wrap)
        shorten();
}

namespace {

// `document` with the characters from `from` to `to` replaced by an ellipsis in the format of
// the first of them.
std::unique_ptr<QTextDocument> withEllipsis(const QTextDocument &document, int from, int to)
{
    std::unique_ptr<QTextDocument> copy(document.clone());
    QTextCursor cursor(copy.get());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    QTextCursor look(copy.get());
    look.setPosition(std::min(from + 1, copy->characterCount() - 1));
    cursor.insertText(QStringLiteral("…"), look.charFormat());
    return copy;
}

} // namespace

void THTMLabel::shorten() const
{
    const qreal room = contentsRect().width();
    if (m_document.idealWidth() <= room)
        return;
    const QString plain = m_document.toPlainText();
    const int end = static_cast<int>(plain.size());
    int kept = end;
    if (m_keptTail.isValid() && !m_keptTail.pattern().isEmpty()) {
        QRegularExpressionMatchIterator it = m_keptTail.globalMatch(plain);
        while (it.hasNext())
            kept = static_cast<int>(it.next().capturedStart());
    }
    // The longest head that fits with the ellipsis and the kept tail; without any, the tail
    // is not kept either and the text is shortened at its end.
    for (const int keepFrom : {kept, end}) {
        int fits = -1;
        int low = 0, high = keepFrom;
        while (low <= high) {
            const int cut = (low + high) / 2;
            if (withEllipsis(m_document, cut, keepFrom)->idealWidth() <= room) {
                fits = cut;
                low = cut + 1;
            } else {
                high = cut - 1;
            }
        }
        if (fits < 0)
            continue;
        int cut = fits;
        if (cut > 0 && cut < end && plain.at(cut).isLowSurrogate())
            --cut; // never half a character
        while (cut > 0 && plain.at(cut - 1).isSpace())
            --cut; // "Fuel…", not "Fuel …"
        const std::unique_ptr<QTextDocument> shortened = withEllipsis(m_document, cut, keepFrom);
        m_document.setHtml(shortened->toHtml());
        m_document.setTextWidth(-1);
        return;
    }
}

QPointF THTMLabel::textOrigin() const
{
    ensureLaidOut();
    const QRect cr = contentsRect();
    const qreal height = m_document.size().height();
    qreal y = cr.top();
    // A bottom-aligned text keeps its last line in view, also when it is taller than the label.
    if (alignment() & Qt::AlignBottom)
        y = cr.top() + cr.height() - height;
    else if (alignment() & Qt::AlignVCenter)
        y = cr.top() + (cr.height() - height) / 2;
    return QPointF(cr.left(), y);
}

QRectF THTMLabel::textRect() const
{
    const QPointF origin = textOrigin();
    return QRectF(origin, QSizeF(m_document.idealWidth(), m_document.size().height()));
}

QString THTMLabel::shownText() const
{
    ensureLaidOut();
    return m_document.toPlainText();
}

QString THTMLabel::anchorAt(const QPoint &pos) const
{
    const QPointF origin = textOrigin();
    return m_text.anchorAt(pos, origin, contentsRect());
}

void THTMLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPointF origin = textOrigin();
    m_text.paint(painter, origin, QRectF(contentsRect()), palette(), palette().color(foregroundRole()));
}

void THTMLabel::setHovered(const QString &link)
{
    if (m_text.setHovered(*this, link))
        emit linkHovered(link);
}

void THTMLabel::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(anchorAt(event->position().toPoint()));
    QLabel::mouseMoveEvent(event);
}

void THTMLabel::leaveEvent(QEvent *event)
{
    setHovered(QString());
    QLabel::leaveEvent(event);
}

void THTMLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange)
        m_layoutValid = false;
    QLabel::changeEvent(event);
}

void THTMLabel::resizeEvent(QResizeEvent *event)
{
    m_layoutValid = false;
    QLabel::resizeEvent(event);
}

void THTMLabel::mousePressEvent(QMouseEvent *event)
{
    // The link is looked up where the press is, in the layout on screen now: hover reports may
    // be stale after the text has changed under a resting pointer.
    const QString link = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    if (!link.isEmpty()) {
        m_pressedOnLink = true;
        event->accept();
        onLinkActivated(link);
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
            m_opener->open(target);
    } else {
        emit anchorClick(target);
    }
}

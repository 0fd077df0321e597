/*
 * Draws the visible part of a picture at a scale, from a cached frame where it can. The picture's
 * size and place on screen are not stored but worked out from the image size, the scale and the
 * scroll bar values, so painting, zooming about a point and the accessible interface agree. A new
 * picture or scale updates the scroll ranges before setting the scroll values, because the bars
 * clamp to the range they have at that moment. Mouse and wheel input leaves as signals.
 */
#include "ui/posterview.h"

#include "poster/posterplane.h"
#include "ui/hotzone.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSizeGrip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

const QColor kBackground(0xC8, 0xC8, 0xC8);
const QColor kGreyFill(0xAA, 0xAA, 0xAA);
constexpr int kScrollStep = 40;

// The view as assistive technology sees it: an image with a name and the size it is shown at,
// whose scroll bars are its children.
class TPosterViewAccessible : public QAccessibleWidget, public QAccessibleImageInterface
{
public:
    explicit TPosterViewAccessible(TPosterView *view)
        : QAccessibleWidget(view, QAccessible::Graphic)
    {
    }

    // Qt asks for extra interfaces by type; without this answer the image methods below would not
    // be found.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ImageInterface)
            return static_cast<QAccessibleImageInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString imageDescription() const override { return view()->accessibleDescription(); }
    QSize imageSize() const override { return view()->contentSize(); }
    QPoint imagePosition() const override { return view()->viewport()->mapToGlobal(view()->imageOffset()); }

private:
    TPosterView *view() const { return static_cast<TPosterView *>(widget()); }
};

// Qt tries the class names of an object's meta-object chain, and a null answer leaves the object
// to other factories.
QAccessibleInterface *posterViewAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TPosterView") && object && object->isWidgetType())
        return new TPosterViewAccessible(static_cast<TPosterView *>(object));
    return nullptr;
}

} // namespace

TPosterView::TPosterView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("imgViewer"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCornerWidget(new QSizeGrip(this));
    setFocusPolicy(Qt::StrongFocus);
    // The static's initialiser runs once, so the factory is installed a single time however many
    // views are made.
    static const bool accessible = [] {
        QAccessible::installFactory(posterViewAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setAccessibleName(QStringLiteral("Poster"));
    // Qt no longer clears the viewport before painting, so paintPicture must cover every pixel,
    // margins included.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->installEventFilter(this);
    verticalScrollBar()->installEventFilter(this);
    updateScrollBars();
}

TPosterView::~TPosterView() = default;

void TPosterView::setPoster(std::unique_ptr<poster::TPoster> poster)
{
    m_poster = std::move(poster);
    m_spare.reset();
    m_grey = false;
    // The size is kept apart from the poster, so a grey picture keeps its place after takeMemory
    // has moved the poster away.
    m_imageSize = m_poster ? QSize(m_poster->width(), m_poster->height()) : QSize();
    // The frame key compares the poster by address, and a new poster can have the address of an
    // old one, so the cached frame must go here.
    m_frame = QImage();
    m_frameKey = {};
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void TPosterView::fillGrey()
{
    if (!hasImage())
        return;
    m_grey = true;
    m_frame = QImage();
    m_frameKey = {};
    viewport()->update();
}

// The shown poster goes first and a spare stays for a later call; the result is null when there is
// neither. m_imageSize is left alone, so hasImage() stays true.
std::unique_ptr<poster::TPoster> TPosterView::takeMemory()
{
    fillGrey();
    if (m_poster)
        return std::move(m_poster);
    return std::move(m_spare);
}

void TPosterView::keepMemory(std::unique_ptr<poster::TPoster> memory)
{
    m_spare = std::move(memory);
}

void TPosterView::releaseMemory()
{
    setPoster(nullptr);
    m_frame = QImage();
}

// Rounds each side up so that a partly covered last pixel counts: 333 at scale 0.5 is 166.5 and
// gives 167. With no picture the result is the invalid size (-1, -1), which ends up as an empty
// scroll range.
QSize TPosterView::contentSize() const
{
    if (m_imageSize.isEmpty())
        return {};
    // A sliver of a pixel left over by float rounding does not count.
    auto extent = [this](int length) { return std::max(1, int(std::ceil(length * m_scale - 0.01))); };
    return {extent(m_imageSize.width()), extent(m_imageSize.height())};
}

// Each axis is decided alone. In a view 800 wide, a picture 600 wide starts at 100; one 1000 wide
// and scrolled by 150 starts at -150.
QPoint TPosterView::imageOffset() const
{
    const QSize content = contentSize();
    const QSize view = viewport()->size();
    const int x =
        content.width() < view.width() ? (view.width() - content.width()) / 2 : -horizontalScrollBar()->value();
    const int y =
        content.height() < view.height() ? (view.height() - content.height()) / 2 : -verticalScrollBar()->value();
    return {x, y};
}

QPoint TPosterView::scrollMaximum() const
{
    return {horizontalScrollBar()->maximum(), verticalScrollBar()->maximum()};
}

QPoint TPosterView::scrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QPointF TPosterView::viewportCentre() const
{
    return QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0);
}

// Undoes offset and scale: with the offset at -150 and scale 0.5, viewport x 50 is picture x 400.
// Over the margins the result lies outside the picture.
QPointF TPosterView::imagePointAt(QPointF viewportPoint) const
{
    return (viewportPoint - QPointF(imageOffset())) / m_scale;
}

void TPosterView::updateScrollBars()
{
    const QSize content = contentSize();
    const QSize view = viewport()->size();
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    h->setRange(0, std::max(0, content.width() - view.width()));
    v->setRange(0, std::max(0, content.height() - view.height()));
    h->setPageStep(std::max(1, view.width()));
    v->setPageStep(std::max(1, view.height()));
    h->setSingleStep(kScrollStep);
    v->setSingleStep(kScrollStep);
}

void TPosterView::scrollTo(double x, double y)
{
    horizontalScrollBar()->setValue(int(std::lround(x)));
    verticalScrollBar()->setValue(int(std::lround(y)));
}

// The picture point has to be taken before m_scale changes. With scale 1, offset -200 and the
// anchor at 400 it is 600; at scale 1.5 the scroll value becomes 900 - 400 = 500, which draws the
// point at 400 again.
void TPosterView::setScale(double scale, QPointF anchor)
{
    // imagePointAt divides by the scale, so zero must never be stored.
    if (scale <= 0.0)
        return;
    QPointF point = imagePointAt(anchor);
    if (hasImage()) {
        // An anchor in the margin counts as the nearest edge of the picture.
        point.setX(std::clamp(point.x(), 0.0, double(m_imageSize.width())));
        point.setY(std::clamp(point.y(), 0.0, double(m_imageSize.height())));
    }
    m_scale = scale;
    updateScrollBars();
    // The scroll bars clamp what cannot be reached; a picture smaller than the view is centred.
    scrollTo(point.x() * m_scale - anchor.x(), point.y() * m_scale - anchor.y());
    viewport()->update();
}

void TPosterView::setScale(double scale)
{
    setScale(scale, viewportCentre());
}

void TPosterView::setFilter(poster::TFilter filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    viewport()->update();
}

void TPosterView::scrollBy(int dx, int dy)
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

void TPosterView::setDragCursor(bool dragging)
{
    if (dragging)
        viewport()->setCursor(Qt::SizeAllCursor);
    else
        viewport()->unsetCursor();
}

void TPosterView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    paintPicture(painter);
    // Where the keyboard is: the window's focus mark round the picture, as far as it shows.
    if (hasFocus()) {
        // With no picture in sight the intersection is empty, and the mark goes round the whole
        // viewport instead.
        const QRect shown = QRect(imageOffset(), contentSize()) & viewport()->rect();
        paintFocusMark(painter, shown.isEmpty() ? viewport()->rect() : shown);
    }
}

void TPosterView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The focus mark is part of the painting, so it appears only with a repaint.
    viewport()->update();
}

void TPosterView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TPosterView::paintPicture(QPainter &painter)
{
    const QRect view = viewport()->rect();
    const QRect image = QRect(imageOffset(), contentSize()) & view;
    if (image.isEmpty()) {
        painter.fillRect(view, kBackground);
        return;
    }
    // Only the margins get the background, so the picture is never painted twice.
    const QRegion margins = QRegion(view) - QRegion(image);
    for (const QRect &r : margins)
        painter.fillRect(r, kBackground);
    if (m_grey || !m_poster) {
        painter.fillRect(image, kGreyFill);
        return;
    }
    // The frame is rendered in device pixels to stay sharp on scaled screens: at ratio 1.5, scale
    // 0.5 becomes 0.75 and a width of 801 becomes 1202.
    const qreal ratio = viewport()->devicePixelRatioF();
    TFrameKey key;
    key.poster = m_poster.get();
    key.scale = m_scale * ratio;
    // How far into the scaled picture the frame starts: an offset of -150 gives 150, or 225 device
    // pixels at ratio 1.5.
    key.origin = QPointF(image.topLeft() - imageOffset()) * ratio;
    key.size = QSize(int(std::lround(image.width() * ratio)), int(std::lround(image.height() * ratio)));
    key.filter = m_filter;
    // A repaint that changes only the focus mark finds the same key and skips the rendering.
    if (!(key == m_frameKey) || m_frame.isNull()) {
        if (m_frame.size() != key.size) {
            m_frame = QImage(); // the old frame goes before the new one is taken
            m_frame = QImage(key.size, QImage::Format_RGB32);
        }
        poster::renderPoster(*m_poster, m_frame, poster::TPlacement{key.scale, key.origin}, m_filter);
        // Without the ratio drawImage would take device pixels for logical ones and draw the frame
        // too large.
        m_frame.setDevicePixelRatio(ratio);
        m_frameKey = key;
    }
    painter.drawImage(image.topLeft(), m_frame);
}

void TPosterView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The ranges depend on the viewport's size, which also changes when a scroll bar appears or
    // goes.
    updateScrollBars();
}

void TPosterView::scrollContentsBy(int, int)
{
    // Every frame is drawn afresh from the poster; moving old pixels would only be overdrawn.
    viewport()->update();
}

void TPosterView::mousePressEvent(QMouseEvent *event)
{
    emit mouseDown(event->button(), event->buttons(), event->modifiers(), event->position().toPoint());
}

void TPosterView::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMove(event->position().toPoint());
}

void TPosterView::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseUp(event->button(), event->position().toPoint());
}

// Qt sends the second press of a double-click here instead of to mousePressEvent, so no mouseDown
// is emitted for it, though its release still emits mouseUp.
void TPosterView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit dblClick(event->position().toPoint());
}

// Without Alt, (30, -120) gives -120 and (120, 0) gives nothing; with Alt, (120, 0) gives 120.
// Equal axes give y.
std::optional<int> TPosterView::wheelTurn(QPoint angle, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::AltModifier)
        return std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
    if (std::abs(angle.x()) > std::abs(angle.y()))
        return std::nullopt; // mostly sideways: a tilt or a swipe, not a turn
    return angle.y();
}

std::optional<int> TPosterView::wheelTurn(const QWheelEvent &event)
{
    return wheelTurn(event.angleDelta(), event.modifiers());
}

void TPosterView::wheelEvent(QWheelEvent *event)
{
    // The base class is not called, so a wheel turn does not scroll by itself.
    event->accept();
    emit wheelMoved(event->angleDelta(), event->pixelDelta(), event->modifiers(), event->position().toPoint());
}

void TPosterView::keyPressEvent(QKeyEvent *event)
{
    // Arrows and page keys with Ctrl or Alt are the window's (and the main window's) keys.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        // An ignored key event goes on to the parent widget.
        event->ignore();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool TPosterView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && (watched == horizontalScrollBar() || watched == verticalScrollBar())) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // The pointer is over a bar, outside the viewport, so the middle stands in for its
        // position.
        emit wheelMoved(wheel->angleDelta(), wheel->pixelDelta(), wheel->modifiers(), viewportCentre().toPoint());
        // Returning true keeps the bar from scrolling itself as well.
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

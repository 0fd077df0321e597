#include "ui/volumeslider.h"

#include "artformat/mainlayout.h"
#include "ui/hotzone.h"
#include "ui/readeraccess.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {
constexpr int kThumbWidth = 8;
constexpr int kTrackHeight = 5;
// The slider sits in the painted volume well and takes its colour.
const QColor kBackground = mainlayout::kVolumeColour;
const QColor kTrack(0xC8, 0xC8, 0xC8);
const QColor kTrackFrame(0x33, 0x33, 0x33);
const QColor kThumb(0x9A, 0x9A, 0x9A);
const QColor kThumbHover(0xB4, 0xB4, 0xB4);
const QColor kThumbLine(0x3C, 0x3C, 0x3C);
// A light line round the thumb is the only sign of keyboard focus on the flat slider.
const QColor kThumbFocusLine(0xF0, 0xF0, 0xF0);

// The volume as a screen reader sees it: a slider from 0 to 100 that the reader can set, as
// the keys do; under the conditions screen it is not there.
class TVolumeSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit TVolumeSliderAccessible(TVolumeSlider *slider)
        : QAccessibleWidget(slider, QAccessible::Slider)
    {
    }
    TVolumeSlider *slider() const { return static_cast<TVolumeSlider *>(widget()); }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        if (readeraccess::coveredForReader(slider()))
            st.invisible = st.offscreen = true;
        return st;
    }
    QVariant currentValue() const override { return slider()->value(); }
    void setCurrentValue(const QVariant &value) override
    {
        if (!readeraccess::coveredForReader(slider()))
            slider()->requestPosition(value.toInt());
    }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return slider()->minimum(); }
    QVariant minimumStepSize() const override { return slider()->singleStep(); }
};

QAccessibleInterface *volumeSliderAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TVolumeSlider") && object && object->isWidgetType())
        return new TVolumeSliderAccessible(static_cast<TVolumeSlider *>(object));
    return nullptr;
}

} // namespace

TVolumeSlider::TVolumeSlider(const QString &name, QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    static const bool accessible = (QAccessible::installFactory(&volumeSliderAccessible), true);
    Q_UNUSED(accessible);
    setObjectName(name);
    setRange(0, 100);
    setValue(50);
    setSingleStep(1);
    setPageStep(1);
    setTickPosition(QSlider::NoTicks);
    setTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractSlider::actionTriggered, this, &TVolumeSlider::onActionTriggered);
}

void TVolumeSlider::onActionTriggered(int)
{
    // At this point the slider position holds the new place and value() the old one.
    if (sliderPosition() != value())
        emit changing(sliderPosition());
}

void TVolumeSlider::requestPosition(int position)
{
    position = qBound(minimum(), position, maximum());
    if (position != value())
        emit changing(position);
}

void TVolumeSlider::sliderChange(SliderChange change)
{
    QSlider::sliderChange(change);
    // With the focus here the reader speaks the value itself; elsewhere (Page Up, a media key)
    // it is told, once the face is uncovered and the window is the one in use.
    if (change == SliderValueChange && !hasFocus() && isActiveWindow() && !readeraccess::coveredForReader(this))
        readeraccess::announce(this, QStringLiteral("%1 %2").arg(accessibleName()).arg(value()));
}

QRect TVolumeSlider::thumbRect(int position) const
{
    const int span = width() - kThumbWidth;
    const int left = QStyle::sliderPositionFromValue(minimum(), maximum(), position, span);
    return QRect(left, 2, kThumbWidth, height() - 4);
}

int TVolumeSlider::positionAt(int x) const
{
    const int span = width() - kThumbWidth;
    const int offset = qBound(0, x - kThumbWidth / 2, span);
    return QStyle::sliderValueFromPosition(minimum(), maximum(), offset, span);
}

void TVolumeSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);

    // The track is laid on whole device pixels with a frame of whole device pixels: a logical
    // rectangle at a fractional scale leaves a row of the track's light fill outside its frame.
    const int top = (height() - kTrackHeight) / 2;
    const QRect track(kThumbWidth / 2, top, width() - kThumbWidth, kTrackHeight);
    const qreal scale = painter.device()->devicePixelRatioF();
    const QRect device(QPoint(qRound(track.left() * scale), qRound(track.top() * scale)),
                       QPoint(qRound((track.right() + 1) * scale) - 1, qRound((track.bottom() + 1) * scale) - 1));
    const int frame = qMax(1, qRound(scale));
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1.0 / scale, 1.0 / scale) * painter.worldTransform());
    painter.fillRect(device, kTrackFrame);
    painter.fillRect(device.adjusted(frame, frame, -frame, -frame), kTrack);
    painter.restore();

    const QRect thumb = thumbRect(sliderPosition());
    const bool hot = isSliderDown() || (underMouse() && isEnabled());
    painter.fillRect(thumb, hot ? kThumbHover : kThumb);
    painter.setPen(hasFocus() ? kThumbFocusLine : kThumbLine);
    painter.drawRect(thumb.adjusted(0, 0, -1, -1));
    if (!isEnabled())
        painter.fillRect(rect(), QColor(0x26, 0x26, 0x28, 0x80));
    // The light line round the thumb alone is too slight a sign: the window's focus mark
    // frames the whole slider.
    if (hasFocus())
        paintFocusMark(painter, rect());
}

void TVolumeSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int x = qRound(event->position().x());
    const QRect thumb = thumbRect(sliderPosition());
    // Grabbing the thumb keeps it under the pointer; a click on the track jumps there.
    m_grabOffset = thumb.contains(x, thumb.center().y()) ? x - thumb.center().x() : 0;
    setSliderDown(true);
    setSliderPosition(positionAt(x - m_grabOffset));
    event->accept();
}

void TVolumeSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    setSliderPosition(positionAt(qRound(event->position().x()) - m_grabOffset));
    event->accept();
}

void TVolumeSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isSliderDown()) {
        event->ignore();
        return;
    }
    setSliderDown(false);
    update();
    event->accept();
}

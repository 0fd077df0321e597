#include "ui/progressline.h"

#include "playback/clocktext.h"
#include "ui/hotzone.h"
#include "ui/readeraccess.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// The line sits at the bottom of the widget; the rest of its height only widens the target.
constexpr qreal kLineHeight = 3;
// The part still to play, opaque and light enough for 3:1 on the dark status strip.
const QColor kTrack(0x70, 0x70, 0x70);
const QColor kPlayed(0xff, 0xb4, 0x4a);
const QColor kLoop(0x9a, 0xb8, 0xfc, 150);
const QColor kLoopEnds(0x9a, 0xb8, 0xfc);

// The progress line as a screen reader sees it: a slider whose name tells the place as a time
// ("Position 1:02 of 3:10"). It has no value for the reader: a reader would speak the value as
// a bare count of milliseconds, and at every step of the line.
class TProgressLineAccessible : public QAccessibleWidget
{
public:
    explicit TProgressLineAccessible(TProgressLine *line)
        : QAccessibleWidget(line, QAccessible::Slider)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        const auto *line = static_cast<const TProgressLine *>(widget());
        if (t == QAccessible::Name)
            return line->spokenPlace();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        if (readeraccess::coveredForReader(widget()))
            st.invisible = st.offscreen = true;
        return st;
    }
};

QAccessibleInterface *progressLineAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TProgressLine") && object && object->isWidgetType())
        return new TProgressLineAccessible(static_cast<TProgressLine *>(object));
    return nullptr;
}
} // namespace

TProgressLine::TProgressLine(const QString &name, QWidget *parent)
    : QAbstractSlider(parent)
{
    static const bool accessible = (QAccessible::installFactory(&progressLineAccessible), true);
    Q_UNUSED(accessible);
    setObjectName(name);
    setAccessibleName(QStringLiteral("Position"));
    setOrientation(Qt::Horizontal);
    setRange(0, 0);
    setSingleStep(kKeyStepMs);
    setPageStep(kKeyStepMs * 2);
    // Tab reaches it; a click does not take the keyboard from the list.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TProgressLine::showProgress(qint64 positionMs, qint64 lengthMs, qint64 loopStartMs, qint64 loopEndMs)
{
    lengthMs = std::max<qint64>(0, lengthMs);
    // Compared before the fields are overwritten. A new loop leaves the slider's value alone, so
    // sliderChange would not repaint it and the update() below has to.
    const bool changed = lengthMs != m_length || loopStartMs != m_loopStart || loopEndMs != m_loopEnd;
    m_length = lengthMs;
    m_loopStart = loopStartMs;
    m_loopEnd = loopEndMs;
    // Holds back rangeChanged and valueChanged; sliderChange is a virtual call, not a signal, and
    // still repaints.
    const QSignalBlocker quiet(this);
    setRange(0, int(std::min<qint64>(m_length, INT_MAX)));
    if (!m_dragging)
        setValue(int(std::clamp<qint64>(positionMs, 0, m_length)));
    if (changed)
        update();
}

QString TProgressLine::spokenPlace() const
{
    if (m_length <= 0)
        return accessibleName();
    return QStringLiteral("%1 %2 of %3").arg(accessibleName(), clockText(value()), clockText(m_length));
}

qint64 TProgressLine::timeAt(int x) const
{
    if (m_length <= 0 || width() <= 1)
        return 0;
    // Dividing by width - 1 lets the last pixel reach the full length: at width 101 and 200000 ms,
    // x = 50 gives 100000 and x = 100 gives 200000. A drag beyond either end is clamped.
    return std::clamp<qint64>(qint64(double(x) / (width() - 1) * m_length + 0.5), 0, m_length);
}

qreal TProgressLine::xOf(qint64 ms) const
{
    return m_length > 0 ? double(ms) / m_length * width() : 0;
}

void TProgressLine::sliderChange(SliderChange change)
{
    if (change != SliderValueChange) {
        QAbstractSlider::sliderChange(change);
        return;
    }
    // While a lesson plays the played part grows by a fraction of a pixel at a time: only the
    // strip around its old and new ends is painted again, once the end has moved half a pixel.
    const qreal end = xOf(sliderPosition());
    // m_paintedEnd moves only in paintEvent, so skipped small steps add up: with 600 pixels for
    // 600000 ms, a repaint comes after about 500 ms of playing.
    if (std::abs(end - m_paintedEnd) < 0.5)
        return;
    const qreal from = std::min(end, m_paintedEnd);
    const qreal to = std::max(end, m_paintedEnd);
    update(QRectF(from - 2, height() - kLineHeight - 3, to - from + 4, kLineHeight + 3).toAlignedRect());
}

void TProgressLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF line(0, height() - kLineHeight, width(), kLineHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(kTrack);
    p.drawRoundedRect(line, 1.5, 1.5);
    // With the keyboard here the window's focus mark frames the line, stopped or playing.
    if (hasFocus())
        paintFocusMark(p, rect());
    if (m_length <= 0)
        return;
    if (m_loopStart >= 0) {
        const qreal a = xOf(m_loopStart);
        const qreal b = m_loopEnd >= 0 ? xOf(m_loopEnd) : a;
        p.setBrush(kLoop);
        p.drawRect(QRectF(a, line.top() - 2, std::max<qreal>(b - a, 0), kLineHeight + 2));
        p.setBrush(kLoopEnds);
        p.drawRect(QRectF(a - 0.75, line.top() - 3, 1.5, kLineHeight + 3));
        if (m_loopEnd >= 0)
            p.drawRect(QRectF(b - 0.75, line.top() - 3, 1.5, kLineHeight + 3));
    }
    p.setBrush(kPlayed);
    m_paintedEnd = xOf(sliderPosition());
    p.drawRoundedRect(QRectF(line.left(), line.top(), m_paintedEnd, kLineHeight), 1.5, 1.5);
}

void TProgressLine::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_length <= 0) {
        event->ignore();
        return;
    }
    m_dragging = true;
    const qint64 at = timeAt(event->position().toPoint().x());
    setSliderPosition(int(at));
    update();
    emit scrubbing(at);
    emit seekRequested(at);
}

void TProgressLine::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const qint64 at = timeAt(event->position().toPoint().x());
    setSliderPosition(int(at));
    update();
    emit scrubbing(at);
}

void TProgressLine::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    // Cleared before the signals, so a showProgress call made in answer to them can set the value
    // again.
    m_dragging = false;
    const qint64 at = timeAt(event->position().toPoint().x());
    emit scrubbing(-1);
    emit seekRequested(at);
}

void TProgressLine::keyPressEvent(QKeyEvent *event)
{
    if (m_length <= 0 || event->modifiers() != Qt::NoModifier) {
        event->ignore();
        return;
    }
    // The base class is not called, so value() stays as it is here. Left at 3000 asks for 0, not
    // -2000.
    switch (event->key()) {
    case Qt::Key_Left:
        emit seekRequested(std::max<qint64>(0, value() - kKeyStepMs));
        break;
    case Qt::Key_Right:
        emit seekRequested(std::min<qint64>(m_length, value() + kKeyStepMs));
        break;
    case Qt::Key_Home:
        emit seekRequested(0);
        break;
    default:
        event->ignore();
    }
}

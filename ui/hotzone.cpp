#include "ui/hotzone.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

bool isPressKey(const QKeyEvent *event)
{
    const int key = event->key();
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
           !(event->modifiers() & ~Qt::KeypadModifier);
}

// A hot zone as a screen reader sees it: a push button whose press action clicks it.
class THotZoneAccessible : public QAccessibleWidget
{
public:
    explicit THotZoneAccessible(THotZone *zone)
        : QAccessibleWidget(zone, QAccessible::Button)
    {
    }
    // A zone that another control covers (the conditions screen) is not there for the reader.
    bool covered() const
    {
        QWidget *zone = widget();
        QWidget *top = zone->window();
        QWidget *there = top->childAt(zone->mapTo(top, zone->rect().center()));
        return there && there != zone && !zone->isAncestorOf(there);
    }
    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        if (covered())
            st.invisible = st.offscreen = true;
        return st;
    }
    QStringList actionNames() const override
    {
        if (covered())
            return {};
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (covered())
            return;
        // The press is carried out once the reader has its answer: a zone may open a box that
        // waits for the user, and the reader would wait with it.
        if (action == pressAction())
            QMetaObject::invokeMethod(static_cast<THotZone *>(widget()), &THotZone::click, Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString &action) const override
    {
        return action == pressAction() ? QStringList{QStringLiteral("Space")} : QStringList{};
    }
};

QAccessibleInterface *hotZoneAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("THotZone") && object && object->isWidgetType())
        return new THotZoneAccessible(static_cast<THotZone *>(object));
    return nullptr;
}

} // namespace

void paintFocusMark(QPainter &painter, const QRect &rect)
{
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int line = qMax(1, qRound(scale));
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1.0 / scale, 1.0 / scale) * painter.worldTransform());
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF device(qRound(rect.left() * scale), qRound(rect.top() * scale), qRound(rect.width() * scale),
                        qRound(rect.height() * scale));
    const QRectF frame = device.adjusted(1.5 * line, 1.5 * line, -1.5 * line, -1.5 * line);
    // A dark line under the light one keeps the mark visible on light and dark art alike.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20, 0xC0), 3 * line));
    painter.drawRoundedRect(frame, 4 * scale, 4 * scale);
    painter.setPen(QPen(QColor(0xF0, 0xF0, 0xF0), line));
    painter.drawRoundedRect(frame, 4 * scale, 4 * scale);
    painter.restore();
}

THotZone::THotZone(const QString &name, const QString &label, QWidget *parent)
    : QWidget(parent)
{
    // Before the accessible name, whose change would make the default interface.
    static const bool accessible = (QAccessible::installFactory(&hotZoneAccessible), true);
    Q_UNUSED(accessible);
    setObjectName(name);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    // Tab only: a click acts without moving the focus, so the mouse never leaves a mark.
    setFocusPolicy(Qt::TabFocus);
}

void THotZone::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

QSize THotZone::sizeHint() const
{
    return m_picture.isNull() ? QSize(1, 1) : m_picture.deviceIndependentSize().toSize();
}

void THotZone::click()
{
    if (isEnabled())
        emit mouseUp(Qt::LeftButton);
}

void THotZone::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_picture.isNull()) { // otherwise the painted button beneath shows through
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), m_picture);
    }
    if (showsFocusMark())
        paintFocusMark(p, rect());
}

void THotZone::hideFocusMark()
{
    m_keyboardFocus = false;
    update();
}

void THotZone::mousePressEvent(QMouseEvent *event)
{
    // A click leaves the focus where it is (zones take it by Tab only), but not its mark.
    if (auto *focused = qobject_cast<THotZone *>(QApplication::focusWidget()))
        focused->hideFocusMark();
    m_pressed |= event->button();
    event->accept();
}

void THotZone::mouseReleaseEvent(QMouseEvent *event)
{
    const Qt::MouseButton button = event->button();
    event->accept();
    if (!(m_pressed & button))
        return;
    m_pressed &= ~button;
    emit mouseUp(button);
}

void THotZone::keyPressEvent(QKeyEvent *event)
{
    if (!isPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // As a button held down: the zone acts once, when the key comes up.
    if (!event->isAutoRepeat())
        m_keyDown = event->key();
    event->accept();
}

void THotZone::keyReleaseEvent(QKeyEvent *event)
{
    if (!isPressKey(event)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || m_keyDown != event->key())
        return;
    m_keyDown = 0;
    emit mouseUp(Qt::LeftButton);
}

void THotZone::focusInEvent(QFocusEvent *event)
{
    if (event->reason() != Qt::ActiveWindowFocusReason)
        m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    // Art laid over the zone (the lit area's) would hide the mark: the zone, clear but for
    // the mark, comes above it.
    if (m_keyboardFocus)
        raise();
    update();
    QWidget::focusInEvent(event);
}

void THotZone::focusOutEvent(QFocusEvent *event)
{
    m_keyDown = 0; // a key let go elsewhere is no click here
    // Back in the window after another, the keyboard is where it was and so is the mark.
    if (event->reason() != Qt::ActiveWindowFocusReason)
        m_keyboardFocus = false;
    update();
    QWidget::focusOutEvent(event);
}

void THotZone::enterEvent(QEnterEvent *)
{
    emit mouseEnter();
}

void THotZone::leaveEvent(QEvent *)
{
    emit mouseLeave();
}

THotZoneGroup::THotZoneGroup(QList<THotZone *> zones, QObject *parent)
    : QObject(parent)
    , m_zones(std::move(zones))
    , m_current(m_zones.value(0))
{
    for (THotZone *zone : std::as_const(m_zones))
        zone->installEventFilter(this);
    apply();
}

void THotZoneGroup::setCurrent(THotZone *zone)
{
    if (!m_zones.contains(zone))
        return;
    m_current = zone;
    apply();
}

void THotZoneGroup::setReachable(bool reachable)
{
    m_reachable = reachable;
    apply();
}

void THotZoneGroup::apply()
{
    // Only the current zone is in Tab's chain; the others are reached by the arrows.
    if (!m_reachable)
        return;
    for (THotZone *zone : std::as_const(m_zones))
        zone->setFocusPolicy(zone == m_current ? Qt::TabFocus : Qt::NoFocus);
}

bool THotZoneGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    int step = 0;
    if (!(key->modifiers() & ~Qt::KeypadModifier)) {
        if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Up)
            step = -1;
        else if (key->key() == Qt::Key_Right || key->key() == Qt::Key_Down)
            step = 1;
    }
    const qsizetype at = m_zones.indexOf(static_cast<THotZone *>(watched));
    if (step == 0 || at < 0)
        return QObject::eventFilter(watched, event);
    const qsizetype count = m_zones.size();
    THotZone *next = m_zones[(at + step + count) % count];
    setCurrent(next);
    // As Tab would: the keyboard moved it, so the focus mark shows.
    next->setFocus(Qt::TabFocusReason);
    return true;
}

#include "hotzone.h"

#include <QMouseEvent>
#include <QPainter>

THotZone::THotZone(const QString &name, const QString &label, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(name);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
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

void THotZone::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return; // the painted button beneath shows through
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), m_picture);
}

void THotZone::mousePressEvent(QMouseEvent *event)
{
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

void THotZone::enterEvent(QEnterEvent *)
{
    emit mouseEnter();
}

void THotZone::leaveEvent(QEvent *)
{
    emit mouseLeave();
}

#include "hotzone.h"

#include <QLinearGradient>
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

void THotZone::setPicture(const QPixmap &picture, int reflection)
{
    m_picture = picture;
    m_reflection = qBound(0, reflection, 255);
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
    const int side = width();
    const QRect iconRect(0, 0, side, side);
    p.drawPixmap(iconRect, m_picture);

    const int reflectionHeight = height() - side;
    if (reflectionHeight <= 0)
        return;
    // The mirror image fades out downwards; its strength follows the reflection setting.
    QImage mirror(QSize(side, reflectionHeight) * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    mirror.setDevicePixelRatio(devicePixelRatioF());
    mirror.fill(Qt::transparent);
    {
        QPainter m(&mirror);
        m.setRenderHint(QPainter::SmoothPixmapTransform);
        m.translate(0, side);
        m.scale(1, -1);
        m.drawPixmap(iconRect, m_picture);
        m.resetTransform();
        m.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        const double strength = (255 - m_reflection) / 255.0 * 0.8 + 0.1;
        QLinearGradient fade(0, 0, 0, reflectionHeight);
        fade.setColorAt(0, QColor(0, 0, 0, static_cast<int>(255 * strength)));
        fade.setColorAt(1, QColor(0, 0, 0, 0));
        m.fillRect(QRect(0, 0, side, reflectionHeight), fade);
    }
    p.drawImage(QPoint(0, side), mirror);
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

/*
 * Draws a picture upside down on a see-through widget and fades it towards the bottom. Each paint
 * builds the mirror in an image of its own, at the screen's pixel ratio, because the fade must act
 * on the picture's alpha alone and not on what lies behind the widget.
 */
#include "ui/iconreflection.h"

#include <QLinearGradient>
#include <QPainter>

TIconReflection::TIconReflection(const QPixmap &picture, int reflection, QWidget *parent)
    : QWidget(parent)
    , m_picture(picture)
    , m_reflection(qBound(0, reflection, 255))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TIconReflection::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull() || height() <= 0)
        return;
    const int side = width();
    // The mirror image fades out downwards; its strength follows the reflection setting.
    QImage mirror(QSize(side, height()) * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    mirror.setDevicePixelRatio(devicePixelRatioF());
    mirror.fill(Qt::transparent);
    {
        QPainter m(&mirror);
        m.setRenderHint(QPainter::SmoothPixmapTransform);
        // Together with the flip this puts picture row y at side - y, so its bottom edge touches
        // the widget's top.
        m.translate(0, side);
        m.scale(1, -1);
        m.drawPixmap(QRect(0, 0, side, side), m_picture);
        m.resetTransform();
        // Keeps the mirror's colours and multiplies its alpha by that of the gradient.
        m.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        // Runs from 0.9 at reflection 0 to 0.1 at 255, a starting alpha of 229 down to 25.
        const double strength = (255 - m_reflection) / 255.0 * 0.8 + 0.1;
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, QColor(0, 0, 0, static_cast<int>(255 * strength)));
        fade.setColorAt(1, QColor(0, 0, 0, 0));
        m.fillRect(QRect(0, 0, side, height()), fade);
    }
    QPainter p(this);
    p.drawImage(QPoint(0, 0), mirror);
}

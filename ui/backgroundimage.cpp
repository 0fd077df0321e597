#include "ui/backgroundimage.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/artcache.h"

TBackgroundImage::TBackgroundImage(const QString &name, const QString &picturePath, QWidget *parent)
    : QWidget(parent)
    , m_picturePath(picturePath)
{
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TBackgroundImage::paintEvent(QPaintEvent *event)
{
    // Loaded for the screen the window is on; again when it moves to one of another ratio.
    const qreal ratio = devicePixelRatioF();
    if (!m_loaded || ratio != m_loadedRatio) {
        m_loaded = true;
        m_loadedRatio = ratio;
        m_picture = artcache::pixmap(m_picturePath, ratio);
    }
    QPainter p(this);
    if (m_picture.isNull()) {
        p.fillRect(rect(), palette().window());
        return;
    }
    const QRect r = event->rect();
    const qreal scale = m_picture.devicePixelRatio(); // the source rectangle is in the picture's pixels
    p.drawPixmap(QRectF(r), m_picture, QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale));
}

void TBackgroundImage::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseDown(event->button());
}

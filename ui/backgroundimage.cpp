#include "backgroundimage.h"

#include <QMouseEvent>
#include <QPainter>

#include "artcache.h"

TBackgroundImage::TBackgroundImage(const QString &name, const QString &picturePath, QWidget *parent)
    : QWidget(parent)
    , m_picturePath(picturePath)
{
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TBackgroundImage::paintEvent(QPaintEvent *event)
{
    if (!m_loaded) {
        m_loaded = true;
        m_picture = artcache::Pixmap(m_picturePath);
    }
    QPainter p(this);
    if (m_picture.isNull()) {
        p.fillRect(rect(), palette().window());
        return;
    }
    const QRect r = event->rect();
    p.drawPixmap(r, m_picture, r);
}

void TBackgroundImage::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseDown(event->button());
}

#include "backgroundimage.h"

#include <QMouseEvent>
#include <QPainter>

TBackgroundImage::TBackgroundImage(const QString &name, const QPixmap &picture, QWidget *parent)
    : QWidget(parent)
    , m_picture(picture)
{
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent, !m_picture.isNull());
}

void TBackgroundImage::paintEvent(QPaintEvent *event)
{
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

#pragma once

#include <QPixmap>
#include <QWidget>

// An invisible click area over painted art (or, with a picture, an icon button). It acts when a mouse button that was pressed on it is released,
// whatever the button and wherever the release happens.
class THotZone : public QWidget
{
    Q_OBJECT
public:
    // `name` becomes the object name; `label` (the painted text) the accessible name.
    THotZone(const QString &name, const QString &label, QWidget *parent);

    // Shows `picture` over the whole zone.
    void setPicture(const QPixmap &picture);

    QSize sizeHint() const override;

signals:
    // A mouse button pressed on the zone was released.
    void mouseUp(Qt::MouseButton button);
    // The mouse pointer entered or left the zone.
    void mouseEnter();
    void mouseLeave();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap m_picture;
    Qt::MouseButtons m_pressed;
};

#pragma once

#include <QPixmap>
#include <QWidget>

// The painted face of a window (imgBackground); a press on it can start a window drag.
class TBackgroundImage : public QWidget
{
    Q_OBJECT
public:
    TBackgroundImage(const QString &name, const QPixmap &picture, QWidget *parent);

signals:
    void mouseDown(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
};

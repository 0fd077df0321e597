#pragma once

#include <QPixmap>
#include <QWidget>

// The painted face of a window (imgBackground); a press on it can start a window drag.
class TBackgroundImage : public QWidget
{
    Q_OBJECT
public:
    // `picturePath` is loaded when the face is first painted: at start the conditions screen
    // covers it, so the first frame does not wait for it.
    TBackgroundImage(const QString &name, const QString &picturePath, QWidget *parent);

signals:
    void mouseDown(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_picturePath;
    QPixmap m_picture;
    bool m_loaded = false;
    qreal m_loadedRatio = 1.0;
};

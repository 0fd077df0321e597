#pragma once

#include <QSlider>

// The main window's flat volume slider: a grey box thumb on a light, framed track over the dark
// strip, painted to the window's look. It reports each position the user moves it to (mouse,
// keys or wheel) before the position is applied; setting the value from code reports nothing.
class TVolumeSlider : public QSlider
{
    Q_OBJECT
public:
    TVolumeSlider(const QString &name, QWidget *parent);

    // A move asked for from outside the slider (a screen reader's): reported as the user's.
    void requestPosition(int position);

signals:
    // The user moved the slider to `position`; value() still holds the previous position.
    void changing(int position);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onActionTriggered(int action);
    int positionAt(int x) const;
    QRect thumbRect(int position) const;

    // Where on the thumb it was grabbed, so that a drag does not make it jump.
    int m_grabOffset = 0;
};

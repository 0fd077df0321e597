#pragma once

#include <QAbstractSlider>

// The thin line in the status strip that shows the place in the lesson, and the loop when one
// is marked. A press on it goes to the place under the pointer, and so does a drag when it is
// let go; while the button is held it reports the time under the pointer. For a screen reader
// it is a slider that tells the place as a time; with the keyboard focus, Left and Right move
// 5 s, Home goes to the start.
class TProgressLine : public QAbstractSlider
{
    Q_OBJECT
public:
    TProgressLine(const QString &name, QWidget *parent);

    static constexpr int kKeyStepMs = 5000;

    // Shows `positionMs` of `lengthMs` (0: nothing to show), and the loop from `loopStartMs` to
    // `loopEndMs` (-1 where not marked). Reports nothing.
    void showProgress(qint64 positionMs, qint64 lengthMs, qint64 loopStartMs, qint64 loopEndMs);

    // What a screen reader says of the line: its name and the place ("Position 1:02 of 3:10"),
    // or its name alone while nothing is loaded.
    QString spokenPlace() const;

    // The time at a point of the line (widget coordinates).
    qint64 timeAt(int x) const;

signals:
    // The student asked to go to `ms`.
    void seekRequested(qint64 ms);
    // The button is held over `ms`; -1 when it is let go.
    void scrubbing(qint64 ms);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Where the time `ms` of the recording lies, in widget coordinates.
    qreal xOf(qint64 ms) const;

    qint64 m_length = 0;
    qreal m_paintedEnd = -1; // where the played part ended when it was last painted
    qint64 m_loopStart = -1;
    qint64 m_loopEnd = -1;
    bool m_dragging = false;
};

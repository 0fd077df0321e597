#pragma once

#include <QPixmap>
#include <QWidget>

// The faint mirror image painted under an icon button. It only paints: mouse presses go through
// it to the window face beneath, as anywhere else on the background.
class TIconReflection : public QWidget
{
    Q_OBJECT
public:
    // `picture` is mirrored and faded by `reflection` on a 0..255 scale (larger is fainter).
    TIconReflection(const QPixmap &picture, int reflection, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    int m_reflection;
};

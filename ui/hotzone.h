#pragma once

#include <QPixmap>
#include <QWidget>

// An invisible click area over painted art (or, with a picture, an icon button). It acts when a mouse button that was pressed on it is released,
// whatever the button and wherever the release happens. The keyboard reaches it by Tab: Space
// or Return pressed and released on it act as a click of the left button, and a focus mark in
// the window's look shows where the keyboard is, only while the keyboard moved the focus there.
// A screen reader sees a push button named with its painted text, with a press action.
class THotZone : public QWidget
{
    Q_OBJECT
public:
    // `name` becomes the object name; `label` (the painted text) the accessible name.
    THotZone(const QString &name, const QString &label, QWidget *parent);

    // Shows `picture` over the whole zone.
    void setPicture(const QPixmap &picture);
    // Whether the focus mark is drawn now.
    bool showsFocusMark() const { return hasFocus() && m_keyboardFocus; }
    // A press and release of the left button, as the mouse makes them (a screen reader's press).
    void click();
    // The mouse is in use again: no mark until the keyboard moves the focus anew.
    void hideFocusMark();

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
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap m_picture;
    Qt::MouseButtons m_pressed;
    // The key (Space or Return) that is down on the zone, or 0.
    int m_keyDown = 0;
    bool m_keyboardFocus = false;
};

// The window's focus mark: a light rounded frame just inside `rect`, drawn on whole device
// pixels so it looks the same at every scale.
void paintFocusMark(QPainter &painter, const QRect &rect);

// Hot zones that Tab reaches as one stop, as the buttons of a toolbar: Tab enters at the
// current one and leaves the group, the arrow keys move the keyboard among them (round).
class THotZoneGroup : public QObject
{
    Q_OBJECT
public:
    THotZoneGroup(QList<THotZone *> zones, QObject *parent);

    // The zone Tab enters the group at.
    void setCurrent(THotZone *zone);
    THotZone *current() const { return m_current; }
    // Whether Tab reaches the group at all (not while the zones are covered).
    void setReachable(bool reachable);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();

    QList<THotZone *> m_zones;
    THotZone *m_current = nullptr;
    bool m_reachable = true;
};

#pragma once

#include <QFrame>
#include <QPixmap>

// The conditions-of-use overlay: covers the main window and draws its backdrop centred on a
// plain dark colour (the colour alone when the backdrop art is missing). A screen reader reads
// it as a dialog with the conditions; reached by Tab, it shows the window's focus mark round
// the whole screen.
class TConditionsPanel : public QFrame
{
    Q_OBJECT
public:
    TConditionsPanel(const QString &name, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_keyboardFocus = false;
    QPixmap m_backdrop;
};

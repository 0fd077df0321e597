#pragma once

#include <QFrame>
#include <QPixmap>

// The conditions-of-use overlay: covers the main window and draws its backdrop centred on a
// plain dark colour (the colour alone when the backdrop art is missing).
class TConditionsPanel : public QFrame
{
    Q_OBJECT
public:
    TConditionsPanel(const QString &name, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_backdrop;
};

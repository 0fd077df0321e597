#pragma once

#include <QAccessibleWidget>

// A widget a screen reader presses: the press action comes first among its actions while the
// widget can be pressed, and runs the widget's own press.
class TPressAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    QStringList actionNames() const override
    {
        if (!canPress())
            return QAccessibleWidget::actionNames();
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action != pressAction())
            QAccessibleWidget::doAction(action);
        else if (canPress())
            press();
    }

protected:
    virtual bool canPress() const { return true; }
    virtual void press() = 0;
};

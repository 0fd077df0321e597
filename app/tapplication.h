#pragma once

#include "online/messagebox.h"

#include <QApplication>

#include <memory>

// The program's application object. An exception that escapes an event handler is the last
// resort's to report: its message goes into a box titled "Sondrel" and the event loop carries
// on, with the program's state as the handler left it.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    // `box` shows the report; without one, an ordinary message box on screen.
    TApplication(int &argc, char **argv, std::shared_ptr<IMessageBox> box = nullptr);

    bool notify(QObject *receiver, QEvent *event) override;

    // Gives every window, those shown already too, the program's icon. At a scale of 2 making
    // it takes some ten milliseconds (a 512-pixel picture converted and handed to the X
    // server), so the program calls it once its first frame is on screen.
    void showProgramIcon();

    // The box for an escaped failure with `message`.
    static TMessageBoxRequest failureBox(const QString &message);

private:
    void report(const QString &message);

    std::shared_ptr<IMessageBox> m_box;
    bool m_reporting = false;
};

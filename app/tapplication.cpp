#include "app/tapplication.h"

#include "core/appstate.h"
#include "ui/artcache.h"
#include "ui/widgetmessagebox.h"

#include <exception>

TApplication::TApplication(int &argc, char **argv, std::shared_ptr<IMessageBox> box)
    : QApplication(argc, argv)
    , m_box(box ? std::move(box) : std::make_shared<TWidgetMessageBox>())
{
}

void TApplication::showProgramIcon()
{
    // Every window of the program, the poster viewer's too, shows the program's icon.
    setWindowIcon(artcache::icon(QStringLiteral(":/art/icon.png")));
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &failure) {
        report(QString::fromLocal8Bit(failure.what()));
    } catch (...) {
        report(QStringLiteral("An unexpected error occurred."));
    }
    return false;
}

TMessageBoxRequest TApplication::failureBox(const QString &message)
{
    TMessageBoxRequest request;
    request.title = QString::fromLatin1(kApplicationTitle);
    request.text = message.isEmpty() ? QStringLiteral("An unexpected error occurred.") : message;
    return request;
}

void TApplication::report(const QString &message)
{
    // The box runs its own event loop: a handler failing again while it is up gets no second
    // box stacked over the first.
    if (m_reporting)
        return;
    m_reporting = true;
    try {
        m_box->show(failureBox(message));
    } catch (...) {
        // Nothing is left to report with; the program carries on.
    }
    m_reporting = false;
}

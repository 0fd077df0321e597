#include "ui/firstframe.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Watches a window for its first exposure; the frame is painted and flushed while that event
// is handled, so the work is queued behind it.
class TFirstFrameHook : public QObject
{
public:
    TFirstFrameHook(QWindow *window, std::function<void()> work)
        : QObject(window)
        , m_window(window)
        , m_work(std::move(work))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed()) {
            m_window->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_work();
                deleteLater();
            });
        }
        return false;
    }

private:
    QWindow *m_window;
    std::function<void()> m_work;
};

} // namespace

void afterFirstFrame(QWidget &window, std::function<void()> work)
{
    if (QWindow *handle = window.windowHandle(); handle && !handle->isExposed())
        new TFirstFrameHook(handle, std::move(work));
    else
        QTimer::singleShot(0, &window, std::move(work));
}

#include "ui/readeraccess.h"

#include "ui/conditionspanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

// The notification widget of a window: a hidden child that takes no input.
class TReaderNotice : public QWidget
{
    Q_OBJECT
public:
    explicit TReaderNotice(QWidget *window)
        : QWidget(window)
    {
        setObjectName(QStringLiteral("readerNotice"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(0, 0);
        hide();
    }
};

namespace {

TConditionsPanel *shownCover(const QWidget *window)
{
    for (auto *panel : window->findChildren<TConditionsPanel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!panel->isHidden())
            return panel;
    }
    return nullptr;
}

// The main window as a reader sees it: a frame (a plain widget would be a filler, which a reader
// neither names nor searches for a status bar); while the conditions screen is up, that screen
// is its only child.
class TMainWindowAccessible : public QAccessibleWidget
{
public:
    explicit TMainWindowAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {
    }
    int childCount() const override { return shownCover(widget()) ? 1 : QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (QWidget *cover = shownCover(widget()))
            return index == 0 ? QAccessible::queryAccessibleInterface(cover) : nullptr;
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (QWidget *cover = shownCover(widget()))
            return child && child->object() == cover ? 0 : -1;
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (QWidget *cover = shownCover(widget()))
            return QAccessible::queryAccessibleInterface(cover);
        return QAccessibleWidget::childAt(x, y);
    }
};

// What a reader says without the focus moving: a notification, never on screen, that "shows"
// each time it has something to say.
class TNoticeAccessible : public QAccessibleWidget
{
public:
    explicit TNoticeAccessible(QWidget *notice)
        : QAccessibleWidget(notice, QAccessible::Notification)
    {
    }
};

QAccessibleInterface *readerAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("TfrmMain"))
        return new TMainWindowAccessible(widget);
    if (className == QLatin1String("TConditionsPanel"))
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    if (className == QLatin1String("TReaderNotice"))
        return new TNoticeAccessible(widget);
    return nullptr;
}

// The main window's interface may be asked for before any of its controls exists (its title is
// set first), so the factory is in place before the program starts.
[[maybe_unused]] const bool kInstalledAtStart = (readeraccess::install(), true);

} // namespace

namespace readeraccess {

void install()
{
    static const bool installed = (QAccessible::installFactory(&readerAccessible), true);
    Q_UNUSED(installed);
}

bool coveredForReader(const QWidget *widget)
{
    if (!widget)
        return false;
    for (const QWidget *up = widget; up; up = up->parentWidget()) {
        if (qobject_cast<const TConditionsPanel *>(up))
            return false;
    }
    return shownCover(widget->window()) != nullptr;
}

void announce(QWidget *near, const QString &text)
{
    if (!near || text.isEmpty() || !QAccessible::isActive())
        return;
    install();
    QWidget *window = near->window();
    auto *notice = window->findChild<TReaderNotice *>(QString(), Qt::FindDirectChildrenOnly);
    if (!notice)
        notice = new TReaderNotice(window);
    notice->setAccessibleName(text);
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace readeraccess

#include "readeraccess.moc"

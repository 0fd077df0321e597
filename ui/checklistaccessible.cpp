#include "ui/checklistaccessible.h"

#include "playback/recordinglist.h"
#include "ui/checklistbox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <map>

namespace {

class TCheckListAccessible;

// One item of the list: a check box.
class TCheckItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TCheckItemAccessible(TCheckListBox *list, int row)
        : m_list(list)
        , m_row(row)
    {
    }

    bool isValid() const override { return m_list && m_row < m_list->recordings()->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::CheckBox; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        return m_list->recordings()->title(m_row);
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect item = m_list->visualRect(m_list->recordings()->index(m_row));
        return QRect(m_list->viewport()->mapToGlobal(item.topLeft()), item.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid())
            return st;
        st.checkable = true;
        st.checked = m_list->recordings()->IsItemChecked(m_row);
        st.focusable = true;
        st.selectable = true;
        st.selected = m_list->recordings()->selectedRow() == m_row;
        st.focused = st.selected && m_list->hasFocus();
        const QRect item = m_list->visualRect(m_list->recordings()->index(m_row));
        st.invisible = !m_list->isVisible();
        st.offscreen = !m_list->viewport()->rect().intersects(item);
        return st;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString &action) override
    {
        if (!isValid() || action != toggleAction())
            return;
        // As a click on the item's box: it is ticked or unticked and becomes the highlighted one.
        TRecordingList *list = m_list->recordings();
        list->selectRow(m_row);
        list->setChecked(m_row, !list->IsItemChecked(m_row));
    }
    QStringList keyBindingsForAction(const QString &) const override { return {QStringLiteral("Space")}; }

private:
    QPointer<TCheckListBox> m_list;
    int m_row;
};

// The list itself, whose children are its items.
class TCheckListAccessible : public QAccessibleWidget
{
public:
    explicit TCheckListAccessible(TCheckListBox *list)
        : QAccessibleWidget(list, QAccessible::List)
    {
    }
    ~TCheckListAccessible() override { forget(); }

    TCheckListBox *list() const { return static_cast<TCheckListBox *>(widget()); }
    int childCount() const override { return list()->recordings()->count(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        auto it = m_items.find(index);
        if (it != m_items.end())
            return QAccessible::accessibleInterface(it->second);
        auto *item = new TCheckItemAccessible(list(), index);
        m_items[index] = QAccessible::registerAccessibleInterface(item);
        return item;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (const auto &[row, id] : m_items)
            if (QAccessible::accessibleInterface(id) == child)
                return row;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = list()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = list()->indexAt(at);
        return index.isValid() ? child(index.row()) : nullptr;
    }
    // The items stand for rows: when the rows change, the old ones go.
    void forget() const
    {
        for (const auto &[row, id] : m_items)
            QAccessible::deleteAccessibleInterface(id);
        m_items.clear();
    }

private:
    mutable std::map<int, QAccessible::Id> m_items;
};

QAccessibleInterface *checkListAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("TCheckListBox") || !object || !object->isWidgetType())
        return nullptr;
    auto *list = static_cast<TCheckListBox *>(object);
    auto *accessible = new TCheckListAccessible(list);
    QObject::connect(list->recordings(), &QAbstractItemModel::modelReset, list, [accessible] {
        accessible->forget();
        QAccessibleEvent changed(accessible, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&changed);
    });
    QObject::connect(list->recordings(), &QAbstractItemModel::dataChanged, list,
                     [accessible](const QModelIndex &from, const QModelIndex &to) {
                         for (int row = from.row(); row <= to.row(); ++row) {
                             QAccessibleInterface *item = accessible->child(row);
                             if (!item)
                                 continue;
                             QAccessible::State changed;
                             changed.checked = true;
                             QAccessibleStateChangeEvent event(item, changed);
                             QAccessible::updateAccessibility(&event);
                         }
                     });
    return accessible;
}

} // namespace

void installCheckListAccessibility()
{
    static const bool installed = (QAccessible::installFactory(&checkListAccessible), true);
    Q_UNUSED(installed);
}

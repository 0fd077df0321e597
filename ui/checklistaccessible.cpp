/*
 * Qt's accessibility layer sees the check list through two kinds of interface: one for the view,
 * made by the factory function, and one for a row, made when the row is first asked for. A row's
 * interface stores the view and a row number and reads title, tick and highlight from the model at
 * the moment of the question, so it needs no updating. The announce functions look up the view's
 * interface and send events through it. As a row number is an item's whole identity, a new listing
 * has to be announced so that the old items are dropped.
 */
#include "ui/checklistaccessible.h"

#include "playback/recordinglist.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QListView>
#include <QPointer>

#include <map>

namespace {

// Null both for a null view and for a view over another kind of model, so callers test one result
// for the two cases.
TRecordingList *recordingsOf(const QListView *list)
{
    return list ? qobject_cast<TRecordingList *>(list->model()) : nullptr;
}

// One item of the list: a check box.
class TCheckItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TCheckItemAccessible(QListView *list, int row)
        : m_list(list)
        , m_row(row)
    {
    }

    // An item can outlast its row: when the listing shrinks from five rows to three, the item for
    // row 4 turns invalid and its text, rectangle and state come back empty.
    bool isValid() const override { return recordings() && m_row < recordings()->count(); }
    // Items have no QObject behind them, which is why the events below are built from the
    // interface itself.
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
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return recordings()->title(m_row);
        if (t == QAccessible::Description)
            return recordings()->index(m_row).data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // The view gives this rectangle in viewport coordinates, so it is mapped to the screen
        // through the viewport, not the list widget.
        const QRect item = m_list->visualRect(recordings()->index(m_row));
        return QRect(m_list->viewport()->mapToGlobal(item.topLeft()), item.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid())
            return st;
        st.checkable = true;
        st.checked = recordings()->IsItemChecked(m_row);
        st.focusable = true;
        st.selectable = true;
        st.selected = recordings()->selectedRow() == m_row;
        // The highlight stays when the keyboard goes elsewhere; the item counts as focused only
        // while the list has both.
        st.focused = st.selected && m_list->hasFocus();
        const QRect item = m_list->visualRect(recordings()->index(m_row));
        st.invisible = !m_list->isVisible();
        st.offscreen = !m_list->viewport()->rect().intersects(item);
        return st;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is the second base class, so its address differs
        // from that of the object, and a bare `this` turned into void * would point at the wrong
        // part.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString &action) override
    {
        if (!isValid() || action != toggleAction())
            return;
        // As a click on the item's box: it is ticked or unticked and becomes the highlighted one.
        TRecordingList *list = recordings();
        list->selectRow(m_row);
        list->setChecked(m_row, !list->IsItemChecked(m_row));
    }
    QStringList keyBindingsForAction(const QString &) const override { return {QStringLiteral("Space")}; }

private:
    TRecordingList *recordings() const { return recordingsOf(m_list.data()); }

    // Becomes null when the view is destroyed, which makes the item invalid instead of leaving it
    // a dangling pointer.
    QPointer<QListView> m_list;
    int m_row;
};

// The list itself, whose children are its items.
class TCheckListAccessible : public QAccessibleWidget
{
public:
    explicit TCheckListAccessible(QListView *list)
        : QAccessibleWidget(list, QAccessible::List)
    {
    }
    // The items are registered with Qt separately, so they would not go away with the list's
    // interface by themselves.
    ~TCheckListAccessible() override { forget(); }

    QListView *list() const { return static_cast<QListView *>(widget()); }
    int childCount() const override
    {
        const TRecordingList *recordings = recordingsOf(list());
        return recordings ? recordings->count() : 0;
    }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        auto it = m_items.find(index);
        if (it != m_items.end())
            return QAccessible::accessibleInterface(it->second);
        auto *item = new TCheckItemAccessible(list(), index);
        // Registering hands the item to Qt's cache, which owns it from then on; the map keeps just
        // the id, and a later request for the same row yields the same item.
        m_items[index] = QAccessible::registerAccessibleInterface(item);
        return item;
    }
    // The item a reader has asked for already, or nullptr: only what it knows can change for it.
    QAccessibleInterface *knownChild(int index) const
    {
        auto it = m_items.find(index);
        return it == m_items.end() ? nullptr : QAccessible::accessibleInterface(it->second);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Searches the items handed out so far; an interface that did not come from this list
        // gives -1.
        for (const auto &[row, id] : m_items)
            if (QAccessible::accessibleInterface(id) == child)
                return row;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = list()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = list()->indexAt(at);
        // A point below the last row has no valid index and so no child.
        return index.isValid() ? child(index.row()) : nullptr;
    }
    // With the keyboard in the list, its focus is on the highlighted item.
    QAccessibleInterface *focusChild() const override
    {
        const TRecordingList *recordings = recordingsOf(list());
        if (!list()->hasFocus() || !recordings || recordings->selectedRow() < 0)
            return nullptr;
        return child(recordings->selectedRow());
    }
    // The items stand for rows: when the rows change, the old ones go.
    void forget() const
    {
        // Deleting through the id frees the item and its entry in Qt's cache together. The map is
        // emptied afterwards, so a second call, such as the destructor's after a new listing,
        // finds nothing left to delete.
        for (const auto &[row, id] : m_items)
            QAccessible::deleteAccessibleInterface(id);
        m_items.clear();
    }

private:
    // Mutable because the const queries fill it on demand.
    mutable std::map<int, QAccessible::Id> m_items;
};

TCheckListAccessible *listAccessible(QListView *list)
{
    // With no assistive technology active this stops here, before the query below would create an
    // interface nobody reads.
    if (!QAccessible::isActive() || !list)
        return nullptr;
    return dynamic_cast<TCheckListAccessible *>(QAccessible::queryAccessibleInterface(list));
}

QAccessibleInterface *checkListAccessible(const QString &className, QObject *object)
{
    auto *list = qobject_cast<QListView *>(object);
    // Qt offers the factory an object's class name and then those of its base classes; null
    // declines, and another factory or Qt's own interface serves the object.
    if (className != QLatin1String("TCheckListBox") || !list)
        return nullptr;
    return new TCheckListAccessible(list);
}

} // namespace

void installCheckListAccessibility()
{
    // A static initialiser runs once, so creating several lists installs the factory a single
    // time. The comma supplies a value, as installFactory returns none.
    static const bool installed = (QAccessible::installFactory(&checkListAccessible), true);
    Q_UNUSED(installed);
}

void announceFocusedItem(QListView *list, int row)
{
    TCheckListAccessible *accessible = listAccessible(list);
    // Uses child(), which creates the item if need be: the focus must be reported even for a row
    // the reader has not asked about. A row of -1 gives null and no event.
    QAccessibleInterface *item = accessible ? accessible->child(row) : nullptr;
    if (!item)
        return;
    QAccessibleEvent event(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void announceSelectedItem(QListView *list, int row)
{
    TCheckListAccessible *accessible = listAccessible(list);
    QAccessibleInterface *item = accessible ? accessible->knownChild(row) : nullptr;
    if (!item)
        return;
    // The same event serves an item gaining the highlight and one losing it; the item's state()
    // tells which.
    QAccessibleEvent event(item, QAccessible::Selection);
    QAccessible::updateAccessibility(&event);
}

void announceChangedItems(QListView *list, const QModelIndex &from, const QModelIndex &to, const QList<int> &roles)
{
    // A tick and a new description reach the reader for the items it knows; an item it has
    // never asked about holds nothing it could have kept.
    TCheckListAccessible *accessible = listAccessible(list);
    if (!accessible)
        return;
    // An empty role list is the model's way of saying that anything may have changed, so both
    // kinds of event go out.
    const bool ticks = roles.isEmpty() || roles.contains(Qt::CheckStateRole);
    const bool descriptions = roles.isEmpty() || roles.contains(Qt::AccessibleDescriptionRole);
    // Both ends are included: from row 2 to row 4 covers three rows.
    for (int row = from.row(); row <= to.row(); ++row) {
        QAccessibleInterface *item = accessible->knownChild(row);
        if (!item)
            continue;
        if (ticks) {
            QAccessible::State changed;
            // Marks which part of the state changed, not its new value, so it is true for an
            // untick as well; the new value is read from state().
            changed.checked = true;
            QAccessibleStateChangeEvent event(item, changed);
            QAccessible::updateAccessibility(&event);
        }
        if (descriptions) {
            QAccessibleEvent event(item, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void announceNewListing(QListView *list)
{
    TCheckListAccessible *accessible = listAccessible(list);
    if (!accessible)
        return;
    // The old items go before the event is sent, so a reader that answers it by asking for
    // children gets fresh ones.
    accessible->forget();
    QAccessibleEvent changed(accessible, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&changed);
}

#pragma once

#include <QListView>
#include <QStyledItemDelegate>

class TRecordingList;

// Paints the recording list's items: a check box, the title drawn as plain text and clipped
// before the row's marks and its length column, and the gradient highlight of the selected
// item. The space bar is left to the window's handler, so one press toggles a check once.
class TCheckListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kItemHeight = 18;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Rectangle of an item's check box inside the item's rectangle.
    static QRect checkBoxRect(const QRect &itemRect);
    // An item's tooltip is its full title, which the list may cut at its edge.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};

// The check list of recordings (clbxSounds): one check box per item, at most one selected item.
class TCheckListBox : public QListView
{
    Q_OBJECT
public:
    TCheckListBox(TRecordingList *list, QWidget *parent);

    TRecordingList *recordings() const { return m_list; }
    // Whether the window's focus mark is drawn round the list now (Tab brought the keyboard).
    bool showsFocusMark() const { return hasFocus() && m_keyboardFocus; }

signals:
    // A key (Qt's key code) went down in the list; the list's own processing of it follows.
    void keyDown(int key);
    void dblClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    // Tells a reader where the keyboard's focus is when it has come to another item.
    void followFocus();

    TRecordingList *m_list;
    bool m_keyboardFocus = false;
    int m_focusRow = -1; // the item a reader was last told has the focus, or -1
};

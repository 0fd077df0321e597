#pragma once

class QListView;

#include <QList>

class QModelIndex;

// Makes a screen reader see the items of the recording list (the list view of class
// TCheckListBox over a TRecordingList) as check boxes, named with their full titles, described
// by their length and marks, checked or not, with a toggle action that ticks them.
void installCheckListAccessibility();

// Tells a screen reader that the keyboard's focus is on the item in `row` of `list`: the list
// has the keyboard and that item has become the highlighted one.
void announceFocusedItem(QListView *list, int row);

// Tells a screen reader that the item in `row` of `list` has been highlighted or no longer is.
void announceSelectedItem(QListView *list, int row);

// Tells a screen reader of the items from `from` to `to` whose `roles` changed (all when
// empty): a tick, a new description. Only the items it knows are news to it.
void announceChangedItems(QListView *list, const QModelIndex &from, const QModelIndex &to, const QList<int> &roles);

// Tells a screen reader that `list` holds another listing: the items it knew are gone.
void announceNewListing(QListView *list);

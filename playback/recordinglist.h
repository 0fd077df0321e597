#pragma once

#include "playback/catalogue.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QSet>

// The recordings of the area on show, each with its check mark, and the one highlighted item.
// The checked items are the queue that the playback controller works through.
class TRecordingList : public QAbstractListModel
{
    Q_OBJECT
public:
    // The file the item was listed from.
    static constexpr int PathRole = Qt::UserRole + 1;
    // How long the recording plays in milliseconds (0 while not known), read from its header.
    static constexpr int LengthRole = Qt::UserRole + 2;
    // True for the item of the recording in the player (playing or paused).
    static constexpr int PlayingRole = Qt::UserRole + 3;
    // True for an item whose recording has been played to its end since the program started.
    static constexpr int HeardRole = Qt::UserRole + 4;

    explicit TRecordingList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Replaces all items in one step; the new items are unchecked and none is selected.
    void setRecordings(const QList<TRecording> &recordings);
    // Removes all items.
    void clear();

    int count() const { return static_cast<int>(m_items.size()); }
    QString title(int row) const;
    QString path(int row) const;
    // The file the item was listed from, in the file system's bytes (see TRecording).
    QByteArray file(int row) const;

    // True exactly when the item's state is "checked".
    bool IsItemChecked(int row) const;
    // True when at least one item is checked: the queue is not empty.
    bool hasChecked() const;
    Qt::CheckState checkState(int row) const;
    void setChecked(int row, bool checked);
    // Sets every item at once, with a single change notice (one repaint).
    void setAllChecked(bool checked);
    // Inverts the selected item's check: checked unless it is checked now. No selection: nothing.
    void toggleSelected();

    // The selection shared with the list view; at most one item is selected.
    QItemSelectionModel *selectionModel() { return &m_selection; }
    // Row of the selected item, or -1.
    int selectedRow() const;
    // Highlights one row (or none for -1) and makes it current.
    void selectRow(int row);

    // Counts the listings: it changes whenever setRecordings replaces the items.
    quint64 listing() const { return m_listing; }
    // The recording's length in milliseconds, 0 while it is not known.
    qint64 length(int row) const;
    // The lengths of every item of `listing`, in row order; those of an older listing are
    // dropped. One change notice for the lot, none when nothing changed.
    void setLengths(quint64 listing, const QList<qint64> &lengths);
    // The longest length of the listing, 0 while none is known: the list's length column is as
    // wide as its text.
    qint64 longestLength() const { return m_longest; }

    // The item whose recording is in the player, or -1; it keeps that mark whatever is selected.
    int playingRow() const { return m_playingRow; }
    void setPlayingRow(int row);

    // The recording in `nativePath` (file-system bytes, as file() gives them) has been played
    // to its end. The mark lasts until the program ends, in every listing that holds the file.
    void markHeard(const QByteArray &nativePath);
    bool isHeard(int row) const;

private:
    struct Item
    {
        TRecording recording;
        Qt::CheckState state = Qt::Unchecked;
        qint64 length = 0;
    };
    QList<Item> m_items;
    QItemSelectionModel m_selection;
    quint64 m_listing = 0;
    qint64 m_longest = 0;
    int m_playingRow = -1;
    // Kept in memory only, across listings: nothing of it is written anywhere.
    QSet<QByteArray> m_heard;
};

// A length as a screen reader says it: "1 minute 3 seconds", "45 seconds", "1 hour 2 minutes";
// whole seconds, as the list shows it.
QString spokenLength(qint64 ms);

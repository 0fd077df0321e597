/*
 * Holds the rows of one listing and answers views and row-based callers from the same items. Check
 * marks set row by row go through setData, while lengths, the playing row and heard files are
 * pushed in by their own setters. Those setters announce just the roles they affect, including the
 * accessible description that is built from them. Replacing the rows raises the listing number,
 * which lets late lengths be told from current ones.
 */
#include "playback/recordinglist.h"

#include <QStringList>

#include <algorithm>

namespace {

// "1 minute", "2 minutes".
QString counted(qint64 count, const char *unit)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(unit)).arg(count == 1 ? "" : "s");
}

} // namespace

QString spokenLength(qint64 ms)
{
    // A negative length counts as 0 and part seconds are dropped: 3723999 ms gives 3723 s, spoken
    // as "1 hour 2 minutes 3 seconds".
    const qint64 seconds = qMax<qint64>(0, ms) / 1000;
    QStringList parts;
    if (seconds >= 3600)
        parts << counted(seconds / 3600, "hour");
    if (seconds / 60 % 60 > 0)
        parts << counted(seconds / 60 % 60, "minute");
    // Zero parts are left out, so 3600 s is just "1 hour"; with no part at all, "0 seconds" keeps
    // the text from being empty.
    if (seconds % 60 > 0 || parts.isEmpty())
        parts << counted(seconds % 60, "second");
    return parts.join(QLatin1Char(' '));
}

TRecordingList::TRecordingList(QObject *parent)
    : QAbstractListModel(parent)
    , m_selection(this)
{
}

int TRecordingList::rowCount(const QModelIndex &parent) const
{
    // A flat list: an item has no rows below it.
    return parent.isValid() ? 0 : count();
}

QVariant TRecordingList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Item &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.recording.title;
    case Qt::CheckStateRole:
        return static_cast<int>(item.state);
    case PathRole:
        return item.recording.path;
    case LengthRole:
        return item.length;
    case PlayingRole:
        return index.row() == m_playingRow;
    case HeardRole:
        return m_heard.contains(item.recording.nativePath());
    case Qt::AccessibleDescriptionRole: {
        // What a reader says after the title: its length, whether it plays, whether it was heard.
        QStringList parts;
        if (item.length > 0)
            parts << spokenLength(item.length);
        if (index.row() == m_playingRow)
            parts << QStringLiteral("playing");
        if (m_heard.contains(item.recording.nativePath()))
            parts << QStringLiteral("heard this session");
        QString text = parts.join(QStringLiteral(", "));
        // The first part may be a word, as in "Playing, heard this session" while the length is
        // unknown. An empty text has no first character to change.
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        return text;
    }
    default:
        return {};
    }
}

bool TRecordingList::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= count() || role != Qt::CheckStateRole)
        return false;
    const auto state = static_cast<Qt::CheckState>(value.toInt());
    Item &item = m_items[index.row()];
    // Setting the same state again succeeds but sends no notice.
    if (item.state != state) {
        item.state = state;
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
    return true;
}

Qt::ItemFlags TRecordingList::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

void TRecordingList::setRecordings(const QList<TRecording> &recordings)
{
    beginResetModel();
    // Raised before endResetModel, because the listeners to modelReset read the new number and the
    // new rows at once.
    ++m_listing;
    m_longest = 0;
    m_playingRow = -1;
    m_items.clear();
    m_items.reserve(recordings.size());
    for (const TRecording &r : recordings)
        m_items.append({r, Qt::Unchecked});
    endResetModel();
    m_selection.clear();
}

void TRecordingList::clear()
{
    // Clearing counts as a new listing too, so lengths still being read for the old one no longer
    // match.
    setRecordings({});
}

QString TRecordingList::title(int row) const
{
    return row >= 0 && row < count() ? m_items.at(row).recording.title : QString();
}

QString TRecordingList::path(int row) const
{
    return row >= 0 && row < count() ? m_items.at(row).recording.path : QString();
}

QByteArray TRecordingList::file(int row) const
{
    return row >= 0 && row < count() ? m_items.at(row).recording.nativePath() : QByteArray();
}

bool TRecordingList::IsItemChecked(int row) const
{
    return checkState(row) == Qt::Checked;
}

bool TRecordingList::hasChecked() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [](const Item &item) { return item.state == Qt::Checked; });
}

Qt::CheckState TRecordingList::checkState(int row) const
{
    return row >= 0 && row < count() ? m_items.at(row).state : Qt::Unchecked;
}

void TRecordingList::setChecked(int row, bool checked)
{
    // A row out of range gives an invalid index, which setData turns down.
    setData(index(row), static_cast<int>(checked ? Qt::Checked : Qt::Unchecked), Qt::CheckStateRole);
}

void TRecordingList::setAllChecked(bool checked)
{
    // Without items there is no first and last index for the notice below.
    if (m_items.isEmpty())
        return;
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    for (Item &item : m_items)
        item.state = state;
    emit dataChanged(index(0), index(count() - 1), {Qt::CheckStateRole});
}

void TRecordingList::toggleSelected()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // A partially checked item is not "checked", so it becomes checked here.
    setChecked(row, !IsItemChecked(row));
}

int TRecordingList::selectedRow() const
{
    const QModelIndexList rows = m_selection.selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TRecordingList::selectRow(int row)
{
    if (row < 0 || row >= count()) {
        m_selection.clear();
        return;
    }
    m_selection.setCurrentIndex(index(row), QItemSelectionModel::ClearAndSelect);
}

qint64 TRecordingList::length(int row) const
{
    return row >= 0 && row < count() ? m_items.at(row).length : 0;
}

void TRecordingList::setLengths(quint64 listing, const QList<qint64> &lengths)
{
    // Lengths are matched to items by row alone, so both the listing number and the count must
    // agree before any is stored.
    if (listing != m_listing || lengths.size() != m_items.size() || m_items.isEmpty())
        return;
    m_longest = 0;
    bool changed = false;
    for (qsizetype row = 0; row < lengths.size(); ++row) {
        // Compared before the next line overwrites the old length.
        changed = changed || m_items.at(row).length != lengths.at(row);
        m_items[row].length = lengths.at(row);
        m_longest = qMax(m_longest, lengths.at(row));
    }
    // Lengths that are what they were are no news (to a screen reader least of all).
    if (changed)
        emit dataChanged(index(0), index(count() - 1), {LengthRole, Qt::AccessibleDescriptionRole});
}

void TRecordingList::setPlayingRow(int row)
{
    // Any row outside the list means that nothing plays.
    if (row < 0 || row >= count())
        row = -1;
    if (row == m_playingRow)
        return;
    const int before = m_playingRow;
    m_playingRow = row;
    // The new row is stored by now, so a view that asks during the notices gets the new answer for
    // both. Going from row 2 to row 5 updates 2 and 5; from -1 to 5, only 5.
    for (int changed : {before, row}) {
        if (changed >= 0)
            emit dataChanged(index(changed), index(changed), {PlayingRole, Qt::AccessibleDescriptionRole});
    }
}

void TRecordingList::markHeard(const QByteArray &nativePath)
{
    if (nativePath.isEmpty() || m_heard.contains(nativePath))
        return;
    m_heard.insert(nativePath);
    // Goes through the whole list, since the same file may stand in more than one row.
    for (int row = 0; row < count(); ++row) {
        if (m_items.at(row).recording.nativePath() == nativePath)
            emit dataChanged(index(row), index(row), {HeardRole, Qt::AccessibleDescriptionRole});
    }
}

bool TRecordingList::isHeard(int row) const
{
    // Looked up by file rather than kept in the item, so the mark survives a new listing.
    return row >= 0 && row < count() && m_heard.contains(m_items.at(row).recording.nativePath());
}

#include "playback/recordinglist.h"

#include <algorithm>

TRecordingList::TRecordingList(QObject *parent)
    : QAbstractListModel(parent)
    , m_selection(this)
{
}

int TRecordingList::rowCount(const QModelIndex &parent) const
{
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
    case Qt::AccessibleDescriptionRole:
        return index.row() == m_playingRow ? QStringLiteral("Playing") : QString();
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
    ++m_listing;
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
    setData(index(row), static_cast<int>(checked ? Qt::Checked : Qt::Unchecked), Qt::CheckStateRole);
}

void TRecordingList::setAllChecked(bool checked)
{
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
    if (listing != m_listing || lengths.size() != m_items.size() || m_items.isEmpty())
        return;
    for (qsizetype row = 0; row < lengths.size(); ++row)
        m_items[row].length = lengths.at(row);
    emit dataChanged(index(0), index(count() - 1), {LengthRole});
}

void TRecordingList::setPlayingRow(int row)
{
    if (row < 0 || row >= count())
        row = -1;
    if (row == m_playingRow)
        return;
    const int before = m_playingRow;
    m_playingRow = row;
    for (int changed : {before, row}) {
        if (changed >= 0)
            emit dataChanged(index(changed), index(changed), {PlayingRole, Qt::AccessibleDescriptionRole});
    }
}

#include "ui/checklistbox.h"

#include "artformat/mainlayout.h"
#include "playback/clocktext.h"
#include "playback/recordinglist.h"
#include "ui/checklistaccessible.h"
#include "ui/hotzone.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QToolTip>

#include <utility>

namespace {
const QColor kBackground = mainlayout::kListColour;
const QColor kText = mainlayout::kListTextColour;
const QColor kSelectionBorder(0x58, 0x58, 0x58);
const QColor kGradientOuter(0xC0, 0xC0, 0xC0);
const QColor kGradientInner(0x6A, 0x6A, 0x6A);
// Under the highlight text on the gradient: a dark rim a pixel wide, so that the light text
// stands out from the gradient's light ends as well as from its dark middle.
const QColor kTextRim(0x26, 0x26, 0x26);
const QColor kPlayMark(0x2a, 0x7d, 0x2e);
const QColor kHeardMark(0x5a, 0x5a, 0x5a);

// Where the parts of a row lie from its right end: the length column (as wide as the longest
// length of the listing), the play mark and the heard mark before it, and the title, clipped
// before whichever of them the row shows (the list elides nothing).
struct TRowLayout
{
    QRectF length; // empty while no length of the listing is known
    QRectF playMark;
    QRectF heardMark;
    qreal titleEnd;
};

TRowLayout rowLayout(const QRect &r, const QFontMetrics &metrics, qint64 longest, bool playing, bool heard)
{
    constexpr qreal kEndMargin = 6, kColumnGap = 8, kMarkGap = 5, kTitleGap = 4;
    constexpr qreal kPlayMarkWidth = 13, kHeardMarkSide = 6;
    TRowLayout layout;
    qreal end = r.left() + r.width();
    qreal marksEnd = end - 8;
    if (longest > 0) {
        // Every digit as wide as a nought: the column holds any length up to the longest.
        QString widest = clockText(longest);
        for (QChar &c : widest)
            c = c.isDigit() ? QLatin1Char('0') : c;
        const qreal width = metrics.horizontalAdvance(widest);
        layout.length = QRectF(end - kEndMargin - width, r.top(), width, r.height());
        marksEnd = layout.length.left() - kColumnGap;
        end = layout.length.left() - kColumnGap + kTitleGap;
    }
    const qreal cy = r.top() + r.height() / 2.0;
    layout.playMark = QRectF(marksEnd - kPlayMarkWidth, cy - 4.5, kPlayMarkWidth, 9);
    layout.heardMark = QRectF(layout.playMark.left() - kMarkGap - kHeardMarkSide, cy - kHeardMarkSide / 2,
                              kHeardMarkSide, kHeardMarkSide);
    if (heard)
        end = layout.heardMark.left();
    else if (playing)
        end = layout.playMark.left();
    layout.titleEnd = end - kTitleGap;
    return layout;
}

// Text in one line, vertically centred; on the highlight with the dark rim under it: the
// text's outline stroked wide enough that a whole pixel of rim lies next to every edge, also
// where an edge falls between two device pixels.
void drawRowText(QPainter *painter, const QRectF &rect, Qt::Alignment alignment, const QString &text,
                 const QColor &colour, bool rimmed)
{
    constexpr qreal kRimWidth = 2.6; // across the outline: 1.3 pixels outside it
    const int flags = int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine;
    if (rimmed) {
        const QFontMetricsF metrics(painter->font());
        const QRectF bounds = painter->boundingRect(rect, flags, text);
        QPainterPath outline;
        outline.addText(QPointF(bounds.left(), bounds.top() + metrics.ascent()), painter->font(), text);
        QPen rim(kTextRim, kRimWidth);
        rim.setJoinStyle(Qt::RoundJoin);
        painter->strokePath(outline, rim);
    }
    painter->setPen(colour);
    painter->drawText(rect, flags, text);
}
} // namespace

QRect TCheckListDelegate::checkBoxRect(const QRect &itemRect)
{
    const int side = 13;
    return QRect(itemRect.left() + 3, itemRect.top() + (itemRect.height() - side) / 2, side, side);
}

QSize TCheckListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width() > 0 ? option.rect.width() : 100, kItemHeight);
}

void TCheckListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    QColor textColor = kText;
    if (selected) {
        // Two-part gradient: light to dark in the upper half, dark back to light in the lower.
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0.0, kGradientOuter);
        g.setColorAt(0.5, kGradientInner);
        g.setColorAt(1.0, kGradientOuter);
        painter->fillRect(r, g);
        painter->setPen(kSelectionBorder);
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        textColor = option.palette.color(QPalette::Active, QPalette::HighlightedText);
    }

    // The box is laid on whole device pixels, so that at every scale it is the 1x box enlarged,
    // at the same place beside the title: a logical rectangle would be rounded edge by edge
    // and its frame drawn a device pixel thin.
    const QRect box = checkBoxRect(r);
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const int side = qRound(box.height() * scale);
    const int rowTop = qRound(r.top() * scale);
    const int rowHeight = qRound((r.top() + r.height()) * scale) - rowTop;
    const QRect device(qRound(box.left() * scale), rowTop + (rowHeight - side) / 2, side, side);
    const int frame = qMax(1, qRound(scale));
    const auto state = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
    painter->save();
    painter->setWorldTransform(QTransform::fromScale(1.0 / scale, 1.0 / scale) * painter->worldTransform(), false);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(device, QColor(0x58, 0x58, 0x58));
    painter->fillRect(device.adjusted(frame, frame, -frame, -frame), QColor(0xF4, 0xF4, 0xF4));
    if (state != Qt::Unchecked) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        const qreal unit = side / 13.0;
        QPen tick(state == Qt::Checked ? QColor(0x2A, 0x2A, 0x2A) : QColor(0x90, 0x90, 0x90), 2.0 * unit);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        painter->setPen(tick);
        painter->setBrush(Qt::NoBrush);
        const QPointF origin = device.topLeft();
        const QPointF a = origin + QPointF(3, 6.5) * unit, b = origin + QPointF(5.5, 9.5) * unit,
                      c = origin + QPointF(10, 3.5) * unit;
        painter->drawPolyline(QList<QPointF>{a, b, c});
    }
    painter->restore();

    // The title is drawn as plain text: no eliding, and mark-up characters stay characters.
    const auto *recordings = qobject_cast<const TRecordingList *>(index.model());
    const bool playing = index.data(TRecordingList::PlayingRole).toBool();
    const bool heard = index.data(TRecordingList::HeardRole).toBool();
    const TRowLayout layout =
        rowLayout(r, QFontMetrics(option.font), recordings ? recordings->longestLength() : 0, playing, heard);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setFont(option.font);
    const QRectF title(box.right() + 6, r.top(), layout.titleEnd - box.right() - 6, r.height());
    painter->save();
    painter->setClipRect(title.adjusted(-1, 0, 0, 0), Qt::IntersectClip);
    drawRowText(painter, title, Qt::AlignLeft, index.data(Qt::DisplayRole).toString(), textColor, selected);
    painter->restore();
    const qint64 length = index.data(TRecordingList::LengthRole).toLongLong();
    if (length > 0 && !layout.length.isEmpty())
        drawRowText(painter, layout.length, Qt::AlignRight, clockText(length), textColor,
                    selected);

    // The marks: on the highlight in its text colour, rimmed as its text is.
    if (selected)
        painter->setPen(QPen(kTextRim, 1.0));
    else
        painter->setPen(Qt::NoPen);
    // The recording in the player carries a play mark at the right end of its row.
    if (playing) {
        const QRectF m = layout.playMark;
        const qreal tip = m.right(), back = tip - 9 * 0.85, cy = m.center().y();
        painter->setBrush(selected ? textColor : kPlayMark);
        painter->drawPolygon(QPolygonF({QPointF(back, m.top()), QPointF(tip, cy), QPointF(back, m.bottom())}));
        painter->drawRect(QRectF(m.left(), cy - 1.5, 2.5, 3));
    }
    // A lesson heard to its end this session carries a quiet dot before it.
    if (heard) {
        painter->setBrush(selected ? textColor : kHeardMark);
        painter->drawEllipse(layout.heardMark);
    }
    painter->restore();
}

bool TCheckListDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(), option.rect);
    return true;
}

bool TCheckListDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    // Keys are handled by the window (space toggles the selected item once).
    if (event->type() == QEvent::KeyPress)
        return false;
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick ||
        event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton ||
            !checkBoxRect(option.rect).adjusted(-2, -2, 2, 2).contains(me->position().toPoint()))
            return false;
        if (event->type() != QEvent::MouseButtonRelease)
            return true; // swallow the press on the box so it does not also toggle on double-click
        const auto state = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
        return model->setData(index, static_cast<int>(state == Qt::Checked ? Qt::Unchecked : Qt::Checked),
                              Qt::CheckStateRole);
    }
    return false;
}

TCheckListBox::TCheckListBox(TRecordingList *list, QWidget *parent)
    : QListView(parent)
    , m_list(list)
{
    installCheckListAccessibility();
    setObjectName(QStringLiteral("clbxSounds"));
    setModel(list);
    setSelectionModel(list->selectionModel());
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new TCheckListDelegate(this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAccessibleName(QStringLiteral("Recordings"));
    // A new listing has no highlighted item: whichever comes next is news to the reader.
    connect(list, &QAbstractItemModel::modelReset, this, [this] {
        m_focusRow = -1;
        announceNewListing(this);
    });
    connect(list, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                announceChangedItems(this, from, to, roles);
            });

    setFont(mainlayout::makeFont(mainlayout::kListFont));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, kBackground);
    pal.setColor(QPalette::Window, kBackground);
    pal.setColor(QPalette::Text, kText);
    setPalette(pal);
    viewport()->setAutoFillBackground(true);
}

void TCheckListBox::keyPressEvent(QKeyEvent *event)
{
    // With nothing highlighted (at start, after another area is listed) Qt keeps the first row
    // current but unhighlighted, so its own moves would start from there. The keys act as in
    // any list instead: Space does nothing, Down, Up, Home and Page Up go to the first row, End
    // to the last, and Page Down a page on from the top.
    const int key = event->key();
    if (m_list->selectedRow() < 0 && m_list->count() > 0 && event->modifiers() == Qt::NoModifier) {
        int row = -1;
        if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Home || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown)
            row = 0;
        else if (key == Qt::Key_End)
            row = m_list->count() - 1;
        if (row >= 0 || key == Qt::Key_Space) {
            emit keyDown(key);
            if (row >= 0) {
                m_list->selectRow(row);
                scrollTo(m_list->index(row));
            }
            if (key == Qt::Key_PageDown)
                QListView::keyPressEvent(event); // the page on from the first row
            else
                event->accept();
            return;
        }
    }
    emit keyDown(key);
    // The list's own handling follows; the delegate ignores keys, so space toggles only once.
    QListView::keyPressEvent(event);
}

void TCheckListBox::mousePressEvent(QMouseEvent *event)
{
    // A press on an item's check box toggles it in the delegate, which keeps the press from
    // the view; the item becomes the highlighted one all the same, so Space and Return then
    // act on it.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton)
        m_list->selectRow(index.row());
    if (std::exchange(m_keyboardFocus, false))
        viewport()->update();
    QListView::mousePressEvent(event);
}

void TCheckListBox::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    // The list draws no focus rectangle of its own; the keyboard's arrival gets the window's mark.
    if (showsFocusMark()) {
        QPainter painter(viewport());
        paintFocusMark(painter, viewport()->rect());
    }
}

void TCheckListBox::focusInEvent(QFocusEvent *event)
{
    if (event->reason() != Qt::ActiveWindowFocusReason)
        m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    viewport()->update();
    QListView::focusInEvent(event);
    followFocus();
}

void TCheckListBox::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The list view's own version tells a reader that the focus went to the new current item
    // even while the keyboard is elsewhere (Play starting a run highlights the lesson it plays):
    // here the reader follows the keyboard only.
    QAbstractItemView::currentChanged(current, previous);
    followFocus();
}

void TCheckListBox::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    for (const QModelIndex &index : deselected.indexes())
        announceSelectedItem(this, index.row());
    // The first highlight in a fresh list lands on the row that was current all along: no
    // change of the current item follows, so the highlight itself takes the reader there.
    followFocus();
    for (const QModelIndex &index : selected.indexes())
        announceSelectedItem(this, index.row());
}

void TCheckListBox::followFocus()
{
    const int row = hasFocus() ? m_list->selectedRow() : -1;
    if (row == m_focusRow)
        return;
    m_focusRow = row;
    if (row >= 0)
        announceFocusedItem(this, row);
}

void TCheckListBox::focusOutEvent(QFocusEvent *event)
{
    if (event->reason() != Qt::ActiveWindowFocusReason)
        m_keyboardFocus = false;
    viewport()->update();
    QListView::focusOutEvent(event);
    followFocus();
}

void TCheckListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListView::mouseDoubleClickEvent(event);
    emit dblClick();
}

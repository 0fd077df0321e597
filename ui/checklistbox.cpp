#include "checklistbox.h"

#include "mainlayout.h"
#include "recordinglist.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

namespace {
const QColor kBackground = mainlayout::kListColour;
const QColor kText = mainlayout::kListTextColour;
const QColor kSelectionBorder(0x58, 0x58, 0x58);
const QColor kGradientOuter(0xC0, 0xC0, 0xC0);
const QColor kGradientInner(0x6A, 0x6A, 0x6A);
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

    const QRect box = checkBoxRect(r);
    const auto state = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QColor(0x58, 0x58, 0x58));
    painter->setBrush(QColor(0xF4, 0xF4, 0xF4));
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    if (state != Qt::Unchecked) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        QPen tick(state == Qt::Checked ? QColor(0x2A, 0x2A, 0x2A) : QColor(0x90, 0x90, 0x90), 2.0);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        painter->setPen(tick);
        painter->setBrush(Qt::NoBrush);
        const QPointF a(box.left() + 3, box.top() + 6.5), b(box.left() + 5.5, box.top() + 9.5),
            c(box.left() + 10, box.top() + 3.5);
        painter->drawPolyline(QList<QPointF>{a, b, c});
    }

    // The title is drawn as plain text: no eliding, and mark-up characters stay characters.
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(textColor);
    painter->setFont(option.font);
    const QRect textRect(box.right() + 6, r.top(), r.right() - box.right() - 6, r.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    // The recording in the player carries a play mark at the right end of its row.
    if (index.data(TRecordingList::PlayingRole).toBool()) {
        const qreal h = 9, cy = r.top() + r.height() / 2.0, right = r.right() - 8;
        painter->setPen(Qt::NoPen);
        painter->setBrush(selected ? textColor : QColor(0x2a7d2e));
        painter->drawPolygon(QPolygonF(
            {QPointF(right - h * 0.85, cy - h / 2), QPointF(right, cy), QPointF(right - h * 0.85, cy + h / 2)}));
        painter->drawRect(QRectF(right - h * 0.85 - 5, cy - 1.5, 2.5, 3));
    }
    painter->restore();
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
    // current but unhighlighted, so the first Down would skip it and Up or Home would do
    // nothing: the first move, or a Space, lands on the first recording instead.
    const int key = event->key();
    const bool firstMove = key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Home || key == Qt::Key_PageDown ||
                           key == Qt::Key_PageUp;
    if (m_list->selectedRow() < 0 && m_list->count() > 0 && event->modifiers() == Qt::NoModifier &&
        (firstMove || key == Qt::Key_Space)) {
        m_list->selectRow(0);
        scrollTo(m_list->index(0));
        if (firstMove) {
            emit keyDown(key);
            event->accept();
            return;
        }
    }
    emit keyDown(key);
    // The list's own handling follows; the delegate ignores keys, so space toggles only once.
    QListView::keyPressEvent(event);
}

void TCheckListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListView::mouseDoubleClickEvent(event);
    emit dblClick();
}

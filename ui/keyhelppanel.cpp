/*
 * Covers its parent with a shade, paints a centred panel of key rows on it, and goes away at the
 * next key or click. open() notes who had the focus before taking it, and close() gives it back.
 * event() handles what must be caught before normal key handling, namely shortcuts, Tab and a loss
 * of focus; the remaining keys reach keyPressEvent. layout() is worked out afresh for both
 * painting and panelRect(), so the two agree at any window size.
 */
#include "ui/keyhelppanel.h"

#include "artformat/mainlayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr int kPadding = 18;
constexpr int kRowHeight = 18;
constexpr int kColumnGap = 16;
constexpr int kTitleHeight = 26;
constexpr int kMaxTextWidth = 340;
// Opaque: nothing of the window shows through the keys.
const QColor kPanel(0x1c, 0x1d, 0x20);
const QColor kRim(0xff, 0xb4, 0x4a);
const QColor kKeysColour(0xff, 0xd0, 0x8a);
const QColor kText(0xe6, 0xe6, 0xe6);
const QColor kShade(0, 0, 0, 110);
const QString kTitle = QStringLiteral("Keys  ·  any key, Tab or a click closes this");

QFont keyFont()
{
    QFont f = mainlayout::makeFont(mainlayout::kListFont);
    return f;
}
QFont textFont()
{
    return mainlayout::makeFont(mainlayout::kStatusFont);
}
} // namespace

TKeyHelpPanel::TKeyHelpPanel(const TKeys &keys, QWidget *parent)
    : QWidget(parent)
    , m_keys(keys)
{
    setObjectName(QStringLiteral("pnlKeyHelp"));
    setAccessibleName(QStringLiteral("Keys"));
    // The rows are painted and not child widgets, so a screen reader gets them from this
    // description.
    QStringList lines;
    for (const auto &[k, what] : m_keys)
        lines << k + QStringLiteral(": ") + what;
    setAccessibleDescription(lines.join(QStringLiteral("\n")));
    setFocusPolicy(Qt::StrongFocus);
    // An explicit hide keeps the panel down when its parent is shown; open() brings it up.
    hide();
}

// Hides QWidget::layout(), so inside this class the name gives the measured geometry and not a
// layout manager.
TKeyHelpPanel::TLayout TKeyHelpPanel::layout() const
{
    // The texts wrap in a column narrow enough for the poster viewer's smallest window.
    const QFontMetrics keys(keyFont()), text(textFont());
    TLayout l;
    int widest = 0;
    for (const auto &[k, what] : m_keys) {
        l.keyWidth = std::max(l.keyWidth, keys.horizontalAdvance(k));
        widest = std::max(widest, text.horizontalAdvance(what));
    }
    l.textWidth = std::min(widest, kMaxTextWidth);
    int height = 2 * kPadding + kTitleHeight;
    for (const auto &[k, what] : m_keys) {
        // The height of 10000 is only ample room, so that the wrapping is bounded by the width
        // alone.
        const int wrapped = text.boundingRect(QRect(0, 0, l.textWidth, 10000), Qt::TextWordWrap, what).height();
        l.rowHeights.append(std::max(kRowHeight, wrapped + kRowHeight - text.height()));
        height += l.rowHeights.last();
    }
    const int titleWidth = keys.horizontalAdvance(kTitle);
    // The title can be wider than both columns together; the panel then takes the title's width.
    l.panel =
        QRect(QPoint(0, 0), QSize(2 * kPadding + std::max(l.keyWidth + kColumnGap + l.textWidth, titleWidth), height));
    l.panel.moveCenter(rect().center());
    return l;
}

QRect TKeyHelpPanel::panelRect() const
{
    return layout().panel;
}

void TKeyHelpPanel::open()
{
    if (QWidget *window = parentWidget())
        setGeometry(window->rect());
    // Must be read before setFocus below, which makes the panel itself the focus widget.
    m_focusBefore = QApplication::focusWidget();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void TKeyHelpPanel::close()
{
    if (isHidden())
        return;
    // Hidden before the keyboard is handed back, so a focus loss caused by that finds the panel no
    // longer visible in event().
    hide();
    // Null when nothing had the focus at opening or that widget has since been destroyed; the
    // focus then stays where hiding left it.
    if (m_focusBefore)
        m_focusBefore->setFocus(Qt::OtherFocusReason);
}

bool TKeyHelpPanel::event(QEvent *event)
{
    // Every key comes here as a key press while the panel is up, shortcuts included.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // Tab and Shift+Tab close it too, instead of moving the focus on behind it.
    if (event->type() == QEvent::KeyPress) {
        // QWidget::event uses Tab to move the focus before keyPressEvent would see it, so it has
        // to be caught here.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            event->accept();
            close();
            return true;
        }
    }
    // The focus never stays behind it: wherever it went, the panel goes.
    if (event->type() == QEvent::FocusOut && isVisible() &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason) {
        // Plain hide and not close(): the focus has already gone to another widget, and close()
        // would pull it back to the earlier one. Switching to another window is let through above,
        // so the panel is still up on return.
        hide();
        return QWidget::event(event);
    }
    return QWidget::event(event);
}

void TKeyHelpPanel::keyPressEvent(QKeyEvent *event)
{
    // An ignored key would travel on to the parent widget and could act there. This holds for lone
    // modifiers too, which leave the panel open.
    event->accept();
    // A modifier alone is half of a key, not a key.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        return;
    default:
        close();
    }
}

void TKeyHelpPanel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    close();
}

void TKeyHelpPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kShade);
    const TLayout l = layout();
    const QRectF panel = QRectF(l.panel);
    p.setPen(QPen(kRim, 1.2));
    p.setBrush(kPanel);
    p.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);

    // These must be the fonts layout() measured with, or the texts would wrap differently from the
    // row heights.
    const QFont keys = keyFont(), text = textFont();
    const qreal left = panel.left() + kPadding;
    qreal top = panel.top() + kPadding;
    p.setFont(keys);
    p.setPen(kRim);
    p.drawText(QRectF(left, top, panel.width() - 2 * kPadding, kTitleHeight), Qt::AlignLeft | Qt::AlignTop, kTitle);
    top += kTitleHeight;
    // Each row's first line: the keys beside it, both centred on a row of the usual height.
    const qreal lineTop = (kRowHeight - QFontMetrics(text).height()) / 2.0;
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        const auto &[k, what] = m_keys[i];
        p.setFont(keys);
        p.setPen(kKeysColour);
        // Right-aligned, so keys of different lengths all end at the gap before their text.
        p.drawText(QRectF(left, top, l.keyWidth, kRowHeight), Qt::AlignRight | Qt::AlignVCenter, k);
        p.setFont(text);
        p.setPen(kText);
        p.drawText(QRectF(left + l.keyWidth + kColumnGap, top + lineTop, l.textWidth, l.rowHeights[i]),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, what);
        top += l.rowHeights[i];
    }
}

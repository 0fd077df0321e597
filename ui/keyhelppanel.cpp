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
const QColor kPanel(0x1c, 0x1d, 0x20, 242);
const QColor kRim(0xff, 0xb4, 0x4a);
const QColor kKeysColour(0xff, 0xd0, 0x8a);
const QColor kText(0xe6, 0xe6, 0xe6);
const QColor kShade(0, 0, 0, 110);
const QString kTitle = QStringLiteral("Keys  ·  any key or click closes this");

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
    QStringList lines;
    for (const auto &[k, what] : m_keys)
        lines << k + QStringLiteral(": ") + what;
    setAccessibleDescription(lines.join(QStringLiteral("\n")));
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

QRect TKeyHelpPanel::panelRect() const
{
    const QFontMetrics keys(keyFont()), text(textFont());
    int keyWidth = 0, textWidth = 0;
    for (const auto &[k, what] : m_keys) {
        keyWidth = std::max(keyWidth, keys.horizontalAdvance(k));
        textWidth = std::max(textWidth, text.horizontalAdvance(what));
    }
    const int titleWidth = keys.horizontalAdvance(kTitle);
    const QSize size(2 * kPadding + std::max(keyWidth + kColumnGap + textWidth, titleWidth),
                     2 * kPadding + kTitleHeight + int(m_keys.size()) * kRowHeight);
    QRect r(QPoint(0, 0), size);
    r.moveCenter(rect().center());
    return r;
}

void TKeyHelpPanel::open()
{
    if (QWidget *window = parentWidget())
        setGeometry(window->rect());
    m_focusBefore = QApplication::focusWidget();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void TKeyHelpPanel::close()
{
    hide();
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
    return QWidget::event(event);
}

void TKeyHelpPanel::keyPressEvent(QKeyEvent *event)
{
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
    const QRectF panel = QRectF(panelRect());
    p.setPen(QPen(kRim, 1.2));
    p.setBrush(kPanel);
    p.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);

    const QFont keys = keyFont(), text = textFont();
    const QFontMetrics keyMetrics(keys);
    int keyWidth = 0;
    for (const auto &[k, what] : m_keys)
        keyWidth = std::max(keyWidth, keyMetrics.horizontalAdvance(k));
    const qreal left = panel.left() + kPadding;
    qreal top = panel.top() + kPadding;
    p.setFont(keys);
    p.setPen(kRim);
    p.drawText(QRectF(left, top, panel.width() - 2 * kPadding, kTitleHeight), Qt::AlignLeft | Qt::AlignTop, kTitle);
    top += kTitleHeight;
    for (const auto &[k, what] : m_keys) {
        p.setFont(keys);
        p.setPen(kKeysColour);
        p.drawText(QRectF(left, top, keyWidth, kRowHeight), Qt::AlignRight | Qt::AlignVCenter, k);
        p.setFont(text);
        p.setPen(kText);
        p.drawText(QRectF(left + keyWidth + kColumnGap, top, panel.right() - left - keyWidth - kColumnGap, kRowHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, what);
        top += kRowHeight;
    }
}

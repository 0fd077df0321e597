/*
 * Draws the conditions art centred on a filled background; the focus handlers record in
 * m_keyboardFocus whether Tab brought the focus and request a repaint, from which paintEvent adds
 * or drops the mark.
 */
#include "ui/conditionspanel.h"

#include "artformat/mainlayout.h"
#include "ui/artcache.h"
#include "ui/hotzone.h"
#include "ui/readeraccess.h"

#include <QFocusEvent>
#include <QPainter>

TConditionsPanel::TConditionsPanel(const QString &name, QWidget *parent)
    : QFrame(parent)
    , m_backdrop(artcache::pixmap(QStringLiteral(":/art/conditions.png"), parent ? parent->devicePixelRatioF() : 1.0))
{
    // Before the accessible name, whose change would make the default interface.
    readeraccess::install();
    setObjectName(name);
    setAccessibleName(QStringLiteral("Conditions of use"));
    setFrameShape(QFrame::NoFrame);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, mainlayout::kConditionsColour);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    // Qt fills the panel with the Window colour before paintEvent runs, so that handler needs to
    // draw only the art and the mark.
    setAutoFillBackground(true);
}

void TConditionsPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_backdrop.isNull()) {
        // Size in logical units, as width() is: 1600 pixels at ratio 2 count as 800, so a panel
        // 1000 wide puts the art at x = 100.
        const QSize size = m_backdrop.deviceIndependentSize().toSize();
        p.drawPixmap(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), m_backdrop);
    }
    if (hasFocus() && m_keyboardFocus)
        paintFocusMark(p, rect());
}

void TConditionsPanel::focusInEvent(QFocusEvent *event)
{
    // Any other reason, such as a click or the window becoming active again, leaves the mark off.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
    QFrame::focusInEvent(event);
}

void TConditionsPanel::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    update();
    QFrame::focusOutEvent(event);
}

/*
 * Draws the conditions panel, a coloured frame with a centred backdrop picture, and shows message
 * box requests as modal Qt dialogs; the two share nothing.
 */
#include "onlinewidgets.h"

#include "artcache.h"
#include "mainlayout.h"

#include <QMessageBox>
#include <QPainter>

TConditionsPanel::TConditionsPanel(const QString &name, QWidget *parent)
    : QFrame(parent)
    , m_backdrop(artcache::Pixmap(QStringLiteral(":/art/conditions.png")))
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, mainlayout::kConditionsColour);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    // Qt fills the frame with the palette's Window colour before paintEvent runs, so the backdrop
    // goes on top of it.
    setAutoFillBackground(true);
}

void TConditionsPanel::paintEvent(QPaintEvent *)
{
    if (m_backdrop.isNull())
        return;
    QPainter p(this);
    // The size is in logical pixels, as width() and height() are. A 500-wide picture in a 400-wide
    // panel starts at -50 and loses 50 on each side.
    const QSize size = m_backdrop.deviceIndependentSize().toSize();
    p.drawPixmap(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), m_backdrop);
}

TMessageBoxAnswer TWidgetMessageBox::show(const TMessageBoxRequest &request)
{
    const bool yesNo = request.buttons == TMessageBoxRequest::Buttons::YesNo;
    Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
    if (request.keptOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    // The texts are written with CR LF; a lone CR would show as a stray glyph here.
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(request.icon == TMessageBoxRequest::Icon::Question ? QMessageBox::Question
                                                                       : QMessageBox::Information,
                    request.title, text, yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                    nullptr, flags);
    // Otherwise Qt would guess the format and could take a text for HTML.
    box.setTextFormat(Qt::PlainText);
    const int answer = box.exec();
    if (!yesNo)
        return TMessageBoxAnswer::Ok;
    // Anything but Yes, such as closing the box, counts as No.
    return answer == QMessageBox::Yes ? TMessageBoxAnswer::Yes : TMessageBoxAnswer::No;
}

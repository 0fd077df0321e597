/*
 * Shows a message request as a modal QMessageBox and blocks until it is answered.
 */
#include "ui/widgetmessagebox.h"

#include <QMessageBox>

TMessageBoxAnswer TWidgetMessageBox::show(const TMessageBoxRequest &request)
{
    const bool yesNo = request.buttons == TMessageBoxRequest::Buttons::YesNo;
    // These flags replace QMessageBox's defaults, so both are repeated here.
    Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
    if (request.keptOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    // The texts are written with CR LF; a lone CR would show as a stray glyph here.
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(
        request.icon == TMessageBoxRequest::Icon::Question ? QMessageBox::Question : QMessageBox::Information,
        request.title, text, yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, nullptr, flags);
    // Without this Qt guesses the format, and text resembling HTML would be rendered as markup.
    box.setTextFormat(Qt::PlainText);
    const int answer = box.exec();
    if (!yesNo)
        return TMessageBoxAnswer::Ok;
    // Anything but Yes counts as No, including Escape or closing the box.
    return answer == QMessageBox::Yes ? TMessageBoxAnswer::Yes : TMessageBoxAnswer::No;
}

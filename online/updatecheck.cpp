/*
 * Turns the published version text into a verdict, and a verdict into the message box that reports
 * it. judgeVersionText trims the text, parses it strictly and compares the number with the running
 * version; updateCheckBox looks the verdict up in a constant table. Neither keeps state between
 * calls, so a verdict reached without an answer can go straight to the second step.
 */
#include "online/updatecheck.h"

#include "core/appstate.h"

QString trimControlAndSpace(const QString &text)
{
    // Text made up only of such characters leaves begin equal to end, so the result is empty and
    // parseVersionNumber then refuses it.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

std::optional<double> parseVersionNumber(const QString &text, const QLocale &locale)
{
    const QString own = locale.decimalPoint();
    QString plain;
    plain.reserve(text.size());
    bool separatorSeen = false;
    bool digitSeen = false;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            plain += c;
            digitSeen = true;
            ++i;
            continue;
        }
        qsizetype separatorLength = 0;
        if (c == QLatin1Char('.'))
            separatorLength = 1;
        else if (!own.isEmpty() && QStringView(text).sliced(i).startsWith(own))
            separatorLength = own.size();
        // A sign, a space or a letter has no separator length, and a second separator is refused
        // too: "1.2.3" stops at its second full stop.
        if (separatorLength == 0 || separatorSeen)
            return std::nullopt;
        separatorSeen = true;
        plain += QLatin1Char('.');
        i += separatorLength;
    }
    // Refuses empty text and a lone separator.
    if (!digitSeen)
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok); // QString::toDouble always reads the C locale
    if (!ok)
        return std::nullopt;
    return value;
}

TUpdateVerdict judgeVersionText(const QString &text, double currentVersion, const QLocale &locale)
{
    const std::optional<double> latest = parseVersionNumber(trimControlAndSpace(text), locale);
    if (!latest)
        return TUpdateVerdict::Failure;
    // Only a strictly greater number is an update: for a program at 1.1, "1.2" is one, while "1.1"
    // and "1.10" both read as 1.1 and are not.
    return *latest > currentVersion ? TUpdateVerdict::UpdateAvailable : TUpdateVerdict::UpToDate;
}

namespace {

// The box for each verdict that has one.
struct TVerdictBox
{
    TUpdateVerdict verdict;
    const char *text;
    TMessageBoxRequest::Icon icon;
    TMessageBoxRequest::Buttons buttons;
    bool keptOnTop;
};

using Icon = TMessageBoxRequest::Icon;
using Buttons = TMessageBoxRequest::Buttons;
// clang-format off
const TVerdictBox kVerdictBoxes[] = {
    {TUpdateVerdict::Failure,
     "Unable to contact the server! Please check your\r\n"
     "firewall is not preventing access to the internet.\r\n"
     "\r\n"
     "(If required please contact Tarnvale for support)",
     Icon::Information, Buttons::Ok, false},
    {TUpdateVerdict::UpdateAvailable,
     "New updates are available for your product!\r\n"
     "\r\n"
     "Would you like to visit the \"Downloads and Updates\" page on the Tarnvale website to download the update?",
     Icon::Question, Buttons::YesNo, true},
    {TUpdateVerdict::UpToDate,
     "Your version is up-to-date!",
     Icon::Information, Buttons::Ok, false},
};
// clang-format on

} // namespace

std::optional<TMessageBoxRequest> updateCheckBox(TUpdateVerdict verdict)
{
    for (const TVerdictBox &row : kVerdictBoxes) {
        if (row.verdict != verdict)
            continue;
        TMessageBoxRequest box;
        box.title = QString::fromLatin1(kApplicationTitle);
        // Read as Latin-1, so the texts in the table must stay within that character set.
        box.text = QString::fromLatin1(row.text);
        box.icon = row.icon;
        box.buttons = row.buttons;
        box.keptOnTop = row.keptOnTop;
        return box;
    }
    return std::nullopt;
}

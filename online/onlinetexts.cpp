#include "online/onlinetexts.h"

const char *const kConditionsText =
    "<b>CONDITIONS OF USE</b><br><br>Sondrel is licensed to the person who bought it, for that person's own "
    "study. You may not copy, share, resell or publish the program, its recordings or its posters, in whole "
    "or in part.<br><br>The lessons and posters are a study aid. They explain the cockpit systems in general "
    "terms and do not replace the approved flight manual, the operator's procedures or the training required "
    "for a type rating. Never use them to operate a real aircraft.<br><br>The program and its content are "
    "provided as they are, without warranty of any kind. Tarnvale is not liable for any loss or damage "
    "arising from their use.<br><br><b>Your IP address:</b> %s<br><br>Press Agree to accept these conditions "
    "and start the program, or Disagree to close it.";

const char *const kVersionTextWithAddress =
    "<b>Sondrel</b> v%0.1f<br>Copyright &copy; %s <a href=\"HOME\">Tarnvale</a><br>Your IP: %s";

const char *const kVersionTextWithoutAddress =
    "<b>Sondrel</b> v%0.1f<br>Copyright &copy; %s <a href=\"HOME\">Tarnvale</a>";

const char *const kNewsText =
    "<b>TARNVALE NEWS</b><br><br>Want to be kept up-to-date with the latest news, updates and offers from "
    "Tarnvale? Visit our Newsletter Signup page - <a href=\"#\"><b>Click here</b></a>";

namespace {

// The mail subject of the popup's link, as it stands in the link (already encoded, but for
// the space after the program's name).
const char *const kMailSubject = "?subject=Sondrel Piracy%20and%20License%20Abuse%20Report";

// The popup's text is kept in pieces: the mailbox and the mail subject go between the fourth
// and the fifth.
const char *const kPiracyPieces[6] = {
    "This program may not be distributed or shared illegally. Software piracy is a serious crime that "
    "hurts developers and honest customers. ",
    "To combat piracy and license abuse, please note that key files of this product are personalized "
    "during the installation process and are traceable back to you. ",
    "All IPs are logged and offenders will be prosecuted<br><br>",
    "To report piracy or license abuse, please email <a href=\"mailto:",
    "\">Tarnvale Administration</a>.<br><br>",
    "Thank you for your cooperation. Your report will be followed-up immediately by our legal department.",
};

QString yearText(int year)
{
    return QString::number(year).rightJustified(4, QLatin1Char('0'));
}

QString withHome(QString text, const QString &homePageUrl)
{
    // Done after filling, so the marker can only be the one in the pattern (filled values are
    // escaped and cannot hold a quote).
    return text.replace(QStringLiteral("href=\"HOME\""),
                        QStringLiteral("href=\"") + literalText(homePageUrl) + QStringLiteral("\""));
}

} // namespace

QString fillPlaceholders(const QString &pattern, const QStringList &values)
{
    static const QString tokens[] = {QStringLiteral("%0.1f"), QStringLiteral("%s")};
    QString out;
    out.reserve(pattern.size());
    qsizetype next = 0;
    qsizetype i = 0;
    while (i < pattern.size()) {
        bool filled = false;
        if (pattern.at(i) == QLatin1Char('%') && next < values.size()) {
            for (const QString &token : tokens) {
                if (QStringView(pattern).sliced(i).startsWith(token)) {
                    out += values.at(next++);
                    i += token.size();
                    filled = true;
                    break;
                }
            }
        }
        if (!filled)
            out += pattern.at(i++);
    }
    return out;
}

QString literalText(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    // A NUL would end the text for a screen reader (and anything else that takes C strings)
    // while the rest is still painted: it shows as the replacement character instead.
    escaped.replace(QChar(u'\0'), QChar(QChar::ReplacementCharacter));
    return escaped;
}

QString versionNumberText(double version)
{
    return QString::number(version, 'f', 1);
}

QString conditionsText(const QString &address)
{
    return fillPlaceholders(QString::fromUtf8(kConditionsText), {literalText(address)});
}

QString versionTextWithAddress(double version, int year, const QString &homePageUrl, const QString &address)
{
    const QString filled = fillPlaceholders(QString::fromUtf8(kVersionTextWithAddress),
                                            {versionNumberText(version), yearText(year), literalText(address)});
    return withHome(filled, homePageUrl);
}

QString versionTextWithoutAddress(double version, int year, const QString &homePageUrl)
{
    const QString filled =
        fillPlaceholders(QString::fromUtf8(kVersionTextWithoutAddress), {versionNumberText(version), yearText(year)});
    return withHome(filled, homePageUrl);
}

QString piracyReportText(const QString &adminMailbox)
{
    QString text;
    for (int i = 0; i < 6; ++i) {
        text += QString::fromUtf8(kPiracyPieces[i]);
        if (i == 3)
            text += literalText(adminMailbox) + QString::fromUtf8(kMailSubject);
    }
    return text;
}

QString piracyReportMailTarget(const QString &adminMailbox)
{
    return QStringLiteral("mailto:") + adminMailbox + QString::fromUtf8(kMailSubject);
}

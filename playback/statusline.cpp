#include "playback/statusline.h"

#include "playback/mediaplayer.h"

#include <QRegularExpression>

namespace {

const QString kEllipsis = QStringLiteral("…");
const QString kMarkSeparator = QStringLiteral(" · ");

// The longest `make(n)` for n in [low, high] that `fits`, by halving (a longer n never fits
// where a shorter one does not); an empty string when none fits.
QString longestFitting(int low, int high, const std::function<QString(int)> &make,
                       const std::function<bool(const QString &)> &fits)
{
    QString best;
    while (low <= high) {
        const int n = (low + high) / 2;
        const QString candidate = make(n);
        if (fits(candidate)) {
            best = candidate;
            low = n + 1;
        } else {
            high = n - 1;
        }
    }
    return best;
}

// The first `n` characters of `text`, never half a character and without a space before the
// ellipsis that follows them.
QString cutAt(const QString &text, int n)
{
    if (n > 0 && n < text.size() && text.at(n).isLowSurrogate())
        --n;
    return text.left(n).trimmed();
}

} // namespace

TStatusLine TStatusLine::fromStatus(const QString &status)
{
    TStatusLine line;
    static const QRegularExpression timeStart(kStatusTimeStart);
    qsizetype at = -1;
    for (QRegularExpressionMatchIterator it = timeStart.globalMatch(status); it.hasNext();)
        at = it.next().capturedStart();
    if (at < 0) {
        line.head = status;
        return line;
    }
    line.head = status.left(at);
    line.time = status.mid(at);
    const qsizetype note = line.time.indexOf(QStringLiteral(" ("));
    if (note >= 0 && line.time.endsWith(QLatin1Char(')'))) {
        line.note = line.time.mid(note);
        line.time.truncate(note);
    }
    return line;
}

QString TStatusLine::text() const
{
    QString all = head + time + note;
    for (const QString &mark : marks)
        all += kMarkSeparator + mark;
    return all;
}

QString TStatusLine::markup() const
{
    return QStringLiteral("<b>Status:</b> ") + text().toHtmlEscaped();
}

QString TStatusLine::fittedMarkup(const std::function<qreal(const QString &)> &width, qreal room) const
{
    const auto fits = [&](const QString &candidate) { return width(candidate) <= room; };
    if (fits(markup()))
        return markup();
    TStatusLine line = *this;

    // The note shortens, keeping its brackets, down to a word's start; then it goes.
    if (!line.note.isEmpty()) {
        const QString body = line.note.mid(2, line.note.size() - 3);
        const QString shortened = longestFitting(
            1, int(body.size()) - 1,
            [&](int n) {
                TStatusLine c = line;
                c.note = QStringLiteral(" (") + cutAt(body, n) + kEllipsis + QLatin1Char(')');
                return c.markup();
            },
            fits);
        if (!shortened.isEmpty())
            return shortened;
        line.note.clear();
        if (fits(line.markup()))
            return line.markup();
    }

    // The marks go from the last, an ellipsis standing for those gone; then the ellipsis too.
    for (qsizetype kept = line.marks.size() - 1; kept >= 0; --kept) {
        TStatusLine c = line;
        c.marks = line.marks.mid(0, kept) << kEllipsis;
        if (fits(c.markup()))
            return c.markup();
    }
    line.marks.clear();
    if (fits(line.markup()))
        return line.markup();

    // The title shortens after its verb ("Playing Fuel Pa…"), which stays.
    const qsizetype verbEnd = line.head.indexOf(QLatin1Char(' '));
    const int keep = verbEnd < 0 ? int(line.head.size()) : int(verbEnd) + 1;
    const QString shortened = longestFitting(
        keep + 1, int(line.head.size()) - 1,
        [&](int n) {
            TStatusLine c = line;
            c.head = cutAt(line.head, n) + kEllipsis;
            return c.markup();
        },
        fits);
    if (!shortened.isEmpty())
        return shortened;
    line.head = cutAt(line.head, keep) + (keep < line.head.size() ? kEllipsis : QString());
    return line.markup();
}

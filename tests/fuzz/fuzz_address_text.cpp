// The site's address answer on its way into the two labels: whatever it holds, the rich text
// built around it carries only the program's own tags and entities.
#include "online/onlinetexts.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The address as shown must hold no mark-up of its own: no tag and no bare ampersand.
void checkLiteral(const QString &shown)
{
    if (shown.contains(QLatin1Char('<')) || shown.contains(QLatin1Char('>')) || shown.contains(QLatin1Char('"')))
        std::abort();
    for (qsizetype i = shown.indexOf(QLatin1Char('&')); i >= 0; i = shown.indexOf(QLatin1Char('&'), i + 1)) {
        const QStringView rest = QStringView(shown).sliced(i);
        if (!rest.startsWith(u"&lt;") && !rest.startsWith(u"&gt;") && !rest.startsWith(u"&amp;") &&
            !rest.startsWith(u"&quot;") && !rest.startsWith(u"&#39;"))
            std::abort();
    }
}

// Tags and entities of a rich text: everything that would not show as plain letters.
qsizetype markupCount(const QString &html)
{
    return html.count(QLatin1Char('<')) + html.count(QLatin1Char('&'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString address = QString::fromLatin1(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString shown = literalText(address);
    checkLiteral(shown);

    const QString home = QStringLiteral("http://tarnvale.example");
    const qsizetype literalMarkup = shown.count(QLatin1Char('&'));
    // Compared with the same texts around an address of plain letters, only the address's
    // own entities may be added: no tag, no link.
    const QString plain = QStringLiteral("x");
    if (markupCount(conditionsText(address)) != markupCount(conditionsText(plain)) + literalMarkup)
        std::abort();
    if (markupCount(versionTextWithAddress(1.0, 2026, home, address)) !=
        markupCount(versionTextWithAddress(1.0, 2026, home, plain)) + literalMarkup)
        std::abort();
    if (conditionsText(address).count(QLatin1String("<a ")) != conditionsText(plain).count(QLatin1String("<a ")))
        std::abort();
    return 0;
}

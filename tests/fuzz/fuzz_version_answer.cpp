// The site's answer to the update check, as 8-bit text: any answer gives one of the three
// verdicts, and a number is only accepted when it is a plain, finite decimal.
#include "online/updatecheck.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString trimmed = trimControlAndSpace(text);
    if (!trimmed.isEmpty() && (trimmed.front().unicode() <= 32 || trimmed.back().unicode() <= 32))
        std::abort();
    for (const QLocale &locale :
         {QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::German, QLocale::Germany)}) {
        const std::optional<double> number = parseVersionNumber(trimmed, locale);
        if (number && (!std::isfinite(*number) || *number < 0))
            std::abort();
        const TUpdateVerdict verdict = judgeVersionText(text, 1.0, locale);
        if ((verdict == TUpdateVerdict::Failure) != !number.has_value())
            std::abort();
        if (number && (verdict == TUpdateVerdict::UpdateAvailable) != (*number > 1.0))
            std::abort();
    }
    return 0;
}

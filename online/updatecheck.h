#pragma once

#include "online/messagebox.h"

#include <QLocale>
#include <QString>

#include <optional>

// What the update check concludes from the published version text.
enum class TUpdateVerdict {
    Failure, // the answer is not a version number
    UpdateAvailable, // a newer version is published
    UpToDate,
    GivenUp, // the program went on without the answer (it is closing): no box
};

// `text` without the characters of code 32 or below at either end.
QString trimControlAndSpace(const QString &text);

// The number in `text` (already trimmed) when it is a plain decimal number: digits with at
// most one decimal separator, which may be the full stop (how the site publishes it) or
// `locale`'s own separator. Signs, exponents, group separators, "nan" and "inf" are refused.
std::optional<double> parseVersionNumber(const QString &text, const QLocale &locale);

// The verdict on the downloaded `text` for a program of version `currentVersion`.
TUpdateVerdict judgeVersionText(const QString &text, double currentVersion, const QLocale &locale);

// The box the update check shows for `verdict`, titled with the program's name; none for
// GivenUp.
std::optional<TMessageBoxRequest> updateCheckBox(TUpdateVerdict verdict);

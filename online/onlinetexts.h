#pragma once

#include <QString>
#include <QStringList>

// The texts of the conditions screen, the version label, the news label and the
// piracy-report popup, and how their placeholders are filled.

inline constexpr const char *kConnectingText = "Connecting...";
inline constexpr const char *kAddressFallback = "127.0.0.1";
inline constexpr const char *kVersionFallback = "1.0";

// "%s" and "%0.1f" are filled in order; "HOME" in a link target is the home page.
extern const char *const kConditionsText;
extern const char *const kVersionTextWithAddress;
extern const char *const kVersionTextWithoutAddress;
extern const char *const kNewsText;

// Replaces each "%s" and "%0.1f" of `pattern`, left to right, with the next of `values`
// (already formatted). Filled-in values are never scanned again, so a value holding "%s"
// stays as it is. Placeholders without a value are left in place.
QString fillPlaceholders(const QString &pattern, const QStringList &values);

// `text` as mark-up that shows it literally: no character of it can form a tag, an entity,
// a link or formatting.
QString literalText(const QString &text);

// The version with exactly one decimal and a full stop ("1.0").
QString versionNumberText(double version);

// The conditions text showing `address` literally.
QString conditionsText(const QString &address);
// The version label with the address line, for the given year (four digits).
QString versionTextWithAddress(double version, int year, const QString &homePageUrl, const QString &address);
// The version label without the address line.
QString versionTextWithoutAddress(double version, int year, const QString &homePageUrl);

// The piracy-report popup's text; its one link mails `adminMailbox`.
QString piracyReportText(const QString &adminMailbox);
// The target of the popup's link.
QString piracyReportMailTarget(const QString &adminMailbox);

// The texts of the conditions screen, version label and popup, and the web address table.
#include "online/onlinetexts.h"
#include "online/webaddresses.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// What a reader sees of some mark-up, and the link targets in it.
struct TRendered
{
    QString plain;
    QStringList links;
};

// Lets QTextDocument parse the mark-up, so entities are decoded, a <br> becomes a newline and tags
// vanish from the plain text. The tests can then compare what is read rather than how it is
// written.
TRendered render(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    TRendered out;
    out.plain = doc.toPlainText();
    // A link is a run of text whose character format is an anchor, so the targets are gathered by
    // walking the fragments of each block.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                out.links << it.fragment().charFormat().anchorHref();
    // One link can be split into several fragments, for instance where its formatting changes, and
    // would be listed once for each. Two separate links with the same target also count as one
    // here.
    out.links.removeDuplicates();
    return out;
}

} // namespace

class TestOnlineTexts : public QObject
{
    Q_OBJECT
private slots:
    void placeholdersAreFilledInOrderOnce_data()
    {
        // clang-format off
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        // Both kinds of placeholder take the next value in turn, as ready-made text: 1.0 goes to
        // %0.1f, 2026 to the first %s and x to the second.
        QTest::newRow("mixed") << "v%0.1f (%s) %s" << QStringList{"1.0", "2026", "x"} << "v1.0 (2026) x";
        // An inserted value is not searched again: the %s that came in as the first value stays,
        // and b goes to the pattern's own second placeholder.
        QTest::newRow("value holding a placeholder") << "%s and %s" << QStringList{"%s", "b"} << "%s and b";
        // With the values used up, a remaining placeholder is left standing rather than blanked.
        QTest::newRow("too few values") << "%s %s" << QStringList{"a"} << "a %s";
        // Neither the bare percent sign nor %d counts as a placeholder, so x is still unused when
        // %s is reached.
        QTest::newRow("other percent signs stay") << "100% %d %s" << QStringList{"x"} << "100% %d x";
        // clang-format on
    }
    void placeholdersAreFilledInOrderOnce()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        QCOMPARE(fillPlaceholders(pattern, values), expected);
    }

    void versionTexts()
    {
        const QString home = QStringLiteral("http://tarnvale.example");
        // Compared as raw mark-up, so a change of tags, entities or spacing in the version text
        // fails here even if it would look the same on screen.
        QCOMPARE(versionTextWithAddress(1.0, 2026, home, QStringLiteral("203.0.113.7")),
                 QStringLiteral("<b>Sondrel</b> v1.0<br>Copyright &copy; 2026 <a href=\"http://tarnvale.example\">"
                                "Tarnvale</a><br>Your IP: 203.0.113.7"));
        QCOMPARE(versionTextWithoutAddress(1.0, 2026, home),
                 QStringLiteral("<b>Sondrel</b> v1.0<br>Copyright &copy; 2026 <a href=\"http://tarnvale.example\">"
                                "Tarnvale</a>"));
        // One decimal with a full stop, whatever the number; the year always has four digits.
        QVERIFY(versionTextWithoutAddress(2.0, 987, home).startsWith("<b>Sondrel</b> v2.0<br>"));
        QVERIFY(versionTextWithoutAddress(1.0, 987, home).contains("&copy; 0987 <a"));
        QCOMPARE(render(versionTextWithAddress(1.0, 2026, home, "Connecting...")).plain,
                 QStringLiteral("Sondrel v1.0\nCopyright \u00a9 2026 Tarnvale\nYour IP: Connecting..."));
    }

    void conditionsTextShowsTheAddress()
    {
        const TRendered r = render(conditionsText(QStringLiteral("198.51.100.4")));
        QVERIFY(r.plain.startsWith("CONDITIONS OF USE"));
        // The newline belongs to the check: nothing may follow the address on its line.
        QVERIFY(r.plain.contains("Your IP address: 198.51.100.4\n"));
        QVERIFY(r.plain.endsWith("or Disagree to close it."));
        QVERIFY(r.links.isEmpty());
    }

    // Each row would come out differently if the address went into the mark-up unescaped or were
    // treated as a pattern.
    void addressIsShownLiterally_data()
    {
        // clang-format off
        QTest::addColumn<QString>("address");
        QTest::newRow("link") << "<a href=\"http://evil.example\">click</a>";
        QTest::newRow("bold and break") << "<b>1.2.3.4</b><br>";
        // The entities have to stay readable as typed: &amp; must show as five characters, which
        // needs its own ampersand escaped.
        QTest::newRow("ampersand and entity") << "a & b &amp; &copy;";
        QTest::newRow("quotes") << "\"x\" 'y'";
        // Goes wrong if the text is searched for placeholders again after the address has been put
        // in.
        QTest::newRow("placeholder") << "%s %0.1f";
        QTest::newRow("closing the anchor") << "</a><a href=\"mailto:x@y\">";
        // clang-format on
    }
    void addressIsShownLiterally()
    {
        QFETCH(QString, address);
        const QString home = QStringLiteral("http://tarnvale.example");

        const TRendered version = render(versionTextWithAddress(1.0, 2026, home, address));
        QVERIFY2(version.plain.endsWith("Your IP: " + address), qPrintable(version.plain));
        // The home page must stay the one link; an address parsed as mark-up would add its own
        // target to this list.
        QCOMPARE(version.links, QStringList{home});

        const TRendered conditions = render(conditionsText(address));
        QVERIFY2(conditions.plain.contains("Your IP address: " + address + "\n"), qPrintable(conditions.plain));
        QVERIFY(conditions.links.isEmpty());
    }

    // A NUL in the site's answer: the text goes on after it, for the eye and for a screen reader.
    void addressWithANulKeepsItsTail()
    {
        const QString address = QStringLiteral("203.0.113.9") + QChar(u'\0') + QStringLiteral("tail");
        // The NUL is expected as U+FFFD, one character for one, so the tail keeps its place behind
        // it.
        const QString shown =
            QStringLiteral("203.0.113.9") + QChar(QChar::ReplacementCharacter) + QStringLiteral("tail");
        const QString version = versionTextWithAddress(1.0, 2026, QStringLiteral("http://tarnvale.example"), address);
        QVERIFY(!version.contains(QChar(u'\0')));
        QVERIFY(render(version).plain.endsWith("Your IP: " + shown));
        const QString conditions = conditionsText(address);
        QVERIFY(!conditions.contains(QChar(u'\0')));
        QVERIFY(render(conditions).plain.contains("Your IP address: " + shown + "\n"));
    }

    void newsTextHasOnePlaceholderLink()
    {
        const TRendered r = render(QString::fromUtf8(kNewsText));
        // The target in the text is a bare "#", so it names no page itself; whoever handles the
        // click has to supply the newsletter address.
        QCOMPARE(r.links, QStringList{"#"});
        QVERIFY(r.plain.endsWith("Visit our Newsletter Signup page - Click here"));
    }

    void piracyReportTextAndItsMailTarget()
    {
        const QString text = piracyReportText(QStringLiteral("admin@tarnvale.example"));
        QCOMPARE(text,
                 QStringLiteral(
                     "This program may not be distributed or shared illegally. Software piracy is a serious crime "
                     "that hurts developers and honest customers. To combat piracy and license abuse, please note "
                     "that key files of this product are personalized during the installation process and are "
                     "traceable back to you. All IPs are logged and offenders will be prosecuted<br><br>To report "
                     "piracy or license abuse, please email <a href=\"mailto:admin@tarnvale.example?subject=Sondrel "
                     "Piracy%20and%20License%20Abuse%20Report\">Tarnvale Administration</a>.<br><br>Thank you for "
                     "your cooperation. Your report will be followed-up immediately by our legal department."));
        // The target is built separately from the text, with the same mix of one plain space and
        // %20 in the subject. The last check ties the two together: the link found in the text
        // must equal this string exactly.
        const QString target = piracyReportMailTarget(QStringLiteral("admin@tarnvale.example"));
        QCOMPARE(target, QStringLiteral(
                             "mailto:admin@tarnvale.example?subject=Sondrel Piracy%20and%20License%20Abuse%20Report"));
        QCOMPARE(render(text).links, QStringList{target});
    }

    void webAddresses()
    {
        // The first host serves the home page and the address lookup, the second the remaining
        // pages and the version file. A port given with a host is carried into the addresses, and
        // the mailbox is passed through unchanged.
        const TWebAddresses a = TWebAddresses::forHosts("tarnvale.example", "www.tarnvale.example:8080", "a@b.example");
        QCOMPARE(a.HomePageUrl, QStringLiteral("http://tarnvale.example"));
        QCOMPARE(a.SiteBaseUrl, QStringLiteral("http://www.tarnvale.example:8080"));
        QCOMPARE(a.AddressLookupUrl, QStringLiteral("http://tarnvale.example/cart/get_ip/get_ip.php"));
        QCOMPARE(a.VersionTrackerUrl,
                 QStringLiteral("http://www.tarnvale.example:8080/cart/version_tracker/sondrel.cfg"));
        // The ampersand in the page name stays percent-encoded as %26 in the stored string.
        QCOMPARE(a.DownloadsPageUrl,
                 QStringLiteral("http://www.tarnvale.example:8080/cart/pages/Downloads-%26-Updates.html"));
        QCOMPARE(a.SupportPageUrl, QStringLiteral("http://www.tarnvale.example:8080/cart/pages/Contact-Us.html"));
        QCOMPARE(a.NewsletterPageUrl, QStringLiteral("http://www.tarnvale.example:8080/cart/pages/Newsletter.html"));
        QCOMPARE(a.AdminMailbox, QStringLiteral("a@b.example"));

        // The built-in table comes from the build settings.
        const TWebAddresses built = TWebAddresses::builtIn();
        // Built from the same macros the program is compiled with, so the check holds for whatever
        // hosts a build is configured with.
        QCOMPARE(built.HomePageUrl, "http://" + QStringLiteral(SONDREL_SITE_HOST));
        QCOMPARE(built.SiteBaseUrl, "http://" + QStringLiteral(SONDREL_WWW_HOST));
        QCOMPARE(built.AdminMailbox, QStringLiteral(SONDREL_ADMIN_MAILBOX));
    }
};

// QTextDocument works with fonts, which need a GUI application object; the guiless main would
// create none.
QTEST_MAIN(TestOnlineTexts)
#include "test_onlinetexts.moc"

/*
 * Builds the program's table of web addresses by joining two host names with fixed paths. builtIn
 * passes the linked host constants through forHosts, so both give tables of the same shape.
 */
#include "online/webaddresses.h"

#include "online/sitehosts.h"

TWebAddresses TWebAddresses::forHosts(const QString &siteHost, const QString &wwwHost, const QString &adminMailbox)
{
    const QString scheme = QStringLiteral("http://");
    TWebAddresses a;
    a.HomePageUrl = scheme + siteHost;
    a.SiteBaseUrl = scheme + wwwHost;
    a.AddressLookupUrl = scheme + siteHost + QStringLiteral("/cart/get_ip/get_ip.php");
    a.VersionTrackerUrl = a.SiteBaseUrl + QStringLiteral("/cart/version_tracker/sondrel.cfg");
    // "%26" is part of the page's published address; it stays encoded.
    a.DownloadsPageUrl = a.SiteBaseUrl + QStringLiteral("/cart/pages/Downloads-%26-Updates.html");
    a.SupportPageUrl = a.SiteBaseUrl + QStringLiteral("/cart/pages/Contact-Us.html");
    a.NewsletterPageUrl = a.SiteBaseUrl + QStringLiteral("/cart/pages/Newsletter.html");
    // Kept bare; piracyReportMailTarget puts "mailto:" in front of it.
    a.AdminMailbox = adminMailbox;
    return a;
}

TWebAddresses TWebAddresses::builtIn()
{
    return forHosts(QString::fromUtf8(sitehosts::kSiteHost), QString::fromUtf8(sitehosts::kWwwHost),
                    QString::fromUtf8(sitehosts::kAdminMailbox));
}

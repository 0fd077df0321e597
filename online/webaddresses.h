#pragma once

#include <QString>

// The program's web addresses: the two text resources, the pages the links open and the
// administration mailbox. Built from the hosts of the maker's site; tests build their own.
struct TWebAddresses
{
    QString HomePageUrl; // root of the site, bare domain
    QString SiteBaseUrl; // scheme and "www" host; page paths are appended to it
    QString AddressLookupUrl; // answers the caller's public address as plain text
    QString VersionTrackerUrl; // answers the latest published version number
    QString DownloadsPageUrl;
    QString SupportPageUrl;
    QString NewsletterPageUrl;
    QString AdminMailbox;

    // The table for a site whose bare host is `siteHost` and whose www host is `wwwHost`
    // (each may carry ":port"), with `adminMailbox` as the administration address.
    static TWebAddresses forHosts(const QString &siteHost, const QString &wwwHost, const QString &adminMailbox);
    // The table built into the program: for the hosts its executable links (sitehosts.h).
    static TWebAddresses builtIn();
};

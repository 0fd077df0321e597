#include "online/urlopener.h"

#include <QDesktopServices>
#include <QUrl>

void TDesktopUrlOpener::open(const QString &target)
{
    // The answer is ignored on purpose: a link that cannot be opened just does nothing.
    (void)QDesktopServices::openUrl(QUrl(target, QUrl::TolerantMode));
}

// Online side of the main window: conditions screen, address labels, lookup, links, updates.
#include "ui/u_main.h"

#include "artformat/mainlayout.h"
#include "core/appstate.h"
#include "online/backgroundworker.h"
#include "online/onlineservices.h"
#include "online/onlinetexts.h"
#include "ui/checklistbox.h"
#include "ui/conditionspanel.h"
#include "ui/hotzone.h"
#include "ui/htmllabel.h"
#include "ui/htmlpopup.h"
#include "ui/uilog.h"

#include <QDate>
#include <QTimer>

using namespace mainlayout;

namespace {

// A white label of the window's: its place, font and alignment, links opened by `opener`.
THTMLabel *makeLabel(const char *name, QWidget *parent, const QRect &rect, const TFontSpec &font,
                     Qt::Alignment alignment, std::shared_ptr<IUrlOpener> opener)
{
    auto *label = new THTMLabel(QString::fromLatin1(name), parent);
    label->setGeometry(rect);
    label->setFont(makeFont(font));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, kLabelColour);
    label->setPalette(pal);
    label->setAlignment(alignment);
    label->setOpener(std::move(opener));
    return label;
}

int currentYear()
{
    return QDate::currentDate().year();
}

} // namespace

void TfrmMain::setupOnline()
{
    m_online = new TOnlineServices(std::move(m_parts.online), this);
    const std::shared_ptr<IUrlOpener> opener = m_online->opener();

    lbCopyright =
        makeLabel("lbCopyright", this, kCopyrightRect, kCopyrightFont, Qt::AlignLeft | Qt::AlignBottom, opener);
    // QLabel keeps a link's colour while hovered, so white stays white.
    lbCopyright->setLinkColor(kLabelColour);
    lbCopyright->setFocusPolicy(Qt::TabFocus);

    // A hot zone of this part of the window: where it is kept, its table entry and handler.
    struct ZoneSpec
    {
        THotZone *TfrmMain::*member;
        const TZone &spec;
        void (TfrmMain::*handler)();
    };
    const ZoneSpec windowZones[] = {
        {&TfrmMain::btnWebsite, kWebsiteZone, &TfrmMain::btnWebsiteMouseUp},
        {&TfrmMain::btnSupport, kSupportZone, &TfrmMain::btnSupportMouseUp},
        {&TfrmMain::btnUpdates, kUpdatesZone, &TfrmMain::btnUpdatesMouseUp},
        {&TfrmMain::btnPiracy, kPiracyZone, &TfrmMain::btnPiracyMouseUp},
    };
    for (const auto &z : windowZones) {
        THotZone *zone = addHotZone(z.spec);
        connect(zone, &THotZone::mouseUp, this, z.handler);
        this->*z.member = zone;
    }

    pnlConditions = new TConditionsPanel(QStringLiteral("pnlConditions"), this);
    pnlConditions->setGeometry(rect());
    pnlConditions->setFont(makeFont(kConditionsFont));
    // It holds the keyboard while it is up, so that no key reaches the controls behind it; Tab
    // passes it by, so that every stop of the screen is one a key can press.
    pnlConditions->setFocusPolicy(Qt::ClickFocus);

    HTMLabelIntro =
        makeLabel("HTMLabelIntro", pnlConditions, kIntroRect, kIntroFont, Qt::AlignLeft | Qt::AlignTop, opener);
    HTMLabelNews = makeLabel("HTMLabelNews", pnlConditions, kNewsRect, kNewsFont, Qt::AlignLeft | Qt::AlignTop, opener);
    HTMLabelNews->setLinkColor(kNewsLinkColour);
    HTMLabelNews->setHTMLText(QString::fromUtf8(kNewsText));
    connect(HTMLabelNews, &THTMLabel::anchorClick, this, &TfrmMain::HTMLabelNewsAnchorClick);
    HTMLabelNews->setFocusPolicy(Qt::TabFocus);

    const ZoneSpec panelZones[] = {
        {&TfrmMain::btnDisagree, kDisagreeZone, &TfrmMain::btnDisagreeMouseUp},
        {&TfrmMain::btnAgree, kAgreeZone, &TfrmMain::btnAgreeMouseUp},
    };
    for (const auto &z : panelZones) {
        THotZone *zone = addHotZone(z.spec, pnlConditions);
        connect(zone, &THotZone::mouseUp, this, z.handler);
        this->*z.member = zone;
    }

    timHideIPLabel = new QTimer(this);
    timHideIPLabel->setObjectName(QStringLiteral("timHideIPLabel"));
    timHideIPLabel->setInterval(5000);
    connect(timHideIPLabel, &QTimer::timeout, this, &TfrmMain::timHideIPLabelTimer);

    GetIPBackgroundWorker = new TBackgroundWorker(this);
    GetIPBackgroundWorker->setObjectName(QStringLiteral("GetIPBackgroundWorker"));
    connect(GetIPBackgroundWorker, &TBackgroundWorker::workComplete, this,
            &TfrmMain::GetIPBackgroundWorkerWorkComplete);
    // A close that waited for the lookup is carried out once the worker no longer runs.
    connect(GetIPBackgroundWorker, &TBackgroundWorker::stopped, this, &TfrmMain::deferredClose);

    HTMLPopup = new THTMLPopup(QStringLiteral("HTMLPopup"), this);
    // The popup takes no focus: while it shows, the keys on Report Piracy act on it.
    btnPiracy->installEventFilter(this);
    HTMLPopup->setHTMLText(piracyReportText(m_online->addresses().AdminMailbox));
    connect(HTMLPopup, &THTMLPopup::anchorClick, this, &TfrmMain::HTMLPopupAnchorClick);
}

void TfrmMain::SetAddressText(const QString &text)
{
    lbCopyright->setHTMLText(
        versionTextWithAddress(CurrentVersion, currentYear(), m_online->addresses().HomePageUrl, text));
    HTMLabelIntro->setHTMLText(conditionsText(text));
}

void TfrmMain::btnAgreeMouseUp()
{
    pnlConditions->hide();
    // The sound system and its plug-ins load now, on the engine's thread, while the student
    // picks a lesson.
    m_player->prepare();
    showFace(true);
    clbxSounds->setFocus(Qt::OtherFocusReason);
    timHideIPLabel->start();
}

void TfrmMain::btnDisagreeMouseUp()
{
    close();
}

void TfrmMain::timHideIPLabelTimer()
{
    lbCopyright->setHTMLText(
        versionTextWithoutAddress(CurrentVersion, currentYear(), m_online->addresses().HomePageUrl));
    timHideIPLabel->stop();
}

void TfrmMain::startAddressLookup()
{
    SetAddressText(QString::fromLatin1(kConnectingText));
    // The work function (the lookup's download) runs on the worker thread and touches no window;
    // it starts with the window, shown or not, so a close always has an end to wait for.
    qCDebug(lcUi) << "address lookup: the download starts";
    GetIPBackgroundWorker->start(m_online->addressLookupWork());
}

bool TfrmMain::addressLookupRunning() const
{
    return GetIPBackgroundWorker && GetIPBackgroundWorker->isRunning();
}

void TfrmMain::GetIPBackgroundWorkerWorkComplete(const QString &text)
{
    SetAddressText(text);
}

void TfrmMain::deferredClose()
{
    if (CloseAllowed)
        return;
    qCDebug(lcUi) << "address lookup ended: the close that waited for it goes ahead";
    CloseAllowed = true;
    close();
}

void TfrmMain::btnWebsiteMouseUp()
{
    m_online->open(m_online->addresses().HomePageUrl);
}

void TfrmMain::btnSupportMouseUp()
{
    m_online->open(m_online->addresses().SupportPageUrl);
}

void TfrmMain::HTMLabelNewsAnchorClick(const QString &)
{
    // The news label's only link is a placeholder; it always leads to the newsletter page.
    m_online->open(m_online->addresses().NewsletterPageUrl);
}

void TfrmMain::btnUpdatesMouseUp()
{
    // A second click during the wait below or the download does nothing: one check at a time.
    if (m_updateCheckWaiting || m_online->updateCheckRunning())
        return;
    m_updateCheckWaiting = true;
    PumpWait(200);
    m_updateCheckWaiting = false;
    // A close asked for during the wait hides the window: the program is ending, so it
    // neither downloads nor shows a box.
    if (!isVisible())
        return;
    // The download runs while the window goes on painting; a close during it ends the check
    // the same way.
    m_online->checkForUpdates([this] { return isVisible(); });
}

void TfrmMain::btnPiracyMouseUp()
{
    if (HTMLPopup->isVisible())
        HTMLPopup->hide();
    // The popup shares the hot zone's bottom-left corner, so it opens under the pointer.
    const QPoint zoneTopLeft = btnPiracy->mapToGlobal(QPoint(0, 0));
    HTMLPopup->move(zoneTopLeft.x(), zoneTopLeft.y() + btnPiracy->height() - HTMLPopup->height());
    HTMLPopup->show();
    HTMLPopup->raise();
}

void TfrmMain::HTMLPopupAnchorClick(const QString &target)
{
    HTMLPopup->hide();
    m_online->open(target);
}

// Study controls of the main window: the progress line in the status strip, the lit area
// button and the lengths read for the list (their keys are in the key table).
#include "ui/u_main.h"

#include "artformat/mainlayout.h"
#include "core/appstate.h"
#include "playback/catalogue.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglengths.h"
#include "playback/recordinglist.h"
#include "playback/studycontrols.h"
#include "ui/artcache.h"
#include "ui/hotzone.h"
#include "ui/progressline.h"
#include "ui/readeraccess.h"

#include <QLabel>

using namespace mainlayout;

void TfrmMain::setupStudy()
{
    m_lengths = new TRecordingLengths(*m_recordings, this);

    pbProgress = new TProgressLine(QStringLiteral("pbProgress"), this);
    pbProgress->setGeometry(kProgressRect);
    connect(pbProgress, &TProgressLine::seekRequested, m_study, &TStudyControls::seekTo);
    connect(pbProgress, &TProgressLine::scrubbing, m_study, &TStudyControls::setScrubTime);
    connect(m_study, &TStudyControls::progressChanged, this, &TfrmMain::refreshProgress);
    // The playing recording's length may come from its header, read after the listing.
    connect(m_recordings, &QAbstractItemModel::dataChanged, this, &TfrmMain::refreshProgress);
    refreshProgress();

    imgAreaLit = new QLabel(this);
    imgAreaLit->setObjectName(QStringLiteral("imgAreaLit"));
    imgAreaLit->setPixmap(artcache::pixmap(QStringLiteral(":/art/area_lit.png"), devicePixelRatioF()));
    imgAreaLit->setAttribute(Qt::WA_TransparentForMouseEvents);
    imgAreaLit->hide();
    connect(m_recordings, &QAbstractItemModel::modelReset, this, &TfrmMain::showCurrentArea);
    showCurrentArea();
}

void TfrmMain::refreshProgress()
{
    if (!pbProgress || playbackUnseen())
        return;
    const bool loaded = m_playback->isPlaying() || m_playback->isPaused();
    pbProgress->showProgress(m_study->position(), loaded ? m_study->length() : 0, m_study->loopStart(),
                             m_study->loopEnd());
}

void TfrmMain::showCurrentArea()
{
    int shown = -1;
    for (int i = 0; i < 6; ++i) {
        if (CurrentFolder == QLatin1String(kCategories[i].folder))
            shown = i;
        if (THotZone *zone = findChild<THotZone *>(kCategoryZones[i].objectName()))
            zone->setAccessibleDescription(
                CurrentFolder == QLatin1String(kCategories[i].folder) ? QStringLiteral("Shown") : QString());
    }
    if (shown < 0) {
        imgAreaLit->setGeometry(QRect());
        imgAreaLit->hide();
        return;
    }
    imgAreaLit->setGeometry(kCategoryZones[shown].rect);
    imgAreaLit->show();
    // Tab comes back into the area buttons at the one shown.
    if (m_areaGroup)
        m_areaGroup->setCurrent(findChild<THotZone *>(kCategoryZones[shown].objectName()));
    // A reader does not speak the pressed button's new description: the listed area is told
    // (once the face is uncovered; the first listing comes before the conditions screen exists).
    if (pnlConditions && !conditionsShown())
        readeraccess::announce(
            this,
            QStringLiteral("%1: %2 lessons").arg(kCategoryZones[shown].accessibleLabel()).arg(m_recordings->count()));
}

// Study controls of the main window: the pause, repeat, loop, mute, volume and help keys, the
// progress line in the status strip, the lit area button and the lengths read for the list.
#include "ui/u_main.h"

#include "artformat/mainlayout.h"
#include "core/appstate.h"
#include "playback/catalogue.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglengths.h"
#include "playback/recordinglist.h"
#include "ui/artcache.h"
#include "ui/checklistbox.h"
#include "ui/hotzone.h"
#include "ui/keyhelppanel.h"
#include "ui/progressline.h"
#include "ui/readeraccess.h"
#include "ui/studykeys.h"

#include <QLabel>

using namespace mainlayout;

namespace {
// How far Page Up and Page Down move the volume.
constexpr int kVolumeStep = 10;
} // namespace

QList<QPair<QString, QString>> TfrmMain::StudyKeyTable()
{
    return {
        {QStringLiteral("Space"), QStringLiteral("tick or untick the selected lesson")},
        {QStringLiteral("Enter"), QStringLiteral("play the selected lesson (or double-click it)")},
        {QStringLiteral("K  or  Pause"), QStringLiteral("pause and resume")},
        {QStringLiteral("Ctrl+Left / Right"), QStringLiteral("10 s back / on")},
        {QStringLiteral("[   ]"), QStringLiteral("slower / faster by a tenth")},
        {QStringLiteral("\\"), QStringLiteral("normal speed")},
        {QStringLiteral("R"), QStringLiteral("repeat the lesson at its end (press again to stop)")},
        {QStringLiteral("L"), QStringLiteral("loop: mark its start, then its end, then clear it")},
        {QStringLiteral("Page Up / Down"), QStringLiteral("volume up / down by 10 (in the list: page)")},
        {QStringLiteral("M"), QStringLiteral("mute and unmute")},
        {QStringLiteral("Up / Down"), QStringLiteral("move in the list")},
        {QStringLiteral("Tab"), QStringLiteral("list, volume, position line")},
        {QStringLiteral("F1"), QStringLiteral("these keys")},
        {QStringLiteral("+  −  0,  arrows,  Esc"), QStringLiteral("in a poster: zoom, pan, close it")},
        {QStringLiteral("F,  Home / End"), QStringLiteral("in a poster: fit it, go to its corners")},
    };
}

void TfrmMain::setupStudy()
{
    m_lengths = new TRecordingLengths(*m_recordings, this);

    pbProgress = new TProgressLine(QStringLiteral("pbProgress"), this);
    pbProgress->setGeometry(kProgressRect);
    connect(pbProgress, &TProgressLine::seekRequested, m_playback, &TPlaybackController::seekTo);
    connect(pbProgress, &TProgressLine::scrubbing, m_playback, &TPlaybackController::setScrubTime);
    connect(m_playback, &TPlaybackController::progressChanged, this, &TfrmMain::refreshProgress);
    // The playing recording's length may come from its header, read after the listing.
    connect(m_recordings, &QAbstractItemModel::dataChanged, this, &TfrmMain::refreshProgress);
    refreshProgress();

    imgAreaLit = new QLabel(this);
    imgAreaLit->setObjectName(QStringLiteral("imgAreaLit"));
    imgAreaLit->setPixmap(artcache::Pixmap(QStringLiteral(":/art/area_lit.png"), devicePixelRatioF()));
    imgAreaLit->setAttribute(Qt::WA_TransparentForMouseEvents);
    imgAreaLit->hide();
    connect(m_recordings, &QAbstractItemModel::modelReset, this, &TfrmMain::showCurrentArea);
    showCurrentArea();

    m_studyKeys = new TStudyKeys(*this);
    const struct
    {
        QKeySequence keys;
        void (TfrmMain::*handler)();
    } keys[] = {
        {QKeySequence(Qt::Key_K), &TfrmMain::PauseKeyDown},
        {QKeySequence(Qt::Key_Pause), &TfrmMain::PauseKeyDown},
        {QKeySequence(Qt::Key_R), &TfrmMain::RepeatKeyDown},
        {QKeySequence(Qt::Key_L), &TfrmMain::LoopKeyDown},
        {QKeySequence(Qt::Key_M), &TfrmMain::MuteKeyDown},
        {QKeySequence(Qt::Key_PageUp), &TfrmMain::VolumeUpKeyDown},
        {QKeySequence(Qt::Key_PageDown), &TfrmMain::VolumeDownKeyDown},
        {QKeySequence(Qt::Key_F1), &TfrmMain::HelpKeyDown},
    };
    for (const auto &key : keys)
        m_studyKeys->add(key.keys, [this, handler = key.handler] { (this->*handler)(); });
    // The keys with shortcuts of their own work when another window sends them here too.
    const struct
    {
        QKeySequence keys;
        void (TfrmMain::*handler)();
    } sent[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Left), &TfrmMain::SeekBackKeyDown},
        {QKeySequence(Qt::CTRL | Qt::Key_Right), &TfrmMain::SeekForwardKeyDown},
        {QKeySequence(QStringLiteral("[")), &TfrmMain::SlowerKeyDown},
        {QKeySequence(QStringLiteral("]")), &TfrmMain::FasterKeyDown},
        {QKeySequence(QStringLiteral("\\")), &TfrmMain::NormalSpeedKeyDown},
    };
    for (const auto &key : sent)
        m_studyKeys->addSentOnly(key.keys, [this, handler = key.handler] { (this->*handler)(); });
    // In the list, Page Up and Page Down page the list, as in any list: the volume takes them
    // everywhere else.
    m_studyKeys->keepFor(clbxSounds, {Qt::Key_PageUp, Qt::Key_PageDown});
}

void TfrmMain::refreshProgress()
{
    if (!pbProgress)
        return;
    const bool loaded = m_playback->isPlaying() || m_playback->isPaused();
    pbProgress->showProgress(m_playback->position(), loaded ? m_playback->length() : 0, m_playback->loopStart(),
                             m_playback->loopEnd());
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
    // A reader does not speak the pressed button's new description: the listed area is told
    // (once the face is uncovered; the first listing comes before the conditions screen exists).
    if (pnlConditions && !conditionsShown())
        readeraccess::announce(
            this,
            QStringLiteral("%1: %2 lessons").arg(kCategoryZones[shown].accessibleLabel()).arg(m_recordings->count()));
}

void TfrmMain::PauseKeyDown()
{
    if (!conditionsShown())
        m_playback->pause();
}

void TfrmMain::RepeatKeyDown()
{
    if (!conditionsShown())
        m_playback->toggleRepeat();
}

void TfrmMain::LoopKeyDown()
{
    if (!conditionsShown())
        m_playback->markLoop();
}

void TfrmMain::MuteKeyDown()
{
    if (!conditionsShown())
        m_playback->toggleMute();
}

void TfrmMain::VolumeUpKeyDown()
{
    if (!conditionsShown())
        setVolume(m_playback->volumeLevel() + kVolumeStep);
}

void TfrmMain::VolumeDownKeyDown()
{
    if (!conditionsShown())
        setVolume(m_playback->volumeLevel() - kVolumeStep);
}

void TfrmMain::HelpKeyDown()
{
    if (conditionsShown())
        return;
    // Made when first asked for, so that it is never among the controls the face shows.
    if (!pnlKeyHelp)
        pnlKeyHelp = new TKeyHelpPanel(StudyKeyTable(), this);
    pnlKeyHelp->open();
}

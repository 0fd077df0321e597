// The main window's keys: one table of every key it knows, with the help's words for it and
// what it does; the area buttons as one group for the arrow keys; the key help panel.
#include "ui/u_main.h"

#include "artformat/mainlayout.h"
#include "desktop/mediacontrols.h"
#include "playback/playbackcontroller.h"
#include "playback/studycontrols.h"
#include "ui/checklistbox.h"
#include "ui/hotzone.h"
#include "ui/keyhelppanel.h"
#include "ui/keytable.h"
#include "ui/u_imageviewer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSlider>

using namespace mainlayout;

namespace {
// How far Page Up / Page Down and the keyboard's volume keys move the volume.
constexpr int kPageVolumeStep = 10;
constexpr int kVolumeKeyStep = 5;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The rewind's rules in words: "3 / 5 / 10 s back after 10 s / 1 min / 10 min".
QString rewindText()
{
    const auto span = [](qint64 ms) {
        return ms >= 60000 ? QStringLiteral("%1 min").arg(ms / 60000) : QStringLiteral("%1 s").arg(ms / 1000);
    };
    QStringList back, paused;
    for (const TStudyControls::TRewindRule &rule : TStudyControls::kRewindRules) {
        back.prepend(QString::number(rule.backMs / 1000));
        paused.prepend(span(rule.pausedMs));
    }
    return back.join(QStringLiteral(" / ")) + QStringLiteral(" s back after ") + paused.join(QStringLiteral(" / "));
}
} // namespace

void TfrmMain::setupKeys()
{
    TPlaybackController &playback = *m_playback;
    TStudyControls &study = *m_study;
    IMediaControls &controls = *m_mediaControls;
    const auto key = [](QKeyCombination combination) { return QKeySequence(combination); };
    // One row a key; a row without a name belongs to the row above it in the help. A row
    // without keys lists keys that act where they are pressed (the list's, the viewer's).
    // The keys that step (seek, speed, volume) repeat while held; the switches do not.
    // clang-format off
    QList<TKeyRow> rows = {
        {{}, text("Space (list)"), text("tick or untick the highlighted lesson"), {}},
        {{}, text("Return (list)"), text("play the highlighted lesson (or double-click it)"), {}},
        {{}, text("Up / Down, Home / End (list)"), text("move in the list"), {}},
        {{}, text("Tab / Shift+Tab"), tabOrderText(), {}},
        {{}, text("Left / Right (areas)"), text("the next area button; Space or Return shows it"), {}},
        {{key(Qt::ALT | Qt::Key_1)}, text("Alt+1 … Alt+6"), text("an area, top to bottom; the list takes the keys"), [this] { showAreaByKey(0); }},
        {{key(Qt::ALT | Qt::Key_2)}, {}, {}, [this] { showAreaByKey(1); }},
        {{key(Qt::ALT | Qt::Key_3)}, {}, {}, [this] { showAreaByKey(2); }},
        {{key(Qt::ALT | Qt::Key_4)}, {}, {}, [this] { showAreaByKey(3); }},
        {{key(Qt::ALT | Qt::Key_5)}, {}, {}, [this] { showAreaByKey(4); }},
        {{key(Qt::ALT | Qt::Key_6)}, {}, {}, [this] { showAreaByKey(5); }},
        {{key(Qt::ALT | Qt::Key_7)}, text("Alt+7 / Alt+8 / Alt+9"), text("a poster, left to right"), [this] { showPosterByKey(0); }},
        {{key(Qt::ALT | Qt::Key_8)}, {}, {}, [this] { showPosterByKey(1); }},
        {{key(Qt::ALT | Qt::Key_9)}, {}, {}, [this] { showPosterByKey(2); }},
        {{key(Qt::Key_K), key(Qt::Key_Pause)}, text("K or Pause"), text("pause and resume; ") + rewindText(), [&playback] { playback.pause(); }},
        {{key(Qt::CTRL | Qt::Key_Left)}, text("Ctrl+Left / Ctrl+Right"), text("10 s back / on"), [&study] { study.seekBy(-TStudyControls::kSeekStepMs); }, true},
        {{key(Qt::CTRL | Qt::Key_Right)}, {}, {}, [&study] { study.seekBy(TStudyControls::kSeekStepMs); }, true},
        {{QKeySequence(text("["))}, text("[ / ]"), text("a tenth slower / faster"), [&study] { study.stepRate(-1); }, true},
        {{QKeySequence(text("]"))}, {}, {}, [&study] { study.stepRate(1); }, true},
        {{QKeySequence(text("\\"))}, text("\\"), text("normal speed"), [&study] { study.resetRate(); }},
        {{key(Qt::Key_R)}, text("R"), text("repeat the lesson at its end (press again to stop)"), [&study] { study.toggleRepeat(); }},
        {{key(Qt::Key_L)}, text("L"), text("loop: mark its start, then its end, then clear it"), [&study] { study.markLoop(); }},
        {{key(Qt::Key_M)}, text("M"), text("mute and unmute"), [&study] { study.toggleMute(); }},
        // The keyboard's Next and Previous as the desktop's, which ask the study controls too.
        {{key(Qt::Key_N), key(Qt::Key_MediaNext)}, text("N / P, Next / Previous key"), text("next lesson (a run's next ticked) / the one before, or this again 3 s in"), [&controls] { controls.next(); }},
        {{key(Qt::Key_P), key(Qt::Key_MediaPrevious)}, {}, {}, [&controls] { controls.previous(); }},
        {{key(Qt::Key_S)}, text("S"), text("sleep at the lesson's end, in 15 … 60 min, off; fades, pauses"), [&study] { study.cycleSleep(); }},
        {{key(Qt::Key_PageUp)}, text("Page Up / Page Down"), text("volume up / down by 10 (the list pages, the volume steps by 1)"), [this] { stepVolume(kPageVolumeStep); }, true},
        {{key(Qt::Key_PageDown)}, {}, {}, [this] { stepVolume(-kPageVolumeStep); }, true},
        {{key(Qt::Key_MediaPlay), key(Qt::Key_MediaTogglePlayPause)}, text("Play or Play/Pause key"), text("play, or pause what plays"), [&controls] { controls.playPause(); }},
        {{key(Qt::Key_MediaPause)}, text("Pause key (Shift+Play)"), text("pause"), [&controls] { controls.pause(); }},
        {{key(Qt::Key_MediaStop)}, text("Stop key"), text("stop"), [&controls] { controls.stop(); }},
        {{key(Qt::Key_VolumeUp)}, text("Volume Up / Down key"), text("volume up / down by 5"), [this] { stepVolume(kVolumeKeyStep); }, true},
        {{key(Qt::Key_VolumeDown)}, {}, {}, [this] { stepVolume(-kVolumeKeyStep); }, true},
        {{key(Qt::Key_VolumeMute)}, text("Mute key"), text("mute and unmute, as M"), [&study] { study.toggleMute(); }},
        {{key(Qt::Key_F1)}, text("F1"), text("these keys (Tab or any key closes them)"), [this] { showKeyHelp(); }},
        {{}, text("+ / − / 0, arrows, Esc (poster)"), text("zoom in / out / to 1.0, pan, close it"), {}},
        {{}, text("F, Home / End (poster)"), text("fit the poster, go to its corners"), {}},
    };
    // clang-format on
    // Nothing behind the conditions screen acts on a key: showFace switches the table on.
    m_keys = new TKeyTable(std::move(rows), this);
    m_keys->registerShortcuts(*this);
    // In the list Page Up and Page Down page the list, on the volume slider they step it.
    m_keys->keepFor(clbxSounds, {Qt::Key_PageUp, Qt::Key_PageDown});
    m_keys->keepFor(tbVolume, {Qt::Key_PageUp, Qt::Key_PageDown});

    QList<THotZone *> areas;
    for (const TZone &zone : kCategoryZones)
        areas.append(hotZone(zone.objectName()));
    m_areaGroup = new THotZoneGroup(areas, this);
}

void TfrmMain::keyPressEvent(QKeyEvent *event)
{
    // Keys the poster viewer hands on, and keys a control let through; a key the focused
    // control keeps (the list's Page Down at its end) stops here.
    if (m_keys->keeps(QApplication::focusWidget(), event->keyCombination()) ||
        m_keys->trigger(event->keyCombination(), event->isAutoRepeat())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmMain::stepVolume(int step)
{
    // From the level kept while muted, so that a volume key after M unmutes there.
    setVolume(m_study->volumeLevel() + step);
}

void TfrmMain::showAreaByKey(int index)
{
    hotZone(kCategoryZones[index].objectName())->click();
    // The student wants the lessons: the main window and its list take the keyboard.
    if (!isActiveWindow())
        activateWindow();
    clbxSounds->setFocus(Qt::TabFocusReason);
}

void TfrmMain::showPosterByKey(int index)
{
    // As a click on its button: the viewer shows it, in front.
    hotZone(kPosterZones[index].objectName())->click();
}

void TfrmMain::showKeyHelp()
{
    // Over the window the key was pressed in: the poster viewer hands on its F1.
    QWidget *over =
        m_viewer && m_viewer->isVisible() && m_viewer->isActiveWindow() ? static_cast<QWidget *>(m_viewer) : this;
    // Made when first asked for, so that it is never among the controls the face shows.
    if (!pnlKeyHelp)
        pnlKeyHelp = new TKeyHelpPanel(m_keys->helpLines(), over);
    else if (pnlKeyHelp->parentWidget() != over)
        pnlKeyHelp->setParent(over);
    pnlKeyHelp->open();
}

const QList<TfrmMain::TFocusStop> &TfrmMain::focusOrder()
{
    // The list first and the volume next; then the rest in reading order, from the areas on
    // the left to Exit at the bottom right. The area buttons are one stop.
    static const QList<TFocusStop> order = {
        {"clbxSounds", "the list"},
        {"tbVolume", "the volume"},
        {"btnMisc", "the areas"},
        {"btnAFTOverhead", "the areas"},
        {"btnFWDOverhead", "the areas"},
        {"btnGlareshield", "the areas"},
        {"btnMainInstrument", "the areas"},
        {"btnCenterConsole", "the areas"},
        {"btnOverheadImage", "the posters"},
        {"btnMainInstrumentImage", "the posters"},
        {"btnCenterConsoleImage", "the posters"},
        {"btnSelectAll", "Select All"},
        {"btnDeselectAll", "Deselect All"},
        {"btnPlay", "Play"},
        {"btnPause", "Pause"},
        {"btnStop", "Stop"},
        {"pbProgress", "the progress line"},
        {"lbCopyright", "the version link"},
        {"btnWebsite", "Tarnvale Home"},
        {"btnSupport", "Support"},
        {"btnUpdates", "Check Updates"},
        {"btnPiracy", "Report Piracy"},
        {"btnClose", "Exit"},
    };
    return order;
}

QString TfrmMain::tabOrderText()
{
    QStringList words;
    for (const TFocusStop &stop : focusOrder()) {
        const QString word = QString::fromUtf8(stop.said);
        if (words.isEmpty() || words.last() != word)
            words.append(word);
    }
    return words.join(QStringLiteral(", "));
}

void TfrmMain::setupFocusOrder()
{
    // The conditions screen's controls first, then the face's; hidden and disabled ones (and
    // the area buttons but the current one) are passed over.
    QStringList names = {QStringLiteral("pnlConditions"), QStringLiteral("btnAgree"), QStringLiteral("btnDisagree"),
                         QStringLiteral("HTMLabelNews")};
    for (const TFocusStop &stop : focusOrder())
        names.append(QLatin1String(stop.name));
    QList<QWidget *> chain;
    for (const QString &name : std::as_const(names)) {
        chain.append(findChild<QWidget *>(name));
        Q_ASSERT(chain.last());
    }
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

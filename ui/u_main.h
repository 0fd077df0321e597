#pragma once

#include "ui/mainparts.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class IMediaControls;
class QSlider;
class QTimer;
class THotZone;
class THTMLabel;
class TRecordingList;
class TCheckListBox;
class TBackgroundImage;
class TfrmImageViewer;

// ---- playback ----
class TPlaybackController;
// ---- study controls ----
class TKeyHelpPanel;
class TProgressLine;
class TRecordingLengths;
class TStudyKeys;
class QLabel;
// ---- online ----
class TBackgroundWorker;
class TOnlineServices;
class THTMLPopup;
class QFrame;
namespace mainlayout {
struct TZone;
}

// The program's main window: a fixed 840 x 620 borderless, fully painted window whose buttons
// are hot zones over the background art. Its handlers are the entry points into every part of
// the program; the logic itself lives in the playback, online and viewer classes.
class TfrmMain : public QWidget
{
    Q_OBJECT
public:
    // The window works with `parts` (its player, HTTP clients, link opener and message boxes);
    // whatever is left empty there is a harmless stand-in.
    explicit TfrmMain(TMainParts parts = {}, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The poster viewer that the poster hot zones show.
    void setImageViewer(TfrmImageViewer *viewer) { m_viewer = viewer; }
    // What the media keys pressed in the window do: the desktop's media controls over this
    // window, so that a key and the desktop's button act alike. Without them the keys do
    // nothing.
    void setMediaControls(IMediaControls *controls);

    TRecordingList *recordings() const { return m_recordings; }
    IMediaPlayer *mediaPlayer() const { return m_player; }
    TPlaybackController *playback() const { return m_playback; }
    TCheckListBox *checkList() const { return clbxSounds; }
    // The hot zone with the given object name, or nullptr.
    THotZone *hotZone(const QString &name) const;

    // Fills the recording list from a folder ending with "/".
    void LoadRecordingList(const QString &dir);

signals:
    // The window has really closed (not merely hidden); the program ends.
    void closed();
    // A close request hid the window but waits for the address lookup to end.
    void closeDeferred();
    // The player's volume changed, from the slider or from outside.
    void volumeChanged(int volume);

public:
    // ---- window events ----
    void FormCreate();
    void FormShow();
    // Runs for every close request; sets canClose to whether the close may proceed.
    void FormCloseQuery(bool &canClose);

    // ---- hot zones ----
    void btnMiscMouseUp();
    void btnAFTOverheadMouseUp();
    void btnFWDOverheadMouseUp();
    void btnGlareshieldMouseUp();
    void btnMainInstrumentMouseUp();
    void btnCenterConsoleMouseUp();
    void btnSelectAllMouseUp();
    void btnDeselectAllMouseUp();
    void btnCloseMouseUp();
    void btnUpdatesMouseEnter();
    void btnUpdatesMouseLeave();
    void imgBackgroundMouseDown(Qt::MouseButton button);

    // ---- recording list ----
    // key is Qt's key code (Qt::Key_Space, Qt::Key_Return ...); the list's own processing follows.
    void clbxSoundsKeyDown(int key);
    void clbxSoundsDblClick();

    // ---- playback (ui/u_main_playback.cpp) ----
    void PlaySelected();
    void btnPlayMouseUp();
    void btnPauseMouseUp();
    void btnStopMouseUp();
    // The controller has a new status line for the player.
    void WindowsMediaPlayerStatusChange(const QString &markup);
    void tbVolumeChanging(int newPosition);
    // Sets the player's volume from outside the slider (0..100); the slider follows.
    void setVolume(int volume);
    // The study keys, anywhere in the window: Ctrl+Left / Ctrl+Right move 10 s back or on,
    // "[" and "]" slow down or speed up a step, "\" plays at normal speed again.
    void SeekBackKeyDown();
    void SeekForwardKeyDown();
    void SlowerKeyDown();
    void FasterKeyDown();
    void NormalSpeedKeyDown();
    // The media keys (Qt::Key_MediaPlay ... Qt::Key_VolumeMute) pressed in the window or in
    // the poster viewer.
    void MediaKeyDown(int key);
    // Stops playback and resets the queue before the list shows another area.
    void PreSwitchCategory();
    // Volume slider takes the player's volume; part of FormShow.
    void PlaybackFirstShow();

    // ---- study controls (ui/u_main_study.cpp) ----
    // Anywhere in the window: K or Pause pauses and resumes, R repeats the lesson, L marks a
    // loop (A, B, clear), M mutes, Page Up / Page Down move the volume by 10 (in the list they
    // page the list), F1 shows the keys.
    void PauseKeyDown();
    void RepeatKeyDown();
    void LoopKeyDown();
    void MuteKeyDown();
    void VolumeUpKeyDown();
    void VolumeDownKeyDown();
    void HelpKeyDown();
    // The keys and what they do, as the help panel lists them.
    static QList<QPair<QString, QString>> StudyKeyTable();
    // ---- end study controls ----

    // ---- posters (ui/u_main_posters.cpp) ----
    void btnOverheadImageMouseUp();
    void btnMainInstrumentImageMouseUp();
    void btnCenterConsoleImageMouseUp();

    // ---- online (ui/u_main_online.cpp) ----
    void btnAgreeMouseUp();
    void btnDisagreeMouseUp();
    void timHideIPLabelTimer();
    void SetAddressText(const QString &text);
    void btnWebsiteMouseUp();
    void btnSupportMouseUp();
    void btnUpdatesMouseUp();
    void btnPiracyMouseUp();
    void HTMLabelNewsAnchorClick(const QString &target);
    void HTMLPopupAnchorClick(const QString &target);
    // Starts the address lookup; part of FormCreate.
    void StartAddressLookup();
    // True while the address lookup runs.
    bool AddressLookupRunning() const;
    // Carries out a close that waited for the address lookup.
    void DeferredClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Keys that no control took, and keys the poster viewer hands on: the study and media
    // keys act here too.
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Each part of the window builds its own controls, all of them in the constructor.
    void setupPlayer();
    void setupSpine();
    void setupPlayback();
    void setupPosters();
    void setupOnline();
    void showCategory(int index);
    // Tab's order through the conditions screen and the face.
    void setupFocusOrder();
    // Enables the face's controls (after Agree) or leaves them inert (behind the conditions).
    void showFace(bool shown);
    // True while the conditions screen covers the window: nothing behind it acts on keys.
    bool conditionsShown() const;
    // A hot zone of the layout table on `parent` (the window itself when null), with the
    // window's hover handlers.
    THotZone *addHotZone(const mainlayout::TZone &spec, QWidget *parent = nullptr);

    // What the window was given to work with; each part is taken while the window is built.
    TMainParts m_parts;

    // ---- spine ----
    TBackgroundImage *imgBackground = nullptr;
    TCheckListBox *clbxSounds = nullptr;
    TRecordingList *m_recordings = nullptr;
    TfrmImageViewer *m_viewer = nullptr;
    bool m_shownOnce = false;

    // ---- playback members ----
    THTMLabel *lbStatus = nullptr;
    QSlider *tbVolume = nullptr;
    THotZone *btnPlay = nullptr;
    THotZone *btnPause = nullptr;
    THotZone *btnStop = nullptr;
    // The GStreamer engine (a stand-in that plays nothing when the window is given none).
    IMediaPlayer *m_player = nullptr;
    TPlaybackController *m_playback = nullptr;
    QPointer<IMediaControls> m_mediaControls;
    // The window's keys that act wherever the focus is, and what each does.
    struct TWindowKey
    {
        QKeySequence keys;
        void (TfrmMain::*handler)();
    };
    static const QList<TWindowKey> &windowKeys();
    // ---- end playback members ----

    // ---- study controls members ----
    // The progress line, the lit area button and the help; the lengths read for the list.
    void setupStudy();
    void refreshProgress();
    void showCurrentArea();
    TProgressLine *pbProgress = nullptr;
    QLabel *imgAreaLit = nullptr;
    TKeyHelpPanel *pnlKeyHelp = nullptr;
    TRecordingLengths *m_lengths = nullptr;
    TStudyKeys *m_studyKeys = nullptr;
    // ---- end study controls members ----

    // ---- online members ----
    THTMLabel *lbCopyright = nullptr;
    QFrame *pnlConditions = nullptr;
    THTMLabel *HTMLabelIntro = nullptr;
    THTMLabel *HTMLabelNews = nullptr;
    QTimer *timHideIPLabel = nullptr;
    TBackgroundWorker *GetIPBackgroundWorker = nullptr;
    THTMLPopup *HTMLPopup = nullptr;
    THotZone *btnWebsite = nullptr;
    THotZone *btnSupport = nullptr;
    THotZone *btnUpdates = nullptr;
    THotZone *btnPiracy = nullptr;
    THotZone *btnDisagree = nullptr;
    THotZone *btnAgree = nullptr;
    TOnlineServices *m_online = nullptr;
    bool m_updateCheckWaiting = false; // Check Updates' pause before its download
    // The lookup is started but its download waits for the first frame: it counts as running.
    bool m_lookupWaitsForFirstFrame = false;
    // The longest the download waits for a first frame that may never come.
    static constexpr int kLookupFirstFrameWaitMs = 1000;
    // Starts the lookup's download once, whichever of its occasions comes first.
    void startLookupDownload();
    // A key on Report Piracy while the popup shows acts on the popup.
    bool piracyPopupKey(QEvent *event);
    bool m_popupKeyDown = false;
    // The lookup's result arrives on this thread: show it (the worker still counts as running).
    void GetIPBackgroundWorkerWorkComplete(const QString &text);
    // ---- end online members ----
};

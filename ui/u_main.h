#pragma once

#include "ui/mainparts.h"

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
class THotZoneGroup;
class TKeyTable;

// ---- playback ----
class TPlaybackController;
class TStudyControls;
class TPlaybackSight;
// ---- study controls ----
class TKeyHelpPanel;
class TProgressLine;
class TRecordingLengths;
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
    // The desktop's media controls over this window's player, run and window; the media keys
    // pressed in the window act through them too, so that a key and the desktop's button act
    // alike.
    IMediaControls &mediaControls() const { return *m_mediaControls; }
    // The window's keys: every key it acts on wherever the focus is, and what the help says.
    const TKeyTable &keyTable() const { return *m_keys; }

    TRecordingList *recordings() const { return m_recordings; }
    IMediaPlayer *mediaPlayer() const { return m_player; }
    TPlaybackController *playback() const { return m_playback; }
    TStudyControls *study() const { return m_study; }
    TCheckListBox *checkList() const { return clbxSounds; }
    // The hot zone with the given object name, or nullptr.
    THotZone *hotZone(const QString &name) const;

    // A stop of Tab on the face, in Tab's order after Agree: the control's object name and
    // how the help names it.
    struct TFocusStop
    {
        const char *name;
        const char *said;
    };
    static const QList<TFocusStop> &focusOrder();
    // The face's tab order in the help's words (the area buttons are one stop).
    static QString tabOrderText();

    // Fills the recording list from a folder ending with "/".
    void LoadRecordingList(const QString &dir);

signals:
    // The window has really closed (not merely hidden); the program ends.
    void closed();
    // A close request hid the window but waits for the address lookup to end.
    void closeDeferred();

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
    // Stops playback and resets the queue before the list shows another area.
    void preSwitchCategory();
    // Volume slider takes the player's volume; part of FormShow.
    void playbackFirstShow();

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
    void startAddressLookup();
    // True while the address lookup runs.
    bool addressLookupRunning() const;
    // Carries out a close that waited for the address lookup.
    void deferredClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Keys that no control took, and keys the poster viewer hands on: the key table's keys act
    // here too.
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

    // ---- keys (ui/u_main_keys.cpp) ----
    // The key table, its shortcuts and the area buttons' group.
    void setupKeys();
    // Moves the volume by `step` from the level set (kept while muted), unmuting.
    void stepVolume(int step);
    // Shows area `index` and gives the list the keyboard.
    void showAreaByKey(int index);
    // Opens poster `index` in the viewer.
    void showPosterByKey(int index);
    // The keys' help over the window the key was pressed in.
    void showKeyHelp();
    TKeyTable *m_keys = nullptr;
    THotZoneGroup *m_areaGroup = nullptr;
    // ---- end keys ----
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
    TStudyControls *m_study = nullptr;
    IMediaControls *m_mediaControls = nullptr;
    // True while the window is minimised or covered and no screen reader listens: the status
    // and the progress line then wait, and are brought up to date when the window is seen.
    bool playbackUnseen() const;
    TPlaybackSight *m_sight = nullptr;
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
    // A key on Report Piracy while the popup shows acts on the popup.
    bool piracyPopupKey(QEvent *event);
    bool m_popupKeyDown = false;
    // The lookup's result arrives on this thread: show it (the worker still counts as running).
    void GetIPBackgroundWorkerWorkComplete(const QString &text);
    // ---- end online members ----
};

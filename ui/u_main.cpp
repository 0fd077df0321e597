/*
 * Builds the main window, keeps its face inert behind the conditions screen, and passes clicks,
 * keys and close requests on to the classes that do the work. The constructor creates the controls
 * part by part, installs the key filters and ends with FormCreate, which covers the face and
 * starts the address lookup. The first show event centres the window and, through FormShow, fills
 * the list from the first area's folder. After that an area button goes through showCategory,
 * which resets playback before the list's contents are replaced. A close request hides the window
 * at once but is refused while the lookup runs.
 */
#include "ui/u_main.h"

#include "artformat/mainlayout.h"
#include "core/appstate.h"
#include "playback/catalogue.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"
#include "ui/artcache.h"
#include "ui/backgroundimage.h"
#include "ui/checklistbox.h"
#include "ui/hotzone.h"
#include "ui/htmlpopup.h"
#include "ui/keytable.h"
#include "ui/u_imageviewer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <utility>

using namespace mainlayout;

namespace {

// The area table and the window's zones name the same hot zones in the same order.
constexpr bool categoryZonesMatchTheAreas()
{
    // Comparing through string_view compares the text, not the pointers, and works at compile
    // time.
    for (int i = 0; i < 6; ++i) {
        if (kCategoryZones[i].name != std::string_view(kCategories[i].hotZone) ||
            kCategoryZones[i].label != std::string_view(kCategories[i].label))
            return false;
    }
    return true;
}
// A mismatch stops the build. The index is all that ties a button to its folder: zone i gets
// handler i, which opens kCategories[i].folder.
static_assert(categoryZonesMatchTheAreas());

} // namespace

TfrmMain::TfrmMain(TMainParts parts, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint)
    , m_parts(std::move(parts))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    setFixedSize(kClientSize);
    setFont(makeFont(kWindowFont));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kWindowColour);
    setPalette(pal);
    setAutoFillBackground(true);

    // The background lies under everything; the conditions screen, made last, over everything
    // until Agree.
    imgBackground = new TBackgroundImage(QStringLiteral("imgBackground"), QStringLiteral(":/art/background.png"), this);
    imgBackground->setGeometry(QRect(QPoint(0, 0), kClientSize));
    connect(imgBackground, &TBackgroundImage::mouseDown, this, &TfrmMain::imgBackgroundMouseDown);
    // Made before setupSpine, which hands it to the check list's constructor.
    m_recordings = new TRecordingList(this);
    setupPlayer();
    setupSpine();
    setupPlayback();
    setupPosters();
    setupStudy();
    setupOnline();
    setupKeys();
    // Until Agree the keyboard belongs to the conditions screen; the list has it afterwards.
    clbxSounds->installEventFilter(this);
    tbVolume->installEventFilter(this);
    setupFocusOrder();
    // Has to come last: it uses the conditions screen, the area group and the key table, which the
    // setup calls create.
    FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::showFace(bool shown)
{
    // The controls behind the conditions screen take no focus until Agree (a screen reader
    // sees them covered, see THotZone).
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child == pnlConditions || child->isWindow())
            continue;
        if (!shown) {
            // The real policy is parked in a property so that showing the face can give it back.
            // Hiding the face twice in a row would park NoFocus over it, so the calls must
            // alternate.
            child->setProperty("focusAfterAgree", int(child->focusPolicy()));
            child->setFocusPolicy(Qt::NoFocus);
        } else if (child->property("focusAfterAgree").isValid()) {
            child->setFocusPolicy(Qt::FocusPolicy(child->property("focusAfterAgree").toInt()));
        }
    }
    // Shortcuts act wherever the focus is, so taking the focus away from the controls is not
    // enough; the key table is switched off as well.
    m_areaGroup->setReachable(shown);
    m_keys->setEnabled(shown);
}

void TfrmMain::setupSpine()
{
    clbxSounds = new TCheckListBox(m_recordings, this);
    clbxSounds->setGeometry(kListRect);
    connect(clbxSounds, &TCheckListBox::keyDown, this, &TfrmMain::clbxSoundsKeyDown);
    connect(clbxSounds, &TCheckListBox::dblClick, this, &TfrmMain::clbxSoundsDblClick);

    // The order must follow kCategoryZones: entry 3 is the glareshield handler, which calls
    // showCategory(3). The static_assert above does not cover this table.
    void (TfrmMain::*const categoryHandlers[6])() = {
        &TfrmMain::btnMiscMouseUp,        &TfrmMain::btnAFTOverheadMouseUp,    &TfrmMain::btnFWDOverheadMouseUp,
        &TfrmMain::btnGlareshieldMouseUp, &TfrmMain::btnMainInstrumentMouseUp, &TfrmMain::btnCenterConsoleMouseUp,
    };
    for (int i = 0; i < 6; ++i) {
        THotZone *zone = addHotZone(kCategoryZones[i]);
        zone->setFixedSize(kCategoryZones[i].rect.size());
        connect(zone, &THotZone::mouseUp, this, categoryHandlers[i]);
    }

    // Select All and Deselect All have no hover handlers at all.
    auto *selectAll = new THotZone(kSelectAllZone.objectName(), kSelectAllZone.accessibleLabel(), this);
    selectAll->setGeometry(kSelectAllZone.rect);
    connect(selectAll, &THotZone::mouseUp, this, &TfrmMain::btnSelectAllMouseUp);
    auto *deselectAll = new THotZone(kDeselectAllZone.objectName(), kDeselectAllZone.accessibleLabel(), this);
    deselectAll->setGeometry(kDeselectAllZone.rect);
    connect(deselectAll, &THotZone::mouseUp, this, &TfrmMain::btnDeselectAllMouseUp);

    THotZone *exitZone = addHotZone(kCloseZone);
    connect(exitZone, &THotZone::mouseUp, this, &TfrmMain::btnCloseMouseUp);
}

THotZone *TfrmMain::addHotZone(const mainlayout::TZone &spec, QWidget *parent)
{
    auto *zone = new THotZone(spec.objectName(), spec.accessibleLabel(), parent ? parent : this);
    zone->setGeometry(spec.rect);
    connect(zone, &THotZone::mouseEnter, this, &TfrmMain::btnUpdatesMouseEnter);
    connect(zone, &THotZone::mouseLeave, this, &TfrmMain::btnUpdatesMouseLeave);
    return zone;
}

THotZone *TfrmMain::hotZone(const QString &name) const
{
    // The search is recursive, so a zone placed on a child widget is found too.
    return findChild<THotZone *>(name);
}

void TfrmMain::FormCreate()
{
    startAddressLookup();
    pnlConditions->setGeometry(rect());
    pnlConditions->raise();
    QueueRun = 0;
    // No close waits for this window's lookup yet, whatever an earlier window left behind.
    CloseAllowed = true;
    // FormShow and showCategory put an area's folder after this path, so it must be set before the
    // window is first shown.
    AppDir = appstate::dataDirectoryOf(QCoreApplication::applicationFilePath());
    // Until Agree the keyboard belongs to the conditions screen.
    showFace(false);
    // showFace leaves this panel's focus policy alone, so it can still take the keyboard.
    pnlConditions->setFocus(Qt::OtherFocusReason);
    pnlConditions->installEventFilter(this);
}

bool TfrmMain::conditionsShown() const
{
    // isVisible() would also be false while the window itself is hidden, although the conditions
    // still stand.
    return !pnlConditions->isHidden();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == btnPiracy && HTMLPopup->isVisible() && piracyPopupKey(event))
        return true;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        if (!conditionsShown())
            break;
        // On the conditions screen itself (nothing else focused) Return agrees and Tab moves
        // on to its controls; any other key, and any key that reached a control behind it,
        // does nothing.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (watched == pnlConditions) {
            // Enter on the numeric pad carries KeypadModifier, so that one is masked out;
            // Shift+Return still counts as modified and is swallowed below.
            const bool plain = !(key->modifiers() & ~Qt::KeypadModifier);
            if (event->type() == QEvent::KeyPress && plain && !key->isAutoRepeat() &&
                (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                btnAgreeMouseUp();
                return true;
            }
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                break;
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmMain::piracyPopupKey(QEvent *event)
{
    // Opened from the keyboard, the popup stays until the focus moves on or Escape; Return or
    // Space (as a press and release) opens its link, as a click on it would.
    if (event->type() == QEvent::FocusOut) {
        // Returning false lets the button handle its own loss of focus as well.
        HTMLPopup->hide();
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape) {
        if (event->type() == QEvent::KeyPress)
            HTMLPopup->hide();
        return true;
    }
    const bool press = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
    if (!press || (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    if (event->type() == QEvent::KeyPress) {
        if (!key->isAutoRepeat())
            m_popupKeyDown = true;
    } else if (!key->isAutoRepeat() && std::exchange(m_popupKeyDown, false)) {
        // Opens the link only on a release whose press was seen here; a key already down when the
        // popup appeared opens nothing. Clearing the flag in the same step gives one opening per
        // press.
        HTMLPopup->activateFirstLink();
    }
    return true;
}

void TfrmMain::FormShow()
{
    playbackFirstShow();
    CurrentFolder = QString::fromLatin1(kCategories[0].folder);
    LoadRecordingList(AppDir + CurrentFolder);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again, for instance after the window is restored; centring and the first
    // list load must happen once only.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Centred on the screen when first shown (QRect::center() rounds down by a pixel).
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // With 1920 x 1040 available at (0, 0), the 840 x 620 window goes to (540, 210). Adding
        // topLeft keeps it on its own screen when that one does not start at the origin.
        move(avail.topLeft() + QPoint((avail.width() - width()) / 2, (avail.height() - height()) / 2));
    }
    if (conditionsShown())
        pnlConditions->setFocus(Qt::OtherFocusReason);
    else
        clbxSounds->setFocus(Qt::OtherFocusReason);
    FormShow();
}

void TfrmMain::FormCloseQuery(bool &canClose)
{
    hide();
    // The flag is only cleared here, so later requests are refused too until it is set to true
    // again.
    if (addressLookupRunning())
        CloseAllowed = false;
    canClose = CloseAllowed;
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        // The window is already hidden but stays alive, and closed() is not emitted for this
        // request.
        event->ignore();
        emit closeDeferred();
        return;
    }
    event->accept();
    emit closed();
}

void TfrmMain::LoadRecordingList(const QString &dir)
{
    m_recordings->clear();
    m_recordings->setRecordings(listRecordings(dir));
}

// The index must be 0 to 5; it is not checked. Choosing the area already shown also resets
// playback and reads the folder again.
void TfrmMain::showCategory(int index)
{
    preSwitchCategory();
    CurrentFolder = QString::fromLatin1(kCategories[index].folder);
    LoadRecordingList(AppDir + CurrentFolder);
}

void TfrmMain::btnMiscMouseUp()
{
    showCategory(0);
}
void TfrmMain::btnAFTOverheadMouseUp()
{
    showCategory(1);
}
void TfrmMain::btnFWDOverheadMouseUp()
{
    showCategory(2);
}
void TfrmMain::btnGlareshieldMouseUp()
{
    showCategory(3);
}
void TfrmMain::btnMainInstrumentMouseUp()
{
    showCategory(4);
}
void TfrmMain::btnCenterConsoleMouseUp()
{
    showCategory(5);
}

void TfrmMain::btnSelectAllMouseUp()
{
    m_playback->setAllChecked(true);
}

void TfrmMain::btnDeselectAllMouseUp()
{
    m_playback->setAllChecked(false);
}

void TfrmMain::btnCloseMouseUp()
{
    // Takes the same path through closeEvent as a request from the desktop, so the lookup can
    // defer this close too.
    close();
}

// Empty, but addHotZone connects every zone it makes to this pair.
void TfrmMain::btnUpdatesMouseEnter() { }
void TfrmMain::btnUpdatesMouseLeave() { }

void TfrmMain::imgBackgroundMouseDown(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    // The window has no title bar, so dragging the background moves it. The handle is null until
    // the native window exists.
    if (QWindow *handle = windowHandle())
        handle->startSystemMove();
}

void TfrmMain::clbxSoundsKeyDown(int key)
{
    if (key == Qt::Key_Space)
        m_recordings->toggleSelected();
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        PlaySelected();
}

void TfrmMain::clbxSoundsDblClick()
{
    PlaySelected();
}

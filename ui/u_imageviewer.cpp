#include "ui/u_imageviewer.h"

#include "artformat/artscales.h"
#include "core/appstate.h"
#include "poster/posterloader.h"
#include "ui/posterview.h"
#include "ui/readeraccess.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIconEngine>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

namespace {

const QString kViewerCaption = QStringLiteral("Cockpit Panel Poster Viewer");
const QString kLoadingCaption = QStringLiteral("Loading high resolution cockpit image...");
const QString kPanCaption = QStringLiteral("Use the scroll bars or click and drag to pan around the image.");
constexpr QSize kInitialSize(620, 620);
constexpr int kTopHeight = 25;
// The buttons keep their distance from the bar's right edge, as laid out for a 620 wide window.
constexpr int kDesignWidth = 620;
constexpr int kButtonSize = 28;
constexpr int kButtonTop = -2;
constexpr int kArrowStep = 40;

enum TGlyph {
    kGlyphReset,
    kGlyphIn,
    kGlyphOut
};

// The 16 x 16 glyph from the program's art with magenta keyed out; a drawn magnifier while the
// art has none.
QPixmap zoomGlyph(const QString &resource, int kind, qreal scale = 1.0)
{
    QImage art(resource);
    if (!art.isNull()) {
        art.setDevicePixelRatio(scale);
        art = art.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < art.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(art.scanLine(y));
            for (int x = 0; x < art.width(); ++x)
                if ((line[x] & 0x00FFFFFF) == 0x00FF00FF)
                    line[x] = 0;
        }
        return QPixmap::fromImage(art);
    }
    QImage drawn(16, 16, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter p(&drawn);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xE8, 0xE8, 0xE8), 1.6));
    p.drawEllipse(QRectF(1.5, 1.5, 9.5, 9.5));
    p.setPen(QPen(QColor(0xE8, 0xE8, 0xE8), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
    p.setPen(QPen(QColor(0xE8, 0xE8, 0xE8), 1.4));
    if (kind != kGlyphReset)
        p.drawLine(QPointF(4.0, 6.25), QPointF(8.5, 6.25));
    if (kind == kGlyphIn)
        p.drawLine(QPointF(6.25, 4.0), QPointF(6.25, 8.5));
    return QPixmap::fromImage(drawn);
}

// The viewer is a window of its own to assistive technology (a plain widget would be a pane).
QAccessibleInterface *viewerAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TfrmImageViewer") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

TfrmImageViewer::TfrmImageViewer(QWidget *keyTarget, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_keyTarget(keyTarget)
{
    setObjectName(QStringLiteral("frmImageViewer"));
    static const bool accessible = [] {
        QAccessible::installFactory(viewerAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setWindowTitle(kViewerCaption);
    setMinimumSize(kInitialSize);
    resize(kInitialSize);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);

    pnlTop = new QLabel(kPanCaption, this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setAlignment(Qt::AlignCenter);
    pnlTop->setAutoFillBackground(true);
    QPalette top = pnlTop->palette();
    top.setColor(QPalette::Window, QColor(0x48, 0x48, 0x48));
    top.setColor(QPalette::WindowText, Qt::white);
    pnlTop->setPalette(top);
    QFont bold(QStringLiteral("Tahoma"), 8);
    bold.setBold(true);
    pnlTop->setFont(bold);

    btnImageZoomReset =
        makeZoomButton(QStringLiteral("btnImageZoomReset"), QStringLiteral(":/art/zoom_reset.png"), kGlyphReset);
    btnImageZoomIn = makeZoomButton(QStringLiteral("btnImageZoomIn"), QStringLiteral(":/art/zoom_in.png"), kGlyphIn);
    btnImageZoomOut =
        makeZoomButton(QStringLiteral("btnImageZoomOut"), QStringLiteral(":/art/zoom_out.png"), kGlyphOut);
    connect(btnImageZoomReset, &QToolButton::clicked, this, &TfrmImageViewer::btnImageZoomResetClick);
    connect(btnImageZoomIn, &QToolButton::clicked, this, &TfrmImageViewer::btnImageZoomInClick);
    connect(btnImageZoomOut, &QToolButton::clicked, this, &TfrmImageViewer::btnImageZoomOutClick);

    imgViewer = new TPosterView(this);
    connect(imgViewer, &TPosterView::mouseDown, this, &TfrmImageViewer::imgViewerMouseDown);
    connect(imgViewer, &TPosterView::mouseMove, this, &TfrmImageViewer::imgViewerMouseMove);
    connect(imgViewer, &TPosterView::mouseUp, this, &TfrmImageViewer::imgViewerMouseUp);
    connect(imgViewer, &TPosterView::dblClick, this, &TfrmImageViewer::imgViewerDblClick);
    connect(imgViewer, &TPosterView::wheelMoved, this, &TfrmImageViewer::wheelMoved);
    btnImageZoomReset->setAccessibleName(QStringLiteral("Reset zoom"));
    btnImageZoomIn->setAccessibleName(QStringLiteral("Zoom in"));
    btnImageZoomOut->setAccessibleName(QStringLiteral("Zoom out"));
    setAccessibleName(windowTitle());

    // The poster's memory is kept while the window is hidden for a while, then given back.
    m_release.setSingleShot(true);
    m_release.setInterval(kReleaseDelayMs);
    connect(&m_release, &QTimer::timeout, this, &TfrmImageViewer::releaseMemory);

    // Wheel turns over the bar and its buttons zoom as well.
    for (QWidget *bar : std::initializer_list<QWidget *>{pnlTop, btnImageZoomReset, btnImageZoomIn, btnImageZoomOut})
        bar->installEventFilter(this);

    placeZoomButtons();
    imgViewer->setFocus();
}

TfrmImageViewer::~TfrmImageViewer() = default;

namespace {

// A zoom button's glyph at every scale it is painted at, decoded when the button is first
// drawn: the viewer is made hidden at start, before the main window's first frame.
class TZoomGlyphEngine : public QIconEngine
{
public:
    TZoomGlyphEngine(const QString &glyph, int kind)
        : m_glyph(glyph)
        , m_kind(kind)
    {
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QIconEngine *clone() const override { return new TZoomGlyphEngine(m_glyph, m_kind); }

private:
    const QIcon &icon()
    {
        if (m_icon.isNull()) {
            // The icon draws the one that suits the screen.
            m_icon.addPixmap(zoomGlyph(m_glyph, m_kind));
            for (qreal scale : artscales::kScales) {
                const QString scaled = artscales::pathAt(m_glyph, scale);
                if (scale != 1.0 && QFile::exists(scaled))
                    m_icon.addPixmap(zoomGlyph(scaled, m_kind, scale));
            }
        }
        return m_icon;
    }

    QString m_glyph;
    int m_kind;
    QIcon m_icon;
};

} // namespace

QToolButton *TfrmImageViewer::makeZoomButton(const QString &name, const QString &glyph, int kind)
{
    auto *button = new QToolButton(pnlTop);
    button->setObjectName(name);
    button->setAutoRaise(true);
    // Reached with Tab (not by a click), pressed with Space like any button.
    button->setFocusPolicy(Qt::TabFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(QIcon(new TZoomGlyphEngine(glyph, kind)));
    button->setIconSize(QSize(16, 16));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                         "QToolButton:focus { border: 1px dotted white; }"
                                         "QToolButton:pressed { background: rgba(255, 255, 255, 40); }"));
    button->resize(kButtonSize, kButtonSize);
    return button;
}

void TfrmImageViewer::placeZoomButtons()
{
    pnlTop->setGeometry(0, 0, width(), kTopHeight);
    imgViewer->setGeometry(0, kTopHeight, width(), std::max(0, height() - kTopHeight));
    const int shift = width() - kDesignWidth;
    btnImageZoomReset->move(515 + shift, kButtonTop);
    btnImageZoomIn->move(544 + shift, kButtonTop);
    btnImageZoomOut->move(573 + shift, kButtonTop);
}

void TfrmImageViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeZoomButtons();
}

QString TfrmImageViewer::topCaption() const
{
    return pnlTop->text();
}

void TfrmImageViewer::setErrorReport(TErrorReport report)
{
    m_errorReport = std::move(report);
}

void TfrmImageViewer::centreOverOwner()
{
    QWidget *owner = parentWidget() ? parentWidget()->window()
                     : m_keyTarget  ? m_keyTarget->window()
                                    : QApplication::activeWindow();
    QRect area;
    if (owner && owner != this && owner->isVisible())
        area = owner->frameGeometry();
    else if (QScreen *screen = (owner ? owner->screen() : QGuiApplication::primaryScreen()))
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    // The window manager's frame is what is centred, not the client area: its margins are the
    // ones seen at the last showing (none before the first, which is centred again once its
    // frame is known).
    m_centre = area.center();
    m_centredMargins = m_frameMargins;
    QRect frame(QPoint(), size().grownBy(m_frameMargins));
    frame.moveCenter(*m_centre);
    // The client area is placed, where the frame's margins put it: a frame position asked for a
    // hidden window is not kept by every window manager.
    setGeometry(QRect(frame.topLeft() + QPoint(m_frameMargins.left(), m_frameMargins.top()), size()));
}

void TfrmImageViewer::centreAgainOnceFramed()
{
    QWindow *handle = windowHandle();
    if (!handle || !isVisible() || !m_centre)
        return;
    // While the window manager takes the window over, it may have no frame for a moment.
    if (const QMargins margins = handle->frameMargins(); !margins.isNull())
        m_frameMargins = margins;
    if (m_frameMargins == m_centredMargins)
        return;
    QRect frame(QPoint(), size().grownBy(m_frameMargins));
    frame.moveCenter(*m_centre);
    m_centredMargins = m_frameMargins;
    setGeometry(QRect(frame.topLeft() + QPoint(m_frameMargins.left(), m_frameMargins.top()), size()));
}

void TfrmImageViewer::ShowPanelPoster(const QString &file)
{
    const quint64 serial = ++m_showSerial;
    m_zoom.reset();
    // The caption keeps the zoom it showed last; a screen reader is told the true one.
    setAccessibleName(m_zoom.caption());
    imgViewer->setScale(m_zoom.Scale);
    if (imgViewer->hasImage())
        imgViewer->fillGrey();
    pnlTop->setText(kLoadingCaption);
    if (!isVisible())
        centreOverOwner();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    // The decode starts now on the worker threads, into the grey picture's memory when the
    // sizes match; an earlier one still under way is given up.
    const QString path = AppDir + file;
    m_preparation.start(path, imgViewer->takeMemory());
    // Lets the window and its caption appear before the poster; then waits for the decode
    // without holding up the window, whose events (a newer poster asked for) go on.
    PumpWait(200);
    centreAgainOnceFramed();
    while (serial == m_showSerial && !m_preparation.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (serial != m_showSerial)
        return; // another poster was asked for meanwhile; that one wins

    poster::TPosterLoad load = m_preparation.take();
    if (!load.ok()) {
        imgViewer->keepMemory(std::move(load.spare));
        const QString message =
            QStringLiteral("Cannot open poster %1: %2").arg(QDir::toNativeSeparators(path), load.error);
        if (m_errorReport)
            m_errorReport(message);
        else
            QMessageBox::critical(this, QApplication::applicationDisplayName(), message);
        return;
    }
    imgViewer->setPoster(std::move(load.poster));
    imgViewer->setAccessibleName(QFileInfo(file).completeBaseName() + QStringLiteral(" poster"));
    imgViewer->setAccessibleDescription(
        QStringLiteral("%1 x %2 pixels").arg(imgViewer->imageSize().width()).arg(imgViewer->imageSize().height()));
    pnlTop->setText(kPanCaption);
}

void TfrmImageViewer::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    // The window's name changes with it; a reader ignores a name change of the window it is
    // in, so the new zoom is also told as a notification.
    setAccessibleName(caption);
    readeraccess::announce(this, caption.mid(caption.lastIndexOf(QLatin1String("Zoom:"))));
}

void TfrmImageViewer::zoomIn(QPointF anchor)
{
    if (!m_zoom.zoomIn())
        return;
    setCaption(m_zoom.caption());
    imgViewer->setScale(m_zoom.Scale, anchor);
}

void TfrmImageViewer::zoomOut(QPointF anchor)
{
    if (!m_zoom.zoomOut())
        return;
    setCaption(m_zoom.caption());
    imgViewer->setScale(m_zoom.Scale, anchor);
}

void TfrmImageViewer::zoomReset(QPointF anchor)
{
    m_zoom.reset();
    setCaption(m_zoom.caption());
    imgViewer->setScale(m_zoom.Scale, anchor);
}

void TfrmImageViewer::fitToWindow()
{
    const QSize image = imgViewer->imageSize();
    if (image.isEmpty())
        return;
    // The view without scroll bars, which the fitted picture does not need.
    const QSize view = imgViewer->size();
    m_zoom.fit(std::min(double(view.width()) / image.width(), double(view.height()) / image.height()));
    setCaption(m_zoom.caption());
    imgViewer->setScale(m_zoom.Scale, imgViewer->viewportCentre());
}

void TfrmImageViewer::btnImageZoomInClick()
{
    zoomIn(imgViewer->viewportCentre());
}

void TfrmImageViewer::btnImageZoomOutClick()
{
    zoomOut(imgViewer->viewportCentre());
}

void TfrmImageViewer::btnImageZoomResetClick()
{
    zoomReset(imgViewer->viewportCentre());
}

void TfrmImageViewer::MSWheelIntelliScroll(int delta, Qt::KeyboardModifiers modifiers, QPoint position)
{
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier))
        return;
    // Turned away from the user zooms out, towards the user zooms in.
    if (delta > 0)
        zoomOut(position);
    else
        zoomIn(position);
}

void TfrmImageViewer::wheelMoved(QPoint angle, QPoint pixels, Qt::KeyboardModifiers modifiers, QPoint position)
{
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) {
        m_notches.reset();
        return;
    }
    if (const auto turn = TPosterView::wheelTurn(angle, modifiers)) {
        // One zoom step for each whole notch the wheel has turned.
        const int notches = m_notches.add(*turn);
        for (int i = 0; i < std::abs(notches); ++i)
            MSWheelIntelliScroll(notches > 0 ? 120 : -120, modifiers, position);
        return;
    }
    // Sideways: a tilted wheel or a touchpad swipe pans, as far as it moved (a notch pans as
    // far as the scroll bar's own wheel step).
    imgViewer->scrollBy(pixels.x() != 0 ? -pixels.x() : -angle.x(), 0);
}

void TfrmImageViewer::imgViewerDblClick(QPoint)
{
    btnImageZoomResetClick();
}

void TfrmImageViewer::imgViewerMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons,
                                         Qt::KeyboardModifiers modifiers, QPoint position)
{
    // Any other press changes nothing: the view never holds the mouse beyond Qt's own grab.
    if (!m_drag.mouseDown(button, buttons, modifiers, false, position))
        return;
    imgViewer->setFilter(poster::TFilter::Nearest);
    imgViewer->setDragCursor(true);
}

void TfrmImageViewer::imgViewerMouseMove(QPoint position)
{
    const std::optional<QPoint> delta = m_drag.mouseMove(position);
    if (!delta)
        return;
    imgViewer->scrollBy(delta->x(), delta->y());
    imgViewer->viewport()->repaint();
}

void TfrmImageViewer::imgViewerMouseUp(Qt::MouseButton button, QPoint)
{
    if (!m_drag.mouseUp(button))
        return;
    imgViewer->setFilter(poster::TFilter::Lanczos);
    imgViewer->setDragCursor(false);
}

void TfrmImageViewer::closeEvent(QCloseEvent *event)
{
    // Closing only hides: the window is made once and shows every poster.
    event->ignore();
    hide();
}

void TfrmImageViewer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_release.stop();
}

void TfrmImageViewer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!isVisible())
        m_release.start();
}

void TfrmImageViewer::releaseMemory()
{
    if (isVisible())
        return;
    ++m_showSerial; // a poster still being waited for is not shown
    m_preparation.drop();
    imgViewer->releaseMemory();
    poster::giveBackFreedMemory();
}

// The keys the viewer acts on itself; the rest go on to the key target.
bool TfrmImageViewer::usesKey(const QKeyEvent &event) const
{
    const bool command = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (event.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
    case Qt::Key_0:
    case Qt::Key_F:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return !command;
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

void TfrmImageViewer::keyPressEvent(QKeyEvent *event)
{
    if (!usesKey(*event)) {
        if (m_keyTarget)
            QCoreApplication::sendEvent(m_keyTarget, event);
        else
            QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        btnImageZoomInClick();
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        btnImageZoomOutClick();
        break;
    case Qt::Key_0:
        btnImageZoomResetClick();
        break;
    case Qt::Key_F:
        fitToWindow();
        break;
    case Qt::Key_Home:
        imgViewer->scrollTo(0, 0);
        break;
    case Qt::Key_End:
        imgViewer->scrollTo(imgViewer->scrollMaximum().x(), imgViewer->scrollMaximum().y());
        break;
    case Qt::Key_Left:
        imgViewer->scrollBy(-kArrowStep, 0);
        break;
    case Qt::Key_Right:
        imgViewer->scrollBy(kArrowStep, 0);
        break;
    case Qt::Key_Up:
        imgViewer->scrollBy(0, -kArrowStep);
        break;
    case Qt::Key_Down:
        imgViewer->scrollBy(0, kArrowStep);
        break;
    case Qt::Key_Escape:
        close(); // hides, like the window's close button
        break;
    }
}

void TfrmImageViewer::keyReleaseEvent(QKeyEvent *event)
{
    if (!usesKey(*event) && m_keyTarget)
        QCoreApplication::sendEvent(m_keyTarget, event);
    else
        QWidget::keyReleaseEvent(event);
}

void TfrmImageViewer::windowWheel(QWheelEvent *event)
{
    event->accept();
    wheelMoved(event->angleDelta(), event->pixelDelta(), event->modifiers(), imgViewer->viewportCentre().toPoint());
}

void TfrmImageViewer::wheelEvent(QWheelEvent *event)
{
    // Turns over the view arrive through imgViewer; these are over the rest of the window.
    windowWheel(event);
}

bool TfrmImageViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        windowWheel(static_cast<QWheelEvent *>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

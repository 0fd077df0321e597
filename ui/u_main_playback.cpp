// Playback side of the main window: transport buttons, volume slider, status label, player events.
#include "ui/u_main.h"

#include "artformat/mainlayout.h"
#include "core/appstate.h"
#include "playback/mediaplayer.h"
#include "playback/nomediaplayer.h"
#include "playback/playbackcontroller.h"
#include "playback/recordinglist.h"
#include "playback/studycontrols.h"
#include "ui/artcache.h"
#include "ui/checklistbox.h"
#include "ui/hotzone.h"
#include "ui/htmllabel.h"
#include "ui/iconreflection.h"
#include "ui/mainmediacontrols.h"
#include "ui/richtext.h"
#include "ui/volumeslider.h"

#include <QAccessible>
#include <QPainter>
#include <QPolygonF>
#include <QWindow>

#include <functional>
#include <utility>

namespace {

enum class Transport {
    Play,
    Pause,
    Stop
};

using namespace mainlayout;

// On the image component's 0..255 scale; a larger value gives a fainter reflection.
constexpr int kReflection = 180;
constexpr int kIconSize = kTransportIconSize;
// Room under each icon for its mirrored reflection, which only paints.
constexpr int kReflectionHeight = 12;

// The art's icon; while the art has none, a plain drawn one, so the buttons are never blank.
QPixmap transportIcon(const QString &resource, Transport kind, qreal devicePixelRatio)
{
    QPixmap art = artcache::pixmap(resource, devicePixelRatio);
    if (!art.isNull())
        return art;
    QPixmap icon(kIconSize, kIconSize);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE6, 0xE6, 0xE6));
    switch (kind) {
    case Transport::Play:
        painter.drawPolygon(QPolygonF({QPointF(10, 7), QPointF(25, 16), QPointF(10, 25)}));
        break;
    case Transport::Pause:
        painter.drawRect(QRectF(9, 8, 5, 16));
        painter.drawRect(QRectF(18, 8, 5, 16));
        break;
    case Transport::Stop:
        painter.drawRect(QRectF(9, 9, 14, 14));
        break;
    }
    return icon;
}

// How wide `markup` is laid out on one line in `font`, as a label lays it out.
qreal markupWidth(const QString &markup, const QFont &font)
{
    TRichText text;
    QTextDocument &document = text.document();
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    document.setDefaultTextOption(option);
    document.setHtml(markup);
    document.setTextWidth(-1);
    return document.idealWidth();
}

} // namespace

// Whether a window's playback news can be seen or heard: while it is minimised or covered and
// no screen reader listens, nobody can, and the news held back is shown once it is seen again.
class TPlaybackSight : public QObject
{
public:
    TPlaybackSight(QWidget &window, std::function<void()> seenAgain)
        : QObject(&window)
        , m_window(window)
        , m_seenAgain(std::move(seenAgain))
    {
        window.installEventFilter(this);
        watchHandle();
    }

    // True (and the news noted as held back) while nobody can see or hear it. A window not on
    // the screen yet is not held back: it paints nothing anyway, and all is shown when it is.
    bool holdsBack() const
    {
        const bool unseen =
            m_wasExposed && !QAccessible::isActive() && (m_window.isMinimized() || !m_handle || !m_handle->isExposed());
        m_heldBack = m_heldBack || unseen;
        return unseen;
    }

    // The last status that was not shown; null when none waits.
    QString status;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::WinIdChange:
        case QEvent::Show:
            watchHandle();
            break;
        case QEvent::Expose:
            m_wasExposed = m_wasExposed || (m_handle && m_handle->isExposed());
            [[fallthrough]];
        case QEvent::WindowStateChange:
            // Seen again: the place and the status are made true before the window is drawn.
            if (m_heldBack && !holdsBack()) {
                m_heldBack = false;
                m_seenAgain();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Being covered and uncovered is told to the window's handle, not to the widget.
    void watchHandle()
    {
        QWindow *handle = m_window.windowHandle();
        if (handle && handle != m_handle) {
            m_handle = handle;
            handle->installEventFilter(this);
        }
    }

    QWidget &m_window;
    std::function<void()> m_seenAgain;
    QWindow *m_handle = nullptr;
    bool m_wasExposed = false;
    mutable bool m_heldBack = false;
};

bool TfrmMain::playbackUnseen() const
{
    return m_sight && m_sight->holdsBack();
}

void TfrmMain::setupPlayer()
{
    // A child made before the controller, so that the window's children take the player down
    // first and nothing it sends can reach a half-destroyed controller.
    std::unique_ptr<IMediaPlayer> player = m_parts.makePlayer ? m_parts.makePlayer() : nullptr;
    if (!player)
        player = std::make_unique<TNoMediaPlayer>();
    m_player = player.release();
    m_player->setParent(this);
    // The controller listens to the player's play states itself and tells the window what the
    // status shows.
    m_playback = new TPlaybackController(*m_player, *m_recordings, &PumpWait, this);
    // The study controls add their marks to what the controller shows.
    m_study = new TStudyControls(*m_player, *m_playback, *m_recordings, this);
    connect(m_study, &TStudyControls::statusChanged, this, &TfrmMain::WindowsMediaPlayerStatusChange);
    // What the desktop's media controls and the media keys reach: this player, run and window.
    m_mediaControls = new TMainMediaControls(*m_playback, *m_study, *m_player, *m_recordings, this, this);
}

void TfrmMain::setVolume(int volume)
{
    m_study->setVolume(qBound(0, volume, 100));
}

void TfrmMain::setupPlayback()
{
    struct Button
    {
        THotZone *&zone;
        const TZone &spec;
        const char *art;
        Transport kind;
        void (TfrmMain::*handler)();
    };
    const Button buttons[] = {
        {btnPlay, kPlayZone, ":/art/play.png", Transport::Play, &TfrmMain::btnPlayMouseUp},
        {btnPause, kPauseZone, ":/art/pause.png", Transport::Pause, &TfrmMain::btnPauseMouseUp},
        {btnStop, kStopZone, ":/art/stop.png", Transport::Stop, &TfrmMain::btnStopMouseUp},
    };
    for (const Button &b : buttons) {
        b.zone = addHotZone(b.spec);
        const QPixmap icon = transportIcon(QString::fromLatin1(b.art), b.kind, devicePixelRatioF());
        b.zone->setPicture(icon);
        auto *reflection = new TIconReflection(icon, kReflection, this);
        reflection->setGeometry(b.spec.rect.left(), b.spec.rect.bottom() + 1, kIconSize, kReflectionHeight);
        connect(b.zone, &THotZone::mouseUp, this, b.handler);
    }

    auto *volume = new TVolumeSlider(QStringLiteral("tbVolume"), this);
    volume->setGeometry(kVolumeRect);
    volume->setAccessibleName(QStringLiteral("Volume"));
    connect(volume, &TVolumeSlider::changing, this, &TfrmMain::tbVolumeChanging);
    // The slider shows the level set, which a mute keeps while the player is silent.
    connect(m_player, &IMediaPlayer::volumeChanged, volume,
            [this, volume] { volume->setValue(m_study->volumeLevel()); });
    tbVolume = volume;

    lbStatus = new THTMLabel(QStringLiteral("lbStatus"), this);
    lbStatus->setGeometry(kStatusRect);
    lbStatus->setFixedSize(kStatusRect.size());
    lbStatus->setWordWrap(false);
    // A status too long for the strip keeps its time in view; the title gives way.
    lbStatus->setKeptTail(QRegularExpression(kStatusTimeStart));
    // Before that, the study controls' status gives up a long note first, then its marks, then
    // the title, measured in the strip's own font.
    lbStatus->setFitter([this](const QString &html, const QFont &font, qreal room) {
        if (html != m_study->statusMarkup())
            return html;
        return m_study->statusLine().fittedMarkup([&font](const QString &markup) { return markupWidth(markup, font); },
                                                  room);
    });
    lbStatus->setFont(makeFont(kStatusFont));
    QPalette palette = lbStatus->palette();
    palette.setColor(QPalette::WindowText, kLabelColour);
    palette.setColor(QPalette::Text, kLabelColour);
    lbStatus->setPalette(palette);
    lbStatus->setLiveStatus(true);
    lbStatus->setHTMLText(m_study->statusMarkup());
    m_sight = new TPlaybackSight(*this, [this] {
        if (!m_sight->status.isNull())
            WindowsMediaPlayerStatusChange(std::exchange(m_sight->status, QString()));
        refreshProgress();
    });
}

void TfrmMain::PlaySelected()
{
    m_playback->playSelected();
}

void TfrmMain::btnPlayMouseUp()
{
    m_playback->play();
}

void TfrmMain::btnPauseMouseUp()
{
    m_playback->pause();
}

void TfrmMain::btnStopMouseUp()
{
    m_playback->stop();
}

void TfrmMain::WindowsMediaPlayerStatusChange(const QString &markup)
{
    if (playbackUnseen()) {
        m_sight->status = markup;
        return;
    }
    // The same status again (a mark that did not change it) is not drawn again.
    if (markup != lbStatus->htmlText())
        lbStatus->setHTMLText(markup);
}

void TfrmMain::tbVolumeChanging(int newPosition)
{
    m_study->setVolume(newPosition);
}

void TfrmMain::preSwitchCategory()
{
    m_playback->preSwitchCategory();
}

void TfrmMain::playbackFirstShow()
{
    // Qt paints every widget into a back buffer already, so the slider needs no switch for it.
    tbVolume->setValue(m_study->volumeLevel());
}

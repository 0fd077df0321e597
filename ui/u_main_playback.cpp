// Playback side of the main window: transport buttons, volume slider, status label, player events.
#include "u_main.h"

#include "appstate.h"
#include "checklistbox.h"
#include "hotzone.h"
#include "htmllabel.h"
#include "mediaplayer.h"
#include "playbackcontroller.h"
#include "qtmediaplayer.h"
#include "recordinglist.h"
#include "volumeslider.h"

#include <QPainter>
#include <QPolygonF>

namespace {

enum class Transport { Play, Pause, Stop };

// On the image component's 0..255 scale; a larger value gives a fainter reflection.
constexpr int kReflection = 180;
constexpr int kIconSize = 32;
// Room under each icon for its mirrored reflection.
constexpr int kReflectionHeight = 12;
constexpr int kTransportTop = 483;

// The art's icon; while the art has none, a plain drawn one, so the buttons are never blank.
QPixmap transportIcon(const QString &resource, Transport kind)
{
    QPixmap art(resource);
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

} // namespace

void TfrmMain::setupPlayback()
{
    // Created before the controller, so that the window's children take the player down first
    // and nothing it sends can reach a half-destroyed controller.
    WindowsMediaPlayer = new TQtMediaPlayer(this);
    m_playback = new TPlaybackController(*WindowsMediaPlayer, *m_recordings, &PumpWait, this);
    connect(WindowsMediaPlayer, &IMediaPlayer::playStateChange, this,
            &TfrmMain::WindowsMediaPlayerPlayStateChange);
    connect(WindowsMediaPlayer, &IMediaPlayer::statusChange, this,
            &TfrmMain::WindowsMediaPlayerStatusChange);

    struct Button {
        THotZone *&zone;
        const char *name;
        const char *label;
        int left;
        const char *art;
        Transport kind;
        void (TfrmMain::*handler)();
    };
    const Button buttons[] = {
        {btnPlay, "btnPlay", "Play", 447, ":/art/play.png", Transport::Play, &TfrmMain::btnPlayMouseUp},
        {btnPause, "btnPause", "Pause", 484, ":/art/pause.png", Transport::Pause, &TfrmMain::btnPauseMouseUp},
        {btnStop, "btnStop", "Stop", 521, ":/art/stop.png", Transport::Stop, &TfrmMain::btnStopMouseUp},
    };
    for (const Button &b : buttons) {
        b.zone = addHotZone(QString::fromLatin1(b.name), QString::fromLatin1(b.label),
                            QRect(b.left, kTransportTop, kIconSize, kIconSize + kReflectionHeight));
        b.zone->setPicture(transportIcon(QString::fromLatin1(b.art), b.kind), kReflection);
        connect(b.zone, &THotZone::mouseUp, this, b.handler);
    }

    auto *volume = new TVolumeSlider(QStringLiteral("tbVolume"), this);
    volume->setGeometry(650, 490, 143, 20);
    connect(volume, &TVolumeSlider::changing, this, &TfrmMain::tbVolumeChanging);
    tbVolume = volume;
    QWidget::setTabOrder(clbxSounds, tbVolume);

    lbStatus = new THTMLabel(QStringLiteral("lbStatus"), this);
    lbStatus->setGeometry(204, 534, 590, 13);
    lbStatus->setFixedSize(590, 13);
    lbStatus->setWordWrap(false);
    QFont statusFont(QStringList{QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    statusFont.setPixelSize(11);
    lbStatus->setFont(statusFont);
    QPalette palette = lbStatus->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    lbStatus->setPalette(palette);
    lbStatus->setHTMLText(QStringLiteral("<b>Status:</b> Stopped"));
}

void TfrmMain::PlaySelected()
{
    m_playback->playSelected();
}

void TfrmMain::PlayNextChecked()
{
    m_playback->playNextChecked();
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

void TfrmMain::WindowsMediaPlayerPlayStateChange(int newState)
{
    m_playback->playStateChange(newState);
}

void TfrmMain::WindowsMediaPlayerStatusChange()
{
    lbStatus->setHTMLText(m_playback->statusMarkup());
}

void TfrmMain::tbVolumeChanging(int newPosition)
{
    m_playback->setVolume(newPosition);
}

void TfrmMain::PreSwitchCategory()
{
    m_playback->preSwitchCategory();
}

void TfrmMain::PlaybackFirstShow()
{
    // Qt paints every widget into a back buffer already, so the slider needs no switch for it.
    tbVolume->setValue(m_playback->playerVolume());
}

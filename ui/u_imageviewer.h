#pragma once

#include "poster/posterpreparation.h"
#include "ui/pandrag.h"
#include "ui/posterzoom.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;
class TPosterView;

// The cockpit poster viewer: a resizable window that shows one large poster with zoom and pan.
// Closing it only hides it; the same window shows every poster. Keys it has no use for go on to
// `keyTarget` (the main window), so the program's keys work while the viewer has the focus.
class TfrmImageViewer : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmImageViewer(QWidget *keyTarget = nullptr, QWidget *parent = nullptr);
    ~TfrmImageViewer() override;

    // Shows the window (restored if it was minimised) and loads the poster at AppDir + file (a
    // path with "/"): the decode starts at once on the worker threads, the poster appears once
    // it is done and the window has shown its loading caption for 200 ms. A poster that cannot
    // be opened is reported ("Cannot open poster <path>: <reason>") and the window stays open
    // with the loading caption. A call made meanwhile gives this one's poster up for its own.
    void ShowPanelPoster(const QString &file);

    // ---- handlers ----
    void btnImageZoomInClick();
    void btnImageZoomOutClick();
    void btnImageZoomResetClick();
    // A wheel turn reaching the window (delta 120 a notch, positive away from the user) at
    // `position` in imgViewer's viewport coordinates.
    void MSWheelIntelliScroll(int delta, Qt::KeyboardModifiers modifiers, QPoint position);
    // F: the nearest zoom step at which the whole poster fits in the view.
    void fitToWindow();
    void imgViewerDblClick(QPoint position);
    void imgViewerMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                            QPoint position);
    void imgViewerMouseMove(QPoint position);
    void imgViewerMouseUp(Qt::MouseButton button, QPoint position);

    // ---- state, for the window's users and tests ----
    float scale() const { return m_zoom.Scale; }
    bool dragActive() const { return m_drag.DragActive; }
    QString topCaption() const;
    TPosterView *viewer() const { return imgViewer; }
    // The decode of the poster asked for last (finished or under way).
    const poster::TPosterPreparation &preparation() const { return m_preparation; }

    // Where a poster that cannot be opened is reported; by default a message box. Tests read
    // the message instead.
    using TErrorReport = std::function<void(const QString &message)>;
    void setErrorReport(TErrorReport report);

    // How long the window stays hidden before the poster's memory goes back to the system
    // (kept until then for a quick reopen).
    static constexpr int kReleaseDelayMs = 30000;
    void setReleaseDelay(int ms) { m_release.setInterval(ms); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wheelMoved(QPoint angle, QPoint pixels, Qt::KeyboardModifiers modifiers, QPoint position);
    void windowWheel(QWheelEvent *event);
    bool usesKey(const QKeyEvent &event) const;
    void setCaption(const QString &caption);
    void releaseMemory();
    void zoomIn(QPointF anchor);
    void zoomOut(QPointF anchor);
    void zoomReset(QPointF anchor);
    void placeZoomButtons();
    void centreOverOwner();
    void centreAgainOnceFramed();
    QToolButton *makeZoomButton(const QString &name, const QString &glyph, int kind);

    TPosterZoom m_zoom;
    TWheelNotches m_notches;
    TPanDrag m_drag;
    QPointer<QWidget> m_keyTarget;
    QTimer m_release;
    // Tells a ShowPanelPoster that waits whether a newer one has started meanwhile.
    quint64 m_showSerial = 0;
    TErrorReport m_errorReport;
    // The window manager's frame as last seen, the frame the window was centred with, and the
    // point it was centred on.
    QMargins m_frameMargins;
    QMargins m_centredMargins;
    std::optional<QPoint> m_centre;
    // The next poster, decoded during the pause.
    poster::TPosterPreparation m_preparation;

    QLabel *pnlTop = nullptr;
    QToolButton *btnImageZoomReset = nullptr;
    QToolButton *btnImageZoomIn = nullptr;
    QToolButton *btnImageZoomOut = nullptr;
    TPosterView *imgViewer = nullptr;
};

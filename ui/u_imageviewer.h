#pragma once

#include "pandrag.h"
#include "posterpreparation.h"
#include "posterzoom.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;
class TPosterView;

// The cockpit poster viewer: a resizable window that shows one large poster with zoom and pan.
// Closing it only hides it; the same window shows every poster.
class TfrmImageViewer : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmImageViewer(QWidget *parent = nullptr);
    ~TfrmImageViewer() override;

    // Shows the window and loads the poster at AppDir + file (a path with "/"). A poster that
    // cannot be opened is reported ("Cannot open poster <path>: <reason>") and the window stays
    // open with the loading caption.
    void ShowPanelPoster(const QString &file);

    // ---- handlers ----
    void btnImageZoomInClick();
    void btnImageZoomOutClick();
    void btnImageZoomResetClick();
    // A wheel turn reaching the window (delta 120 a notch, positive away from the user) at
    // `position` in imgViewer's viewport coordinates.
    void MSWheelIntelliScroll(int delta, Qt::KeyboardModifiers modifiers, QPoint position);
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

    // Where a poster that cannot be opened is reported; by default a message box. Tests read
    // the message instead.
    using TErrorReport = std::function<void(const QString &message)>;
    void setErrorReport(TErrorReport report);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowWheel(QWheelEvent *event);
    void zoomIn(QPointF anchor);
    void zoomOut(QPointF anchor);
    void zoomReset(QPointF anchor);
    void placeZoomButtons();
    void centreOverOwner();
    QToolButton *makeZoomButton(const QString &name, const QString &glyph, int kind);

    TPosterZoom m_zoom;
    TPanDrag m_drag;
    // Tells a ShowPanelPoster that waits whether a newer one has started meanwhile.
    quint64 m_showSerial = 0;
    TErrorReport m_errorReport;
    // The next poster's memory, made ready during the pause before its decode.
    poster::TPosterPreparation m_preparation;

    QLabel *pnlTop = nullptr;
    QToolButton *btnImageZoomReset = nullptr;
    QToolButton *btnImageZoomIn = nullptr;
    QToolButton *btnImageZoomOut = nullptr;
    TPosterView *imgViewer = nullptr;
};

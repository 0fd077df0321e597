#pragma once

#include "poster/resampler.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <memory>
#include <optional>

namespace poster {
class TPoster;
}

// The scrolling poster view (imgViewer): draws only the visible part of a poster at a scale,
// centred when smaller than the view, over a #C8C8C8 background, with scroll bars and a size
// grip. Mouse, wheel and double-click input is reported to the window, which decides what it
// means; the view itself only scrolls (scroll bars, plain arrow and page keys). To assistive
// technology it is a named, scrollable image.
class TPosterView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TPosterView(QWidget *parent = nullptr);
    ~TPosterView() override;

    // Shows `poster` (nullptr: nothing) from its top-left corner at the current scale.
    void setPoster(std::unique_ptr<poster::TPoster> poster);
    // The poster shown; nullptr while grey or empty.
    const poster::TPoster *poster() const { return m_grey ? nullptr : m_poster.get(); }
    // Keeps the picture's place and size but shows it all grey (#AAAAAA). The poster's memory
    // stays, for the next poster to be decoded into (takeMemory).
    void fillGrey();
    // Hands over the poster's memory (or the memory kept) for reuse; the view shows grey where
    // the picture was.
    std::unique_ptr<poster::TPoster> takeMemory();
    // Keeps `memory` (a poster not to be shown) for the next load; the view shows what it did.
    void keepMemory(std::unique_ptr<poster::TPoster> memory);
    // Lets go of the picture and any memory kept: the view is empty.
    void releaseMemory();
    // True while the view holds a picture, grey or not.
    bool hasImage() const { return !m_imageSize.isEmpty(); }
    bool isGrey() const { return m_grey; }
    QSize imageSize() const { return m_imageSize; }

    double scale() const { return m_scale; }
    // Draws at `scale`, keeping the picture point under `anchor` (viewport coordinates) where
    // it is as far as the scroll range allows.
    void setScale(double scale, QPointF anchor);
    // The same about the middle of the view.
    void setScale(double scale);
    QPointF viewportCentre() const;

    poster::TFilter filter() const { return m_filter; }
    void setFilter(poster::TFilter filter);

    // Scrolls by (dx, dy) view pixels; positive values move the view right and down over the
    // picture. Clamped to the scroll range.
    void scrollBy(int dx, int dy);
    QPoint scrollPosition() const;
    // The point of the full-size picture under a viewport point.
    QPointF imagePointAt(QPointF viewportPoint) const;
    // Where the picture's top-left corner is drawn, in viewport coordinates.
    QPoint imageOffset() const;
    // The picture's size on screen at the current scale.
    QSize contentSize() const;

    // The four-way move pointer while panning, the default pointer otherwise.
    void setDragCursor(bool dragging);

    // Shows the point at `x` and `y` of the scroll range at the view's top-left corner, as far
    // as the range allows.
    void scrollTo(double x, double y);
    QPoint scrollMaximum() const;

    // How far a wheel event turns the wheel (120 a notch, positive away from the user), or
    // nothing for a sideways tilt or swipe. With Alt held X11 reports the wheel as a horizontal
    // turn, so then the larger of the two axes is the turn.
    static std::optional<int> wheelTurn(QPoint angle, Qt::KeyboardModifiers modifiers);
    static std::optional<int> wheelTurn(const QWheelEvent &event);

signals:
    void mouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint position);
    void mouseMove(QPoint position);
    void mouseUp(Qt::MouseButton button, QPoint position);
    void dblClick(QPoint position);
    // A wheel moved over the view or its scroll bars: `angle` in eighths of a degree (120 a
    // notch, y positive when turned away from the user, x positive to the left), `pixels` what
    // a touchpad reports (or nothing), `position` in viewport coordinates.
    void wheelMoved(QPoint angle, QPoint pixels, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintPicture(QPainter &painter);
    void updateScrollBars();

    std::unique_ptr<poster::TPoster> m_poster;
    // Memory of a poster not shown (a failed load's), kept for the next load.
    std::unique_ptr<poster::TPoster> m_spare;
    QSize m_imageSize;
    bool m_grey = false;
    double m_scale = 1.0;
    poster::TFilter m_filter = poster::TFilter::Lanczos;

    // The last drawn frame, reused while nothing that shapes it changes.
    QImage m_frame;
    struct TFrameKey
    {
        const poster::TPoster *poster = nullptr;
        double scale = 0.0;
        QPointF origin;
        QSize size;
        poster::TFilter filter = poster::TFilter::Lanczos;
        bool operator==(const TFrameKey &) const = default;
    } m_frameKey;
};

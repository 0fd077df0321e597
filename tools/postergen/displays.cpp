/*
 * Draws the poster's cockpit displays and standby instruments with QPainter, using fixed sample
 * readings written into the code. Each public function takes a control whose pos is the centre of
 * its body. The glass displays first paint a housing and get the glass rectangle back, then clip
 * to it, paint back to front, add the sheen last and restore the painter. The round instruments
 * start with a case that returns the face radius, then add marks, and finally needles or knobs.
 * Sizes are mostly fractions of the glass or face, so drawings scale with the body. Painter pen
 * and brush are shared state that helpers change.
 */
#include "tools/postergen/drawcontrols.h"
#include "tools/postergen/paintkit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

using namespace Kit;

namespace Draw {

namespace {

// The horizon colours are shared by the display and standby attitude drawings through attitude().
// The High and Low shades are the ends of the gradients furthest from the horizon, while kSky and
// kGround meet at the horizon line.
const QColor kSky(0x2a, 0x7c, 0xd6);
const QColor kSkyHigh(0x13, 0x52, 0xa8);
const QColor kGround(0x8c, 0x5a, 0x2a);
const QColor kGroundLow(0x5e, 0x3a, 0x18);
const QColor kScreenWhite(0xf2, 0xf2, 0xf2);
const QColor kScreenGreen(0x3c, 0xf0, 0x5a);
const QColor kScreenCyan(0x30, 0xe0, 0xf4);
const QColor kScreenMagenta(0xff, 0x50, 0xf2);
// Background of the moving tapes, used through a copy with its own alpha. The vertical speed scale
// and heading disc in pfd() spell out the same three components as literals, so a change here does
// not reach them.
const QColor kTape(0x45, 0x4a, 0x52);

// Turns the centre-based control position into the top-left based rectangle that Qt expects. A
// body 400 by 300 at pos (1000, 1000) gives a rectangle starting at (800, 850).
QRectF bodyRect(const TControl &c)
{
    const QSizeF s = bodySize(c);
    return {c.pos.x() - s.width() / 2, c.pos.y() - s.height() / 2, s.width(), s.height()};
}

// Display unit housing: returns the glass area inside it.
QRectF displayUnit(QPainter &p, const QRectF &r, const QString &name)
{
    // The body is kept as a path because the shadow helper and the housing fill both need the same
    // outline; the shadow has to go first or it would darken the housing.
    QPainterPath body;
    body.addRoundedRect(r, 36, 36);
    shadow(p, body, QPointF(18, 24), 120);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x3a, 0x3f, 0x45));
    g.setColorAt(1, QColor(0x22, 0x26, 0x2a));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x0e, 0x10, 0x12), 5));
    p.drawPath(body);
    // One inset, taken from the width, is used on the left, top and right so those borders match.
    // The bottom gets 1.9 times as much to make room for the knob and name: a body 1000 wide has
    // borders of 55 and a lip of 104.5.
    const double inset = r.width() * 0.055;
    const QRectF glass = r.adjusted(inset, inset, -inset, -inset * 1.9);
    // The bezel is painted 8 units larger than the glass on each side and the glass is then filled
    // over it, which leaves a thin rim. The returned rectangle excludes that rim, so content
    // clipped to it cannot cover the bezel.
    p.setBrush(QColor(0x02, 0x03, 0x04));
    p.setPen(QPen(QColor(0x55, 0x5b, 0x62), 4));
    p.drawRoundedRect(glass.adjusted(-8, -8, 8, 8), 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x04, 0x05, 0x07));
    p.drawRect(glass);
    // Brightness knob and the unit's name along the bottom lip.
    const double lip = (r.bottom() + glass.bottom()) / 2;
    // The knob, its caption and the unit name share the lip's mid-height and scale with inset, so
    // they stay between the glass and the lower edge when the body size changes.
    roundKnob(p, QPointF(r.right() - inset * 1.6, lip), inset * 0.42, 40);
    Kit::text(p, QPointF(r.right() - inset * 1.6, lip + inset * 0.62), QStringLiteral("BRT"), labelFont(24),
              kEngraveDim);
    Kit::text(p, QPointF(r.left() + inset, lip), name, labelFont(40), kEngrave, Qt::AlignLeft | Qt::AlignVCenter);
    // Three corners get a screw; the bottom right is left out because the brightness knob sits
    // there. The last argument comes from the screw's own position, so a given layout draws the
    // same on each run.
    for (const QPointF at : {r.topLeft() + QPointF(inset / 2, inset / 2), r.topRight() + QPointF(-inset / 2, inset / 2),
                             r.bottomLeft() + QPointF(inset / 2, -inset / 2)})
        screw(p, at, 14, int(at.x()));
    return glass;
}

// Lays a faint diagonal reflection over the finished screen. It has to come after the other
// content, since it is a translucent layer and would otherwise be painted over. It leaves the
// painter with no pen and the gradient as its brush.
void glassSheen(QPainter &p, const QRectF &glass)
{
    QLinearGradient gl(glass.topLeft(), glass.bottomRight());
    gl.setColorAt(0, QColor(255, 255, 255, 16));
    // The two stops at 0.4 and 0.41 sit almost together, so the highlight fades from alpha 16 to 3
    // and then ends in a visible edge instead of dissolving. Beyond 0.41 the fill is fully
    // transparent.
    gl.setColorAt(0.4, QColor(255, 255, 255, 3));
    gl.setColorAt(0.41, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gl);
    p.drawRect(glass);
}

// Shorthand for text on the glass: it picks the label font from a pixel size and defaults to
// regular weight, centred on the given point. With other alignments the point becomes the matching
// edge or corner of the text.
void screenText(QPainter &p, QPointF at, const QString &s, double px, const QColor &colour,
                Qt::Alignment align = Qt::AlignCenter, bool bold = false)
{
    Kit::text(p, at, s, labelFont(px, bold), colour, align);
}

// Attitude sphere clipped into clip: pitch and bank in degrees, pxPerDeg vertical scale.
void attitude(QPainter &p, const QPainterPath &clip, QPointF centre, double pxPerDeg, double pitch, double bank,
              double ladderHalf)
{
    // The save and restore pair confines the clip and the transform to this function.
    // IntersectClip narrows an existing clip instead of replacing it, so a display's glass limit
    // still holds while the sphere is drawn.
    p.save();
    p.setClipPath(clip, Qt::IntersectClip);
    // The order matters: the origin moves to the centre, the world turns against the bank, and
    // only then does the horizon slide along the turned vertical axis. Shifting before rotating
    // would move the horizon straight down the page regardless of bank. A positive pitch lowers
    // the horizon; 2.5 degrees at 10 units per degree moves it 25 units down.
    p.translate(centre);
    p.rotate(-bank);
    p.translate(0, pitch * pxPerDeg);
    // Half-size of the sky and ground fills around the horizon. It must exceed the distance from
    // the horizon to the furthest corner of the clip, even when tilted, or bare background would
    // show.
    const double big = 4000;
    // The gradient spans 40 degrees above the horizon; further up Qt extends the end colour. The
    // ground below mirrors this. Both are in the shifted coordinates, so the shading travels with
    // the horizon.
    QLinearGradient sky(0, -pxPerDeg * 40, 0, 0);
    sky.setColorAt(0, kSkyHigh);
    sky.setColorAt(1, kSky);
    p.fillRect(QRectF(-big, -big, 2 * big, big), sky);
    QLinearGradient ground(0, 0, 0, pxPerDeg * 40);
    ground.setColorAt(0, kGround);
    ground.setColorAt(1, kGroundLow);
    p.fillRect(QRectF(-big, 0, 2 * big, big), ground);
    p.setPen(QPen(kScreenWhite, std::max(3.0, pxPerDeg * 0.28)));
    p.drawLine(QPointF(-big, 0), QPointF(big, 0));
    const QFont f = labelFont(pxPerDeg * 1.7, false);
    // Pitch ladder from 30 degrees down to 30 up in steps of five, leaving out zero because the
    // horizon line is already there. Page y grows downward, hence the minus sign: the +10 line
    // lies above the horizon. Tens are full length with an unsigned number at both ends, the fives
    // are 45 percent as long and unnumbered.
    for (int d = -30; d <= 30; d += 5) {
        if (d == 0)
            continue;
        const double y = -d * pxPerDeg;
        const bool major = d % 10 == 0;
        const double half = major ? ladderHalf : ladderHalf * 0.45;
        p.setPen(QPen(kScreenWhite, std::max(2.0, pxPerDeg * 0.2)));
        p.drawLine(QPointF(-half, y), QPointF(half, y));
        if (major) {
            const QString n = QString::number(std::abs(d));
            Kit::text(p, QPointF(-half - pxPerDeg * 1.6, y), n, f, kScreenWhite);
            Kit::text(p, QPointF(half + pxPerDeg * 1.6, y), n, f, kScreenWhite);
        }
    }
    // Short marks halfway between the five-degree lines, from -27.5 to 27.5. The values are exact
    // in binary, so the loop reaches its last mark without rounding trouble.
    for (double d = -27.5; d <= 27.5; d += 5) {
        const double y = -d * pxPerDeg;
        p.drawLine(QPointF(-ladderHalf * 0.2, y), QPointF(ladderHalf * 0.2, y));
    }
    p.restore();
}

// Fixed aircraft symbol: two wing bars and a centre square.
void aircraftSymbol(QPainter &p, QPointF c, double span)
{
    // Thickness of the bars, from which the outlines and centre square are also derived. The
    // symbol is drawn in page coordinates, not the sphere's, so it stays level while the horizon
    // moves behind it.
    const double t = span * 0.045;
    p.setPen(QPen(Qt::black, t * 0.35));
    p.setBrush(Qt::black);
    // One half of the symbol: a bar from 18 to 50 percent of span away from the centre, with a
    // short leg hanging from its inner end. dir is -1 or 1 and mirrors the x offsets, so the tips
    // end up exactly span apart.
    auto wing = [&](double dir) {
        QPolygonF w;
        w << c + QPointF(dir * span * 0.18, -t / 2) << c + QPointF(dir * span * 0.5, -t / 2)
          << c + QPointF(dir * span * 0.5, t / 2) << c + QPointF(dir * span * 0.25, t / 2)
          << c + QPointF(dir * span * 0.25, t * 2.2) << c + QPointF(dir * span * 0.18, t * 2.2);
        p.setBrush(Qt::black);
        p.setPen(QPen(kScreenWhite, t * 0.3));
        p.drawPolygon(w);
    };
    wing(-1);
    wing(1);
    p.setBrush(Qt::black);
    p.setPen(QPen(kScreenWhite, t * 0.3));
    p.drawRect(QRectF(c.x() - t * 0.7, c.y() - t * 0.7, t * 1.4, t * 1.4));
}

// A vertical tape (speed or altitude) with a centred readout box.
void tape(QPainter &p, const QRectF &r, double value, double step, int labelEvery, double pxPerUnit, bool rightSide,
          const QString &readout, double bug, const QColor &bugColour)
{
    // The tape proper is drawn under a clip, so ticks, numbers and the bug are cut cleanly at its
    // ends. The clip is released before the readout box is drawn on top.
    p.save();
    p.setPen(Qt::NoPen);
    QColor bg = kTape;
    bg.setAlpha(220);
    p.setBrush(bg);
    p.drawRect(r);
    p.setClipRect(r);
    const double cy = r.center().y();
    // Finds the first mark at or below the lower edge. The speed tape on a glass 1000 high is 600
    // tall at 6 units per knot, so it shows 50 either side of 250 and starts at 200; the altitude
    // tape starts at 11600. pxPerUnit and step must be positive, as both are divisors and step
    // also drives the loop.
    const double first = std::floor((value - r.height() / 2 / pxPerUnit) / step) * step;
    // One font size serves the whole tape, chosen from a number a full tape height above value.
    // For the speed tape that is 350, above the last mark the loop visits at 310, so the sample
    // has at least as many digits as the labels.
    QFont f = labelFont(r.width() * 0.26, false);
    f.setPixelSize(
        int(fitSize(QString::number(qint64(value + r.height() / pxPerUnit)), f, r.width() * 0.26, r.width() * 0.72)));
    // Runs one step beyond the upper edge so that a number whose mark is just outside still shows
    // its visible part; the clip trims the rest. Marks below zero are skipped, which leaves the
    // tape blank there when value is small.
    for (double v = first; v <= value + r.height() / 2 / pxPerUnit + step; v += step) {
        if (v < 0)
            continue;
        const double y = cy - (v - value) * pxPerUnit;
        // labelEvery counts steps, not units: with step 10 and labelEvery 2 the numbers appear at
        // 200, 220, 240. The quotient is rounded before the modulo because v is a floating-point
        // sum. labelEvery must not be zero.
        const bool labelled = int(std::lround(v / step)) % labelEvery == 0;
        const double tick = r.width() * (labelled ? 0.16 : 0.1);
        p.setPen(QPen(kScreenWhite, 4));
        // rightSide describes where the tape stands relative to the attitude window: its ticks
        // then go on the left edge with numbers to their right, and the other case is the mirror
        // image, so ticks always face the window.
        if (rightSide)
            p.drawLine(QPointF(r.left(), y), QPointF(r.left() + tick, y));
        else
            p.drawLine(QPointF(r.right() - tick, y), QPointF(r.right(), y));
        if (labelled) {
            const QString n = QString::number(qint64(std::lround(v)));
            if (rightSide)
                Kit::text(p, QPointF(r.left() + tick + 12, y), n, f, kScreenWhite, Qt::AlignLeft | Qt::AlignVCenter);
            else
                Kit::text(p, QPointF(r.right() - tick - 12, y), n, f, kScreenWhite, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Selected value bug.
    const double by = cy - (bug - value) * pxPerUnit;
    // The bug is placed on the same scale as the ticks: a target of 12000 against 11990 at 0.9
    // units per foot puts it 9 units above the middle. It is still inside the clip, so a target
    // beyond the tape's range disappears instead of being held at the end.
    p.setPen(QPen(bugColour, 5));
    p.setBrush(Qt::NoBrush);
    const double bw = r.width() * 0.12;
    const double bx = rightSide ? r.left() : r.right() - bw;
    QPolygonF b;
    b << QPointF(bx, by - bw) << QPointF(bx + bw, by - bw) << QPointF(bx + bw, by + bw) << QPointF(bx, by + bw);
    p.drawPolyline(b);
    p.restore();
    // Readout box with a pointer toward the tape.
    const double bh = r.width() * 0.42;
    // The box covers 86 percent of the tape width and leaves space on the tick side for the
    // pointer. In both cases the pointer's tip stops 2 percent of the width short of the tick
    // edge.
    const QRectF box = rightSide ? QRectF(r.left() + r.width() * 0.12, cy - bh / 2, r.width() * 0.86, bh)
                                 : QRectF(r.left() + r.width() * 0.02, cy - bh / 2, r.width() * 0.86, bh);
    QPainterPath path;
    path.addRect(box);
    QPolygonF notch;
    if (rightSide)
        notch << QPointF(box.left(), cy - bh * 0.22) << QPointF(box.left() - r.width() * 0.1, cy)
              << QPointF(box.left(), cy + bh * 0.22);
    else
        notch << QPointF(box.right(), cy - bh * 0.22) << QPointF(box.right() + r.width() * 0.1, cy)
              << QPointF(box.right(), cy + bh * 0.22);
    // The pointer is a separate triangle touching the box along one side. simplified() merges the
    // two into a single outline; without it the shared side would be stroked as a white line
    // between box and pointer.
    path.addPolygon(notch);
    path.setFillRule(Qt::WindingFill);
    p.setBrush(Qt::black);
    p.setPen(QPen(kScreenWhite, 4));
    p.drawPath(path.simplified());
    // The readout is passed as text, independent of value, so callers must keep the two in step.
    // Its size is fitted to the box less 16 units, which keeps longer strings off the border.
    QFont bf = labelFont(bh * 0.62);
    bf.setPixelSize(int(fitSize(readout, bf, bh * 0.62, box.width() - 16)));
    textIn(p, box, Qt::AlignCenter, readout, bf, kScreenWhite);
}

// Draws the part of a compass ring between from and to, both in degrees relative to heading, which
// lies at the top. The ring's outline is left to the caller. labelStep should be a multiple of
// ten, since the numbers are made by dividing by ten.
void compassArc(QPainter &p, QPointF c, double r, double heading, double from, double to, int labelStep, double px)
{
    p.save();
    const QFont f = labelFont(px, false);
    for (int d = 0; d < 360; d += 5) {
        // Brings the difference into -180 to 180 so the arc works across north. With heading 350,
        // the mark for 10 starts as -340 and becomes 20, to the right of the top; without this it
        // would fail the range test and be missing.
        double rel = d - heading;
        while (rel > 180)
            rel -= 360;
        while (rel < -180)
            rel += 360;
        if (rel < from || rel > to)
            continue;
        const bool major = d % 10 == 0;
        p.setPen(QPen(kScreenWhite, major ? 5 : 3));
        p.drawLine(polar(c, r, rel), polar(c, r - (major ? r * 0.06 : r * 0.035), rel));
        if (d % labelStep == 0) {
            // Compass numbers drop the final zero, so 280 reads 28. Multiples of 30 are set 1.2
            // times larger. The inner save and restore lets each number turn with its radius
            // without affecting the next mark.
            const QString n = QString::number(d / 10);
            p.save();
            p.translate(polar(c, r - r * 0.12, rel));
            p.rotate(rel);
            Kit::text(p, QPointF(0, 0), n, d % 30 == 0 ? labelFont(px * 1.2, false) : f, kScreenWhite);
            p.restore();
        }
    }
    p.restore();
}

} // namespace

void pfd(QPainter &p, const TControl &c)
{
    // The label doubles as the name on the housing, with a fixed fallback when the control has
    // none. The housing must be drawn before the clip below is set, because its edge, shadow and
    // knob lie outside the glass.
    const QRectF S = displayUnit(p, bodyRect(c), c.label.isEmpty() ? QStringLiteral("PFD") : c.label);
    const double w = S.width();
    const double h = S.height();
    p.save();
    p.setClipRect(S);
    // Attitude indicator.
    const QPointF ac(S.left() + w * 0.47, S.top() + h * 0.44);
    const QRectF ar(ac.x() - w * 0.25, ac.y() - h * 0.25, w * 0.5, h * 0.5);
    QPainterPath clip;
    clip.addRoundedRect(ar, w * 0.06, w * 0.06);
    // Vertical scale in units per degree. The window is half the glass height, so it shows 20
    // degrees either side of its centre; with 2.5 degrees of pitch that runs from 22.5 up to 17.5
    // down. The flight director offset below uses the same scale.
    const double ppd = h * 0.0125;
    attitude(p, clip, ac, ppd, 2.5, 0, w * 0.08);
    // Bank scale and pointer.
    p.setPen(QPen(kScreenWhite, 5));
    for (int a : {-60, -45, -30, -20, -10, 10, 20, 30, 45, 60})
        p.drawLine(polar(ac, w * 0.23, a), polar(ac, w * (std::abs(a) % 30 == 0 ? 0.255 : 0.245), a));
    // The hollow triangle marks zero bank with its tip pointing inward, and the filled one below
    // it points outward to meet it. The filled pointer is fixed at zero to match the bank of 0
    // passed to attitude(), so the two have to change together.
    QPolygonF zero;
    zero << polar(ac, w * 0.232, 0) << polar(ac, w * 0.26, -3) << polar(ac, w * 0.26, 3);
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(zero);
    QPolygonF ptr;
    ptr << polar(ac, w * 0.225, 0) << polar(ac, w * 0.2, -3.5) << polar(ac, w * 0.2, 3.5);
    p.setBrush(kScreenWhite);
    p.drawPolygon(ptr);
    // Flight director bars.
    p.setPen(QPen(kScreenMagenta, 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(ac + QPointF(-w * 0.12, -ppd * 1.5), ac + QPointF(w * 0.12, -ppd * 1.5));
    p.drawLine(ac + QPointF(w * 0.01, -h * 0.12), ac + QPointF(w * 0.01, h * 0.12));
    aircraftSymbol(p, ac, w * 0.36);
    // Speed and altitude tapes.
    const QRectF spd(S.left() + w * 0.06, ac.y() - h * 0.3, w * 0.13, h * 0.6);
    tape(p, spd, 250, 10, 2, h * 0.006, false, QStringLiteral("250"), 250, kScreenMagenta);
    screenText(p, QPointF(spd.center().x(), spd.top() - h * 0.03), QStringLiteral("250"), h * 0.035, kScreenMagenta);
    screenText(p, QPointF(spd.center().x(), spd.bottom() + h * 0.035), QStringLiteral(".682"), h * 0.035, kScreenWhite);
    const QRectF alt(S.left() + w * 0.77, ac.y() - h * 0.3, w * 0.14, h * 0.6);
    tape(p, alt, 11990, 100, 2, h * 0.0009, true, QStringLiteral("11990"), 12000, kScreenMagenta);
    screenText(p, QPointF(alt.center().x(), alt.top() - h * 0.03), QStringLiteral("12000"), h * 0.035, kScreenMagenta);
    screenText(p, QPointF(alt.center().x(), alt.bottom() + h * 0.035), QStringLiteral("29.92 IN"), h * 0.03,
               kScreenCyan);
    // Vertical speed scale.
    const QRectF vs(S.left() + w * 0.925, ac.y() - h * 0.22, w * 0.05, h * 0.44);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x45, 0x4a, 0x52, 200));
    p.drawRoundedRect(vs, 10, 10);
    p.setPen(QPen(kScreenWhite, 3));
    // Seven marks one seventh of the height apart, so the outermost sit at three sevenths from the
    // centre and stay inside the rounded background. The centre mark carries no number.
    for (int i = -3; i <= 3; ++i) {
        const double y = vs.center().y() - i * vs.height() / 7;
        p.drawLine(QPointF(vs.left(), y), QPointF(vs.left() + vs.width() * 0.35, y));
        if (i != 0)
            screenText(p, QPointF(vs.left() + vs.width() * 0.7, y), QString::number(std::abs(i == 3 ? 6 : i)),
                       h * 0.022, kScreenWhite);
    }
    p.setPen(QPen(kScreenWhite, 6));
    p.drawLine(QPointF(vs.right() + w * 0.02, vs.center().y()),
               QPointF(vs.left(), vs.center().y() - vs.height() * 0.02));
    // Heading arc.
    const QPointF hc(ac.x(), S.bottom() + h * 0.34);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x45, 0x4a, 0x52, 220));
    p.drawEllipse(hc, h * 0.46, h * 0.46);
    compassArc(p, hc, h * 0.46, 275, -40, 40, 10, h * 0.03);
    // The box ends 0.02 of the glass height above the top of the arc. Its text is separate from
    // the 275 given to compassArc(), and both need the same heading.
    QRectF hbox(hc.x() - w * 0.06, hc.y() - h * 0.46 - h * 0.075, w * 0.12, h * 0.055);
    p.setBrush(Qt::black);
    p.setPen(QPen(kScreenWhite, 4));
    p.drawRect(hbox);
    textIn(p, hbox, Qt::AlignCenter, QStringLiteral("275"), labelFont(h * 0.04), kScreenWhite);
    screenText(p, QPointF(hbox.right() + w * 0.08, hbox.center().y()), QStringLiteral("MAG"), h * 0.028, kScreenGreen);
    screenText(p, QPointF(hbox.left() - w * 0.1, hbox.center().y()), QStringLiteral("280 H"), h * 0.028,
               kScreenMagenta);
    // Flight mode annunciations.
    const double fy = S.top() + h * 0.045;
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 3));
    // The two dividers split the mode line into three columns, and the texts that follow are
    // centred in them by hand-set fractions. Moving a divider means moving its neighbours too.
    for (double x : {0.36, 0.6})
        p.drawLine(QPointF(S.left() + w * x, S.top() + h * 0.015), QPointF(S.left() + w * x, S.top() + h * 0.085));
    screenText(p, QPointF(S.left() + w * 0.25, fy), QStringLiteral("MCP SPD"), h * 0.036, kScreenGreen);
    screenText(p, QPointF(S.left() + w * 0.48, fy), QStringLiteral("LNAV"), h * 0.036, kScreenGreen);
    screenText(p, QPointF(S.left() + w * 0.72, fy), QStringLiteral("VNAV PTH"), h * 0.036, kScreenGreen);
    screenText(p, QPointF(ar.right() - w * 0.015, ar.top() + h * 0.025), QStringLiteral("CMD"), h * 0.036, kScreenGreen,
               Qt::AlignRight | Qt::AlignTop);
    screenText(p, QPointF(ar.right() - w * 0.01, ar.bottom() - h * 0.03), QStringLiteral("BARO\n1200"), h * 0.026,
               kScreenGreen, Qt::AlignRight | Qt::AlignBottom);
    screenText(p, QPointF(ar.left() + w * 0.01, ar.top() + h * 0.03), QStringLiteral("GS 412"), h * 0.026, kScreenWhite,
               Qt::AlignLeft | Qt::AlignTop);
    // The sheen goes on while the glass clip is still active, and the restore after it returns the
    // painter to the caller without that clip.
    glassSheen(p, S);
    p.restore();
}

void nd(QPainter &p, const TControl &c)
{
    const QRectF S = displayUnit(p, bodyRect(c), c.label.isEmpty() ? QStringLiteral("ND") : c.label);
    const double w = S.width();
    const double h = S.height();
    p.save();
    p.setClipRect(S);
    // The aircraft sits low on the glass, at 80 percent of its height, to give most of the space
    // to what lies ahead. Offsets in this function are taken from this point, with negative y
    // meaning ahead. The radius puts the top of the arc at 18 percent of the height.
    const QPointF ac(S.center().x(), S.top() + h * 0.8);
    const double R = h * 0.62;
    // Weather returns ahead.
    auto cell = [&](QPointF at, double rx, double ry, const QColor &col) {
        QRadialGradient g(at, std::max(rx, ry));
        QColor a = col;
        a.setAlpha(170);
        QColor b = col;
        b.setAlpha(0);
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(at, rx, ry);
    };
    cell(ac + QPointF(-w * 0.28, -h * 0.5), w * 0.14, h * 0.07, QColor(0x20, 0xc0, 0x30));
    // The yellow core must follow the green cell it overlaps, because it is smaller and would be
    // tinted by the green if painted first.
    cell(ac + QPointF(-w * 0.3, -h * 0.5), w * 0.06, h * 0.03, QColor(0xe8, 0xe0, 0x20));
    cell(ac + QPointF(w * 0.3, -h * 0.34), w * 0.09, h * 0.05, QColor(0x20, 0xc0, 0x30));
    // Compass rose arc and range ring.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kScreenWhite, 5));
    const QRectF arcBox(ac.x() - R, ac.y() - R, 2 * R, 2 * R);
    // Qt measures arcs in sixteenths of a degree, counterclockwise from three o'clock. Starting at
    // 30 and sweeping 120 therefore gives 60 degrees either side of the top. The marks are limited
    // to 58, which at heading 275 means the last ones fall at 55, inside the arc's ends.
    p.drawArc(arcBox, int((90 - 60) * 16), int(120 * 16));
    compassArc(p, ac, R, 275, -58, 58, 10, h * 0.03);
    p.setPen(QPen(kScreenWhite, 3, Qt::DashLine));
    p.drawArc(QRectF(ac.x() - R / 2, ac.y() - R / 2, R, R), int(30 * 16), int(120 * 16));
    screenText(p, polar(ac, R / 2 + h * 0.03, -52), QStringLiteral("20"), h * 0.026, kScreenWhite);
    // Heading pointer and box.
    QRectF hbox(ac.x() - w * 0.07, ac.y() - R - h * 0.085, w * 0.14, h * 0.055);
    p.setBrush(Qt::black);
    p.setPen(QPen(kScreenWhite, 4));
    p.drawRect(hbox);
    textIn(p, hbox, Qt::AlignCenter, QStringLiteral("275"), labelFont(h * 0.04), kScreenWhite);
    screenText(p, QPointF(hbox.left() - w * 0.06, hbox.center().y()), QStringLiteral("HDG"), h * 0.03, kScreenGreen);
    screenText(p, QPointF(hbox.right() + w * 0.06, hbox.center().y()), QStringLiteral("MAG"), h * 0.03, kScreenGreen);
    // Route, waypoints and labels.
    const QList<QPair<QPointF, QString>> route = {
        {ac, {}},
        {ac + QPointF(w * 0.04, -h * 0.22), QStringLiteral("KARVO")},
        {ac + QPointF(-w * 0.1, -h * 0.42), QStringLiteral("TELMI")},
        {ac + QPointF(-w * 0.06, -h * 0.62), QStringLiteral("ORSAN")},
        {ac + QPointF(w * 0.2, -h * 0.78), QStringLiteral("DUVEX")},
    };
    p.setPen(QPen(kScreenMagenta, 6));
    for (int i = 1; i < route.size(); ++i) {
        // The leg to the next waypoint keeps the magenta pen, later legs switch to white. The
        // waypoint symbols use the same split through their index.
        if (i > 1)
            p.setPen(QPen(kScreenWhite, 5));
        p.drawLine(route[i - 1].first, route[i].first);
    }
    for (int i = 1; i < route.size(); ++i) {
        const QPointF at = route[i].first;
        const QColor col = i == 1 ? kScreenMagenta : kScreenWhite;
        // Eight corners, 45 degrees apart, alternate between a long and a short radius, which
        // gives a four-pointed star with points up, down, left and right.
        QPolygonF star;
        for (int k = 0; k < 8; ++k)
            star << polar(at, k % 2 ? h * 0.008 : h * 0.025, k * 45);
        p.setPen(QPen(col, 3));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(star);
        screenText(p, at + QPointF(h * 0.04, 0), route[i].second, h * 0.03, col, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Airports and navaids.
    p.setPen(QPen(kScreenCyan, 4));
    p.drawEllipse(ac + QPointF(w * 0.32, -h * 0.55), h * 0.018, h * 0.018);
    screenText(p, ac + QPointF(w * 0.32, -h * 0.55 + h * 0.04), QStringLiteral("LOWEN"), h * 0.024, kScreenCyan);
    // Starting at 30 degrees instead of zero turns the hexagon so that it has flat sides at the
    // top and bottom.
    QPolygonF hex;
    for (int k = 0; k < 6; ++k)
        hex << polar(ac + QPointF(-w * 0.32, -h * 0.26), h * 0.02, 30 + k * 60);
    p.setPen(QPen(kScreenGreen, 4));
    p.drawPolygon(hex);
    screenText(p, ac + QPointF(-w * 0.32, -h * 0.26 + h * 0.045), QStringLiteral("BRK"), h * 0.024, kScreenGreen);
    // Traffic.
    QPolygonF diamond;
    const QPointF tr = ac + QPointF(w * 0.16, -h * 0.3);
    // The diamond and its altitude tag are both placed relative to tr, so moving the traffic needs
    // a change to that one point.
    diamond << tr + QPointF(0, -h * 0.014) << tr + QPointF(h * 0.014, 0) << tr + QPointF(0, h * 0.014)
            << tr + QPointF(-h * 0.014, 0);
    p.setBrush(kScreenCyan);
    p.setPen(Qt::NoPen);
    p.drawPolygon(diamond);
    screenText(p, tr + QPointF(0, -h * 0.035), QStringLiteral("+05"), h * 0.022, kScreenCyan);
    // Own aircraft.
    QPolygonF plane;
    plane << ac + QPointF(0, -h * 0.045) << ac + QPointF(h * 0.026, h * 0.02) << ac + QPointF(-h * 0.026, h * 0.02);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kScreenWhite, 5));
    p.drawPolygon(plane);
    // Data corners.
    screenText(p, S.topLeft() + QPointF(w * 0.03, h * 0.03), QStringLiteral("GS 412  TAS 428\n285°/ 36"), h * 0.03,
               kScreenWhite, Qt::AlignLeft | Qt::AlignTop);
    screenText(p, S.topRight() + QPointF(-w * 0.03, h * 0.03), QStringLiteral("KARVO\n1432.5z\n18.4 NM"), h * 0.03,
               kScreenMagenta, Qt::AlignRight | Qt::AlignTop);
    screenText(p, S.bottomLeft() + QPointF(w * 0.03, -h * 0.03), QStringLiteral("VOR L\nBRK\nDME 24.6"), h * 0.026,
               kScreenGreen, Qt::AlignLeft | Qt::AlignBottom);
    screenText(p, S.bottomRight() + QPointF(-w * 0.03, -h * 0.03), QStringLiteral("WXR +5\nTFC"), h * 0.026,
               kScreenCyan, Qt::AlignRight | Qt::AlignBottom);
    glassSheen(p, S);
    p.restore();
}

namespace {

// Round engine dial with a digital box: 0..max over 210 degrees.
void engineDial(QPainter &p, QPointF c, double r, double value, double max, double redline, const QString &readout,
                const QString &name)
{
    // Angles here run clockwise from the top, so the scale goes from the lower left at -120 round
    // to three o'clock at 90. Values are clamped to that range: one above max rests at 90 degrees,
    // a negative one at the start. For 89.2 of 110 the needle stands at about 50 degrees. max must
    // not be zero.
    const double start = -120;
    const double sweep = 210;
    auto angle = [&](double v) { return start + sweep * qBound(0.0, v / max, 1.0); };
    // Filled sector up to the current value.
    QPainterPath sector;
    sector.moveTo(c);
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    // Qt counts arc angles counterclockwise from three o'clock, so a dial angle a becomes 90 - a
    // and a clockwise sweep is negative. The start of -120 turns into 210. The scale arc below
    // uses the same conversion, in sixteenths of a degree.
    sector.arcTo(box, 90 - start, -(angle(value) - start));
    sector.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x55, 0x5a, 0x62, 160));
    p.drawPath(sector);
    p.setPen(QPen(kScreenWhite, 5));
    p.setBrush(Qt::NoBrush);
    // The white scale ends at the redline, not at max, and the red mark is then drawn outward from
    // there.
    p.drawArc(box, int((90 - start) * 16), int(-(angle(redline) - start) * 16));
    p.setPen(QPen(lit(TTone::Red), 8));
    p.drawLine(polar(c, r, angle(redline)), polar(c, r * 1.16, angle(redline)));
    p.setPen(QPen(kScreenWhite, 4));
    // Ten equal divisions of max, cut off at the redline. With a max of 110 and a redline of 104
    // the marks are 0, 11 and so on to 99, and the one at 110 is dropped.
    for (int i = 0; i <= 10; ++i) {
        const double v = max * i / 10;
        if (v > redline)
            break;
        p.drawLine(polar(c, r, angle(v)), polar(c, r * 0.9, angle(v)));
    }
    p.setPen(QPen(kScreenWhite, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, polar(c, r * 0.95, angle(value)));
    // The readout sits right of and just below the centre, in the part of the circle that the 210
    // degree scale leaves free, so the filled sector and needle do not run beneath it.
    const QRectF rb(c.x() + r * 0.12, c.y() + r * 0.08, r * 0.95, r * 0.4);
    p.setBrush(Qt::black);
    p.setPen(QPen(kScreenWhite, 4));
    p.drawRect(rb);
    textIn(p, rb, Qt::AlignCenter, readout, labelFont(rb.height() * 0.72), kScreenWhite);
    Kit::text(p, c + QPointF(0, r * 0.55), name, labelFont(r * 0.2), kScreenCyan);
}

} // namespace

void engineDisplay(QPainter &p, const TControl &c)
{
    const QRectF S = displayUnit(p, bodyRect(c), c.label.isEmpty() ? QStringLiteral("ENGINE DISPLAY") : c.label);
    const double w = S.width();
    const double h = S.height();
    p.save();
    p.setClipRect(S);
    screenText(p, S.topLeft() + QPointF(w * 0.04, h * 0.04), QStringLiteral("TAT +12c"), h * 0.032, kScreenWhite,
               Qt::AlignLeft | Qt::AlignTop);
    screenText(p, S.topLeft() + QPointF(w * 0.3, h * 0.04), QStringLiteral("CRZ"), h * 0.032, kScreenGreen,
               Qt::AlignLeft | Qt::AlignTop);
    screenText(p, S.topLeft() + QPointF(w * 0.42, h * 0.04), QStringLiteral("92.8"), h * 0.032, kScreenGreen,
               Qt::AlignLeft | Qt::AlignTop);
    const double r = w * 0.13;
    // The two columns of dials belong to the two engines. Each reading is given as a number for
    // the needle and as text for the box, so both must be edited together. The dials get an empty
    // name because the shared captions are drawn once, at 0.36 of the width, midway between
    // columns at 0.2 and 0.52.
    for (int e = 0; e < 2; ++e) {
        const double x = S.left() + w * (0.2 + e * 0.32);
        engineDial(p, QPointF(x, S.top() + h * 0.25), r, e ? 88.9 : 89.2, 110, 104,
                   e ? QStringLiteral("88.9") : QStringLiteral("89.2"), {});
        engineDial(p, QPointF(x, S.top() + h * 0.56), r * 0.85, e ? 742 : 755, 1000, 950,
                   e ? QStringLiteral("742") : QStringLiteral("755"), {});
    }
    screenText(p, QPointF(S.left() + w * 0.36, S.top() + h * 0.17), QStringLiteral("N1"), h * 0.035, kScreenCyan);
    screenText(p, QPointF(S.left() + w * 0.36, S.top() + h * 0.49), QStringLiteral("EGT"), h * 0.035, kScreenCyan);
    // Digital secondary values.
    const QStringList names = {"N2", "FF"};
    const QStringList left = {"94.1", "2.42"};
    const QStringList right = {"93.8", "2.40"};
    for (int i = 0; i < names.size(); ++i) {
        const double y = S.top() + h * (0.76 + i * 0.08);
        screenText(p, QPointF(S.left() + w * 0.36, y), names[i], h * 0.032, kScreenCyan);
        for (int e = 0; e < 2; ++e) {
            const QRectF box(S.left() + w * (0.12 + e * 0.36), y - h * 0.026, w * 0.16, h * 0.052);
            p.setBrush(Qt::black);
            p.setPen(QPen(kScreenWhite, 3));
            p.drawRect(box);
            textIn(p, box, Qt::AlignCenter, e ? right[i] : left[i], labelFont(h * 0.036), kScreenWhite);
        }
    }
    // Fuel quantity and memo messages on the right.
    const double fx = S.left() + w * 0.74;
    screenText(p, QPointF(fx + w * 0.1, S.top() + h * 0.1), QStringLiteral("FUEL  KG x 1000"), h * 0.028, kScreenCyan);
    const QStringList tanks = {"1", "CTR", "2"};
    const QStringList qty = {"5.20", "0.00", "5.18"};
    for (int i = 0; i < tanks.size(); ++i) {
        // The middle box stands between the outer two and a tenth of the glass height above them.
        // tanks and qty are read with the same index, and the total below is typed in by hand:
        // 5.20 + 0.00 + 5.18 gives 10.38.
        const QRectF box(fx + (i == 1 ? w * 0.06 : (i == 0 ? 0 : w * 0.12)), S.top() + h * (0.15 + (i == 1 ? 0 : 0.1)),
                         w * 0.09, h * 0.06);
        p.setBrush(Qt::black);
        p.setPen(QPen(kScreenWhite, 3));
        p.drawRect(box);
        textIn(p, box, Qt::AlignCenter, qty[i], labelFont(h * 0.03), kScreenWhite);
        screenText(p, QPointF(box.center().x(), box.bottom() + h * 0.02), tanks[i], h * 0.022, kScreenCyan);
    }
    screenText(p, QPointF(fx + w * 0.1, S.top() + h * 0.42), QStringLiteral("TOTAL 10.38"), h * 0.03, kScreenWhite);
    screenText(p, QPointF(fx - w * 0.02, S.top() + h * 0.55), QStringLiteral("WING ANTI-ICE\nRECALL\nSEATBELTS ON"),
               h * 0.028, kScreenWhite, Qt::AlignLeft | Qt::AlignTop);
    glassSheen(p, S);
    p.restore();
}

void systemDisplay(QPainter &p, const TControl &c)
{
    const QRectF S = displayUnit(p, bodyRect(c), c.label.isEmpty() ? QStringLiteral("SYSTEM DISPLAY") : c.label);
    const double w = S.width();
    const double h = S.height();
    p.save();
    p.setClipRect(S);
    screenText(p, QPointF(S.center().x(), S.top() + h * 0.05), QStringLiteral("ENGINE · SECONDARY"), h * 0.034,
               kScreenWhite);
    // Vertical bar indicators: oil pressure, oil temperature, oil quantity, vibration.
    const QStringList names = {"OIL P", "OIL T", "OIL Q", "VIB"};
    // Bar fillings as fractions of the bar width, one list per side, in the order of names. The
    // readouts are separate text in the same order; nothing computes one from the other.
    const QList<double> values[2] = {{0.62, 0.48, 0.8, 0.12}, {0.6, 0.5, 0.78, 0.1}};
    const QStringList readouts[2] = {{"58", "92", "17", "0.6"}, {"56", "95", "16", "0.5"}};
    for (int i = 0; i < names.size(); ++i) {
        const double y = S.top() + h * (0.16 + i * 0.2);
        screenText(p, QPointF(S.center().x(), y + h * 0.06), names[i], h * 0.03, kScreenCyan);
        for (int e = 0; e < 2; ++e) {
            const double x = S.left() + w * (e ? 0.62 : 0.14);
            const QRectF bar(x, y, w * 0.22, h * 0.05);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kScreenWhite, 3));
            p.drawRect(bar);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x55, 0x5a, 0x62));
            p.drawRect(QRectF(bar.left(), bar.top(), bar.width() * values[e][i], bar.height()));
            p.setPen(QPen(kScreenWhite, 6));
            // The white marker stands exactly at the end of the filled part and overshoots the bar
            // above and below, so the reading remains visible at small fractions such as 0.1.
            const double px = bar.left() + bar.width() * values[e][i];
            p.drawLine(QPointF(px, bar.top() - h * 0.012), QPointF(px, bar.bottom() + h * 0.012));
            p.setPen(QPen(lit(TTone::Red), 6));
            // The red limit mark is near the low end at 12 percent for the first row and near the
            // high end at 92 percent for the others, because oil pressure is limited from below
            // and the rest from above.
            p.drawLine(QPointF(bar.left() + bar.width() * (i == 0 ? 0.12 : 0.92), bar.top() - h * 0.015),
                       QPointF(bar.left() + bar.width() * (i == 0 ? 0.12 : 0.92), bar.bottom() + h * 0.015));
            const QRectF rb(x + w * 0.03, y + h * 0.075, w * 0.15, h * 0.05);
            p.setBrush(Qt::black);
            p.setPen(QPen(kScreenWhite, 3));
            p.drawRect(rb);
            textIn(p, rb, Qt::AlignCenter, readouts[e][i], labelFont(h * 0.034), kScreenWhite);
        }
    }
    screenText(p, QPointF(S.center().x(), S.bottom() - h * 0.06), QStringLiteral("HYD  A 3000   B 2950 PSI"), h * 0.03,
               kScreenGreen);
    glassSheen(p, S);
    p.restore();
}

namespace {

// Round instrument case with a black face; returns the face radius.
double roundCase(QPainter &p, QPointF o, double R, const QString &name)
{
    // The case is a square of half-size R and the face a circle of 0.84 R inside it. Callers scale
    // dial marks by the returned face radius and corner knobs or buttons by R. Pen and brush are
    // left changed, so callers set their own before drawing.
    QRectF box(o.x() - R, o.y() - R, 2 * R, 2 * R);
    QPainterPath body;
    body.addRoundedRect(box, R * 0.12, R * 0.12);
    shadow(p, body, QPointF(R * 0.05, R * 0.07), 110);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, QColor(0x36, 0x3b, 0x41));
    g.setColorAt(1, QColor(0x1e, 0x21, 0x25));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x0e, 0x10, 0x12), 4));
    p.drawPath(body);
    // The offsets are unit corner vectors, which places the screws 0.86 R out along both axes and
    // so beyond the round face.
    for (const QPointF d : {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)})
        screw(p, o + d * R * 0.86, R * 0.045, int(o.x() + d.x() * 7));
    const double r = R * 0.84;
    p.setBrush(QColor(0x08, 0x09, 0x0a));
    p.setPen(QPen(QColor(0x60, 0x66, 0x6c), R * 0.025));
    p.drawEllipse(o, r, r);
    // The name is engraved below the case, outside the body; an empty label draws nothing.
    if (!name.isEmpty())
        Kit::text(p, o + QPointF(0, R + 44), name, labelFont(32), kEngrave);
    return r;
}

// Draws a needle that points to the top at angle 0 and turns clockwise in degrees, the same
// convention as the dial marks. len runs from pivot to tip, and a tail of 18 percent of it extends
// beyond the pivot.
void pointer(QPainter &p, QPointF o, double len, double angle, double width,
             const QColor &colour = QColor(0xf6, 0xf6, 0xf0))
{
    p.save();
    p.translate(o);
    p.rotate(angle);
    QPolygonF poly;
    poly << QPointF(0, -len) << QPointF(width / 2, -len * 0.15) << QPointF(width * 0.4, len * 0.18)
         << QPointF(-width * 0.4, len * 0.18) << QPointF(-width / 2, -len * 0.15);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    // The shadow is a shifted copy painted before the needle. The shift is made in turned
    // coordinates, so its direction on the page rotates with the needle.
    p.drawPolygon(poly.translated(width * 0.3, width * 0.4));
    p.setBrush(colour);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
    p.drawPolygon(poly);
    p.restore();
    // The hub comes last to cover the pivot. It is drawn after restore, so it uses page
    // coordinates and its outline takes whatever pen was set before the call.
    p.setBrush(QColor(0x20, 0x22, 0x24));
    p.drawEllipse(o, width * 0.7, width * 0.7);
}

} // namespace

void stbyAttitude(QPainter &p, const TControl &c)
{
    const double R = bodySize(c).width() / 2;
    const double r = roundCase(p, c.pos, R, c.label);
    QPainterPath clip;
    clip.addEllipse(c.pos, r * 0.97, r * 0.97);
    // At 0.028 of the radius per degree, the face shows about 34 degrees each way, enough for the
    // 30 degree ladder lines even with the horizon shifted by 2.5. The clip is slightly smaller
    // than the face, so a dark rim remains.
    attitude(p, clip, c.pos, r * 0.028, 2.5, 0, r * 0.22);
    p.setPen(QPen(kScreenWhite, 4));
    for (int a : {-60, -30, -20, -10, 10, 20, 30, 60})
        p.drawLine(polar(c.pos, r * 0.97, a), polar(c.pos, r * 0.86, a));
    aircraftSymbol(p, c.pos, r * 1.0);
    Kit::text(p, c.pos + QPointF(0, r * 0.7), QStringLiteral("ATT"), labelFont(r * 0.09), kScreenWhite);
    roundKnob(p, c.pos + QPointF(R * 0.78, R * 0.78), R * 0.1, 0);
}

void stbyAirspeed(QPainter &p, const TControl &c)
{
    const double R = bodySize(c).width() / 2;
    const double r = roundCase(p, c.pos, R, c.label);
    // Compressed high-speed end, as on the real dial: 40..400 kt over 330 degrees.
    auto angle = [](double kt) {
        const double t = std::sqrt(qBound(0.0, (kt - 40) / 360.0, 1.0));
        return -165 + 330 * t + 180;
    };
    p.setPen(QPen(kScreenWhite, 4));
    for (int kt = 40; kt <= 400; kt += 10) {
        // 40 is not a multiple of 50 but begins the scale, so it is treated as a major mark. 350
        // gets a long tick without a number; the marks for 300 and 400 are only about 25 degrees
        // from it.
        const bool major = kt % 50 == 0 || kt == 40;
        p.drawLine(polar(c.pos, r * 0.95, angle(kt)), polar(c.pos, r * (major ? 0.8 : 0.87), angle(kt)));
        if (major && kt != 350)
            Kit::text(p, polar(c.pos, r * 0.66, angle(kt)), QString::number(kt), labelFont(r * 0.13), kScreenWhite);
    }
    // The flat cap makes the red band end exactly at 340 and 400; Qt's default square cap would
    // extend it by half the pen width at both ends. The band runs clockwise, hence the negative
    // sweep.
    p.setPen(QPen(lit(TTone::Red), r * 0.05, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const QRectF box(c.pos.x() - r * 0.9, c.pos.y() - r * 0.9, r * 1.8, r * 1.8);
    p.drawArc(box, int((90 - angle(340)) * 16), int(-(angle(400) - angle(340)) * 16));
    Kit::text(p, c.pos + QPointF(0, r * 0.3), QStringLiteral("KNOTS"), labelFont(r * 0.1), kScreenWhite);
    pointer(p, c.pos, r * 0.85, angle(250), r * 0.07);
}

void stbyAltimeter(QPainter &p, const TControl &c)
{
    const double R = bodySize(c).width() / 2;
    const double r = roundCase(p, c.pos, R, c.label);
    p.setPen(QPen(kScreenWhite, 4));
    // One turn stands for 1000 feet, so each of the 50 marks is 7.2 degrees or 20 feet, and the
    // ten numbers count hundreds.
    for (int i = 0; i < 50; ++i) {
        const double a = i * 360.0 / 50;
        const bool major = i % 5 == 0;
        p.drawLine(polar(c.pos, r * 0.95, a), polar(c.pos, r * (major ? 0.8 : 0.88), a));
        if (major)
            Kit::text(p, polar(c.pos, r * 0.68, a), QString::number(i / 5), labelFont(r * 0.15), kScreenWhite);
    }
    // Counter drum and baro window.
    const QRectF drum(c.pos.x() - r * 0.42, c.pos.y() - r * 0.38, r * 0.84, r * 0.24);
    p.setBrush(QColor(0x16, 0x18, 0x1a));
    p.setPen(QPen(QColor(0x70, 0x76, 0x7c), 3));
    p.drawRect(drum);
    textIn(p, drum, Qt::AlignCenter, QStringLiteral("11 990"), monoFont(r * 0.16, true), kScreenWhite);
    const QRectF baro(c.pos.x() - r * 0.3, c.pos.y() + r * 0.3, r * 0.6, r * 0.17);
    p.drawRect(baro);
    textIn(p, baro, Qt::AlignCenter, QStringLiteral("29.92"), monoFont(r * 0.12, true), kScreenWhite);
    Kit::text(p, c.pos + QPointF(0, r * 0.12), QStringLiteral("ALT"), labelFont(r * 0.08), kScreenWhite);
    // The needle shows only the part below 1000: 990 gives 356.4 degrees, just short of the 0. The
    // drum text carries the whole altitude and has to agree with it.
    pointer(p, c.pos, r * 0.86, 990 / 1000.0 * 360, r * 0.07);
    roundKnob(p, c.pos + QPointF(-R * 0.78, R * 0.78), R * 0.1, 30);
    Kit::text(p, c.pos + QPointF(-R * 0.78, R * 0.78 - R * 0.18), QStringLiteral("BARO"), labelFont(20), kEngraveDim);
}

void clock(QPainter &p, const TControl &c)
{
    const double R = bodySize(c).width() / 2;
    const double r = roundCase(p, c.pos, R, c.label);
    p.setPen(QPen(kScreenWhite, 3));
    for (int i = 0; i < 60; ++i) {
        const double a = i * 6.0;
        const bool major = i % 5 == 0;
        p.drawLine(polar(c.pos, r * 0.96, a), polar(c.pos, r * (major ? 0.84 : 0.9), a));
        // The mark at the top is skipped here because the index there is 0; it is labelled 60
        // right after the loop.
        if (major && i > 0)
            Kit::text(p, polar(c.pos, r * 0.74, a), QString::number(i), labelFont(r * 0.12), kScreenWhite);
    }
    Kit::text(p, polar(c.pos, r * 0.74, 0), QStringLiteral("60"), labelFont(r * 0.12), kScreenWhite);
    const QColor on = lit(TTone::Amber);
    // Unlit segments use the lit colour at a very low alpha, so the idle parts of the digits show
    // faintly behind the lit ones.
    QColor off = on;
    off.setAlpha(18);
    const QRectF top(c.pos.x() - r * 0.34, c.pos.y() - r * 0.44, r * 0.68, r * 0.22);
    const QRectF bottom(c.pos.x() - r * 0.34, c.pos.y() + r * 0.22, r * 0.68, r * 0.22);
    for (const QRectF &b : {top, bottom}) {
        p.setBrush(QColor(0x02, 0x02, 0x02));
        p.setPen(QPen(QColor(0x50, 0x55, 0x5a), 3));
        p.drawRect(b.adjusted(-8, -8, 8, 8));
    }
    // The control's text replaces the upper time when given; the lower one is fixed.
    segmentText(p, top, c.text.isEmpty() ? QStringLiteral("14:32") : c.text, on, off);
    segmentText(p, bottom, QStringLiteral("01:15"), on, off);
    Kit::text(p, QPointF(top.center().x(), top.bottom() + r * 0.09), QStringLiteral("UTC"), labelFont(r * 0.08),
              kScreenWhite);
    Kit::text(p, QPointF(bottom.center().x(), bottom.top() - r * 0.09), QStringLiteral("ET"), labelFont(r * 0.08),
              kScreenWhite);
    // Six degrees per second, so the needle stands at 37 seconds, or 222 degrees. It is drawn
    // after the digit windows and passes over them.
    pointer(p, c.pos, r * 0.9, 37 * 6, r * 0.05, QColor(0xff, 0xc0, 0x30));
    // Buttons at the case corners.
    const QStringList names = {"CHR", "UTC", "ET", "SET"};
    // Unit corner vectors in the same order as names. The sign of y also picks the caption's side:
    // above the upper buttons and below the lower ones, away from the face.
    const QPointF corners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        const QPointF at = c.pos + corners[i] * R * 0.8;
        p.setBrush(QColor(0x12, 0x13, 0x14));
        p.setPen(QPen(QColor(0x70, 0x76, 0x7c), 3));
        p.drawEllipse(at, R * 0.085, R * 0.085);
        Kit::text(p, at + QPointF(0, corners[i].y() < 0 ? -R * 0.14 : R * 0.14), names[i], labelFont(20), kEngrave);
    }
}

void compass(QPainter &p, const TControl &c)
{
    const QSizeF s = bodySize(c);
    const QRectF box(c.pos.x() - s.width() / 2, c.pos.y() - s.height() / 2, s.width(), s.height());
    QPainterPath body;
    body.addRoundedRect(box, 40, 40);
    shadow(p, body, QPointF(12, 16), 110);
    p.setBrush(QColor(0x1c, 0x1f, 0x22));
    p.setPen(QPen(Qt::black, 4));
    p.drawPath(body);
    const QRectF win = box.adjusted(s.width() * 0.12, s.height() * 0.3, -s.width() * 0.12, -s.height() * 0.3);
    p.setBrush(QColor(0x05, 0x05, 0x05));
    p.drawRoundedRect(win, 20, 20);
    p.save();
    p.setClipRect(win);
    // The window spans 60 degrees, so at heading 275 it shows 245 to 305. The loop covers 240 to
    // 320 to include numbers partly cut by the clip. Both the range and the 275 are fixed, so
    // another heading needs both changed.
    const double pxPerDeg = win.width() / 60;
    for (int d = 240; d <= 320; d += 5) {
        const double x = win.center().x() + (d - 275) * pxPerDeg;
        p.setPen(QPen(kScreenWhite, 3));
        p.drawLine(QPointF(x, win.top() + 8), QPointF(x, win.top() + (d % 10 == 0 ? 40 : 26)));
        if (d % 30 == 0) {
            // W is the only letter handled, since 0, 90 and 180 lie outside the loop's range.
            // Other multiples of 30 lose their last zero, so 300 reads 30.
            const QString label = d == 270 ? QStringLiteral("W") : QString::number(d / 10);
            Kit::text(p, QPointF(x, win.center().y() + 18), label, labelFont(win.height() * 0.38), kScreenWhite);
        }
    }
    p.restore();
    p.setPen(QPen(lit(TTone::Amber), 6));
    // The reference line is drawn after the clip is lifted so that it can stick out 10 units above
    // and below the window.
    p.drawLine(QPointF(win.center().x(), win.top() - 10), QPointF(win.center().x(), win.bottom() + 10));
    Kit::text(p, QPointF(box.center().x(), box.bottom() + 44), c.label, labelFont(32), kEngrave);
    Kit::text(p, QPointF(box.center().x(), box.top() + s.height() * 0.15), QStringLiteral("DEVIATION CARD OVERLEAF"),
              labelFont(18, false), kEngraveDim);
}

void cdu(QPainter &p, const TControl &c)
{
    const QRectF r = bodyRect(c);
    QPainterPath body;
    body.addRoundedRect(r, 40, 40);
    shadow(p, body, QPointF(18, 24), 120);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x4a, 0x50, 0x57));
    g.setColorAt(1, QColor(0x35, 0x3a, 0x40));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x12, 0x14, 0x16), 5));
    p.drawPath(body);
    for (const QPointF at : {r.topLeft() + QPointF(36, 36), r.topRight() + QPointF(-36, 36),
                             r.bottomLeft() + QPointF(36, -36), r.bottomRight() + QPointF(-36, -36)})
        screw(p, at, 16, int(at.y()));
    const double w = r.width();
    const double h = r.height();
    // Screen with line select keys either side.
    const QRectF screen(r.left() + w * 0.15, r.top() + h * 0.05, w * 0.7, h * 0.36);
    p.setBrush(QColor(0x02, 0x04, 0x03));
    p.setPen(QPen(QColor(0x70, 0x76, 0x7c), 5));
    p.drawRect(screen.adjusted(-10, -10, 10, 10));
    // The default page is 14 lines padded with spaces, which line up in columns because the screen
    // uses a monospaced font. Legends on the control replace the whole page; there is no merging
    // with the default.
    const QStringList page =
        c.legends.isEmpty()
            ? QStringList{"      ACT PERF INIT      1/2", " GR WT           CRZ ALT", " 62.4            FL370",
                          " FUEL            COST INDEX",  " 10.4            35",      " ZFW             MIN FUEL TEMP",
                          " 52.0            -37c",        " RESERVES        CRZ CG",  " 2.3             24.0%",
                          " DATA REQUEST    STEP SIZE",   " <SEND            ICAO",   "-------------------------",
                          "<INDEX          N1 LIMIT>",    "[               ]"}
            : c.legends;
    const double lineH = screen.height() / 14;
    const QFont big = monoFont(lineH * 0.78, true);
    const QFont small = monoFont(lineH * 0.62, false);
    // Lines beyond the fourteenth are dropped, since the line height allows for exactly 14; a
    // shorter page leaves the rest dark. Size and colour depend on the line's index alone, so
    // custom pages should follow the same pattern: title first, then small captions on odd lines
    // up to 9 with their values beneath.
    for (int i = 0; i < page.size() && i < 14; ++i) {
        const bool caption = i % 2 == 1 && i < 11;
        QColor ink = caption ? QColor(0xe8, 0xe8, 0xe8) : kScreenGreen;
        if (i == 0)
            ink = kScreenWhite;
        if (i == 2 || i == 4)
            ink = kScreenMagenta.lighter(110);
        if (i == 12)
            ink = kScreenWhite;
        const QRectF line(screen.left() + 14, screen.top() + i * lineH, screen.width() - 28, lineH);
        textIn(p, line, Qt::AlignLeft | Qt::AlignVCenter, page[i], caption ? small : big, ink);
    }
    // Draws one key: an offset shadow, a shaded cap and a legend fitted to the width less 10
    // units. light selects the pale caps of the letter and number keys. It changes the painter's
    // pen and brush, so code that draws after it sets them again.
    auto key = [&](const QRectF &k, const QString &legend, double px, bool light = false) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawRoundedRect(k.translated(4, 6), 8, 8);
        QLinearGradient kg(k.topLeft(), k.bottomLeft());
        kg.setColorAt(0, light ? QColor(0xd8, 0xdb, 0xdc) : QColor(0x2e, 0x32, 0x36));
        kg.setColorAt(1, light ? QColor(0xa8, 0xac, 0xae) : QColor(0x18, 0x1a, 0x1d));
        p.setBrush(kg);
        p.setPen(QPen(QColor(0x0a, 0x0b, 0x0c), 2));
        p.drawRoundedRect(k, 8, 8);
        QFont f = labelFont(px);
        f.setPixelSize(int(fitSize(legend, f, px, k.width() - 10)));
        textIn(p, k, Qt::AlignCenter, legend, f, light ? QColor(0x10, 0x10, 0x10) : kEngrave);
    };
    for (int i = 0; i < 6; ++i) {
        // The keys follow the text grid instead of the body: their centres are two lines apart,
        // from 1.5 to 11.5 line heights below the top of the screen. Changing the number of lines
        // moves them as well.
        const double y = screen.top() + (2 + i * 2) * lineH - lineH * 0.5;
        key(QRectF(r.left() + w * 0.04, y - 28, w * 0.08, 56), {}, 20);
        key(QRectF(r.right() - w * 0.12, y - 28, w * 0.08, 56), {}, 20);
        p.setPen(QPen(kEngrave, 3));
        p.drawLine(QPointF(r.left() + w * 0.12, y), QPointF(screen.left() - 12, y));
        p.drawLine(QPointF(screen.right() + 12, y), QPointF(r.right() - w * 0.12, y));
    }
    // Function keys.
    const QStringList fn = {"INIT\nREF", "RTE",      "CLB",  "CRZ",  "DES",       "MENU",
                            "LEGS",      "DEP\nARR", "HOLD", "PROG", "N1\nLIMIT", "FIX"};
    const double ky = r.top() + h * 0.45;
    const double kw = w * 0.125;
    const double kh = h * 0.045;
    // Index to grid: six keys per row, so entry 7 lands in the second row, second column. Six
    // columns of 0.125 with gaps of 0.03 run from 0.06 to 0.96 of the width.
    for (int i = 0; i < fn.size(); ++i) {
        const int col = i % 6;
        const int row = i / 6;
        key(QRectF(r.left() + w * 0.06 + col * (kw + w * 0.03), ky + row * (kh + h * 0.015), kw, kh), fn[i], 26);
    }
    // Execute bar light and annunciators.
    const QRectF exec(r.right() - w * 0.24, ky + 2 * (kh + h * 0.015), w * 0.18, kh * 0.9);
    key(exec, "EXEC", 28);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8a, 0xff, 0x9a));
    p.drawRect(QRectF(exec.left() + 14, exec.top() + 8, exec.width() - 28, 10));
    key(QRectF(r.left() + w * 0.06, ky + 2 * (kh + h * 0.015), kw, kh), "PREV\nPAGE", 24);
    key(QRectF(r.left() + w * 0.06 + kw + w * 0.03, ky + 2 * (kh + h * 0.015), kw, kh), "NEXT\nPAGE", 24);
    // Letter keys and number pad.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const double ly = ky + 3 * (kh + h * 0.015) + h * 0.01;
    const double lw = w * 0.095;
    const double lh = h * 0.05;
    // The 26 letters are followed by four special keys, making 30 in rows of five. Index 26 picks
    // the first entry of the extra list, so the 4 in the loop limit has to equal that list's
    // length.
    for (int i = 0; i < letters.size() + 4; ++i) {
        const int col = i % 5;
        const int row = i / 5;
        QString legend =
            i < letters.size() ? QString(letters[i]) : QStringList{"SP", "DEL", "/", "CLR"}[i - letters.size()];
        key(QRectF(r.left() + w * 0.44 + col * (lw + w * 0.014), ly + row * (lh + h * 0.012), lw, lh), legend, 34,
            true);
    }
    const QStringList nums = {"1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "+/-"};
    // The number pad shares its top edge and row pitch with the letters, so the rows line up. Its
    // three columns end at 0.395 of the width, clear of the letters that start at 0.44.
    for (int i = 0; i < nums.size(); ++i) {
        const int col = i % 3;
        const int row = i / 3;
        key(QRectF(r.left() + w * 0.07 + col * (lw + w * 0.02), ly + row * (lh + h * 0.012), lw, lh), nums[i], 36,
            true);
    }
    const QStringList ann = {"MSG", "FAIL", "OFST", "CALL"};
    for (int i = 0; i < ann.size(); ++i) {
        const QRectF lens(r.left() + w * 0.07 + i * w * 0.09, r.bottom() - h * 0.07, w * 0.075, h * 0.03);
        p.setBrush(QColor(0x10, 0x10, 0x10));
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 2));
        p.drawRect(lens);
        // Just the first annunciator is shown lit; the others use the unlit shade so their legends
        // remain readable as dark lenses.
        textIn(p, lens, Qt::AlignCenter, ann[i], labelFont(20), i == 0 ? lit(TTone::Amber) : unlit(TTone::White));
    }
    Kit::text(p, QPointF(r.left() + w * 0.07, r.bottom() - h * 0.1), c.label, labelFont(30), kEngrave,
              Qt::AlignLeft | Qt::AlignVCenter);
    roundKnob(p, QPointF(r.right() - w * 0.1, r.bottom() - h * 0.06), 34, 60);
    Kit::text(p, QPointF(r.right() - w * 0.1, r.bottom() - h * 0.06 - 58), QStringLiteral("BRT"), labelFont(20),
              kEngraveDim);
}

} // namespace Draw

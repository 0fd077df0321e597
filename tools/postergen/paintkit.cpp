/*
 * Paints each part in layers from back to front: a displaced dark shape as shadow, a gradient
 * body, then the marks on top. Sizes are fractions of a radius, cell or frame, so a part keeps its
 * look at any scale. A readout goes from segmentText, which divides the box by the count from
 * segmentCells, to segmentChar, which gets its pattern from segmentsFor. The painter is the only
 * state passed along: the two knobs save and restore it, while the other drawing functions leave
 * their pen, brush or font set, so callers must set their own before drawing on.
 */
#include "tools/postergen/paintkit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace Kit {

QColor lit(TTone tone)
{
    switch (tone) {
    case TTone::White:
        return {0xf4, 0xf6, 0xf0};
    case TTone::Amber:
        return {0xff, 0xb3, 0x1f};
    case TTone::Green:
        return {0x4c, 0xf0, 0x78};
    case TTone::Blue:
        return {0x6c, 0xc0, 0xff};
    case TTone::Red:
        return {0xff, 0x3a, 0x2e};
    case TTone::Cyan:
        return {0x38, 0xe6, 0xf0};
    case TTone::Magenta:
        return {0xff, 0x5c, 0xf0};
    case TTone::Dark:
        return {0x22, 0x26, 0x2a};
    }
    // Reached only by a value outside the enumeration, since each named tone returns above.
    return Qt::white;
}

// The tone is ignored: a dark lamp has the same grey legend whatever colour it would light up in.
QColor unlit(TTone)
{
    return {0x6a, 0x70, 0x76};
}

QFont labelFont(double px, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans Condensed"));
    // Qt needs a whole pixel size above zero, so the size is rounded and then held at 1 or more;
    // 0.3 would otherwise become 0. The other two font functions do the same.
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont proseFont(double px, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont monoFont(double px, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void text(QPainter &p, QPointF c, const QString &s, const QFont &f, const QColor &colour, Qt::Alignment align)
{
    if (s.isEmpty())
        return;
    constexpr double kBig = 6000;
    // The box is a large square around c, so that text has room to run in any direction. The moves
    // below then lay one edge on c for each alignment asked for; an axis without one stays
    // centred.
    QRectF box(c.x() - kBig / 2, c.y() - kBig / 2, kBig, kBig);
    if (align & Qt::AlignLeft)
        box.moveLeft(c.x());
    else if (align & Qt::AlignRight)
        box.moveRight(c.x());
    if (align & Qt::AlignTop)
        box.moveTop(c.y());
    else if (align & Qt::AlignBottom)
        box.moveBottom(c.y());
    Qt::Alignment h = align & Qt::AlignHorizontal_Mask;
    Qt::Alignment v = align & Qt::AlignVertical_Mask;
    // Qt treats a missing horizontal flag as left and a missing vertical flag as top. With
    // AlignLeft alone, the text would then be drawn at the top of the box, 3000 above c, so each
    // missing axis is set to centre.
    if (!h)
        h = Qt::AlignHCenter;
    if (!v)
        v = Qt::AlignVCenter;
    p.setFont(f);
    p.setPen(colour);
    p.drawText(box, int(h | v), s);
}

void textIn(QPainter &p, const QRectF &box, int flags, const QString &s, const QFont &f, const QColor &colour)
{
    p.setFont(f);
    p.setPen(colour);
    p.drawText(box, flags, s);
}

double fitSize(const QString &s, QFont f, double px, double width)
{
    f.setPixelSize(std::max(1, int(px)));
    double widest = 0;
    const QFontMetricsF fm(f);
    // Lines are measured one by one, because only the widest decides the size.
    for (const QString &line : s.split('\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    if (widest <= width || widest <= 0)
        return px;
    return std::max(8.0, std::floor(px * width / widest));
}

void screw(QPainter &p, QPointF c, double r, int seed)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawEllipse(c + QPointF(r * 0.18, r * 0.25), r * 1.08, r * 1.08);
    QRadialGradient g(c - QPointF(r * 0.35, r * 0.4), r * 1.6);
    g.setColorAt(0, QColor(0xe8, 0xea, 0xec));
    g.setColorAt(0.55, QColor(0x9c, 0xa3, 0xa9));
    g.setColorAt(1, QColor(0x4c, 0x52, 0x58));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x33, 0x38, 0x3d), r * 0.12));
    p.drawEllipse(c, r, r);
    // Turns the seed into a slot angle so that neighbouring screws differ: seed 1 gives 47 degrees
    // and seed 4 gives 188, which wraps to 8. Half a turn covers all cases, as a slot looks the
    // same from both ends. The same seed gives the same angle in each run.
    const double a = (seed * 47 % 180) * kPi / 180.0;
    const QPointF d(std::cos(a) * r * 0.72, std::sin(a) * r * 0.72);
    p.setPen(QPen(QColor(0x2b, 0x2f, 0x33), r * 0.26, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c - d, c + d);
    p.setBrush(Qt::NoBrush);
}

// Call this before painting the shape itself, or the shadow will cover it.
void shadow(QPainter &p, const QPainterPath &shape, QPointF offset, int alpha)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, alpha));
    p.drawPath(shape.translated(offset));
}

void pointerKnob(QPainter &p, QPointF c, double r, double angle)
{
    p.save();
    p.translate(c);
    // Shadow and skirt.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(QPointF(r * 0.16, r * 0.22), r * 1.08, r * 1.08);
    QRadialGradient skirt(QPointF(-r * 0.3, -r * 0.3), r * 1.4);
    skirt.setColorAt(0, QColor(0x4a, 0x4f, 0x55));
    skirt.setColorAt(1, QColor(0x10, 0x12, 0x14));
    p.setBrush(skirt);
    p.setPen(QPen(QColor(0x08, 0x09, 0x0a), r * 0.05));
    p.drawEllipse(QPointF(0, 0), r, r);
    // The bar, rotated to the selected position.
    p.rotate(angle);
    QPainterPath bar;
    // The bar runs from 1.22 r above the centre to 0.98 r below it, so only the pointing end
    // sticks out past the skirt and shows the direction.
    bar.addRoundedRect(QRectF(-r * 0.36, -r * 1.22, r * 0.72, r * 2.2), r * 0.3, r * 0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawPath(bar.translated(r * 0.1, r * 0.12));
    QLinearGradient g(QPointF(-r * 0.36, 0), QPointF(r * 0.36, 0));
    g.setColorAt(0, QColor(0x1a, 0x1c, 0x1f));
    g.setColorAt(0.4, QColor(0x4c, 0x52, 0x58));
    g.setColorAt(1, QColor(0x0e, 0x10, 0x12));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x05, 0x06, 0x07), r * 0.04));
    p.drawPath(bar);
    p.setPen(QPen(QColor(0xf4, 0xf4, 0xee), r * 0.12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, -r * 1.08), QPointF(0, -r * 0.35));
    p.restore();
}

void roundKnob(QPainter &p, QPointF c, double r, double angle, const QColor &body)
{
    p.save();
    p.translate(c);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(QPointF(r * 0.16, r * 0.22), r * 1.06, r * 1.06);
    // Knurled rim: a star of shallow bumps.
    QPainterPath rim;
    constexpr int kTeeth = 36;
    // Steps of 5 degrees go once round, with each odd point drawn in to 0.965 r to form 36 teeth.
    // The last step, 72, lands on the starting point again.
    for (int i = 0; i <= kTeeth * 2; ++i) {
        const double a = i * kPi / kTeeth;
        const double rr = (i % 2) ? r * 0.965 : r;
        const QPointF pt(std::sin(a) * rr, -std::cos(a) * rr);
        if (i == 0)
            rim.moveTo(pt);
        else
            rim.lineTo(pt);
    }
    rim.closeSubpath();
    QRadialGradient g(QPointF(-r * 0.35, -r * 0.4), r * 1.5);
    g.setColorAt(0, body.lighter(260));
    g.setColorAt(0.6, body);
    g.setColorAt(1, body.darker(200));
    p.setBrush(g);
    p.setPen(QPen(QColor(0, 0, 0), r * 0.03));
    p.drawPath(rim);
    QRadialGradient top(QPointF(-r * 0.2, -r * 0.25), r);
    top.setColorAt(0, body.lighter(190));
    top.setColorAt(1, body.darker(130));
    p.setBrush(top);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(0, 0), r * 0.74, r * 0.74);
    // Only the index line is turned; the rim and cap look alike all round, and their highlights
    // must stay where they are.
    p.rotate(angle);
    p.setPen(QPen(QColor(0xf4, 0xf4, 0xee), r * 0.11, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, -r * 0.92), QPointF(0, -r * 0.45));
    p.restore();
}

namespace {

// Segment bits: a b c d e f g (top, upper right, lower right, bottom, lower left, upper left, middle).
int segmentsFor(QChar ch)
{
    // Upper and lower case share a pattern, and the shape is whichever can be told apart: B and D
    // take their small forms, as capitals would look like 8 and 0. S and 5 are the same. A space
    // or an unknown character gives 0, a cell with no segment lit.
    switch (ch.toUpper().unicode()) {
    case '0':
        return 0b1111110;
    case '1':
        return 0b0110000;
    case '2':
        return 0b1101101;
    case '3':
        return 0b1111001;
    case '4':
        return 0b0110011;
    case '5':
        return 0b1011011;
    case '6':
        return 0b1011111;
    case '7':
        return 0b1110000;
    case '8':
        return 0b1111111;
    case '9':
        return 0b1111011;
    case '-':
        return 0b0000001;
    case 'A':
        return 0b1110111;
    case 'B':
        return 0b0011111;
    case 'C':
        return 0b1001110;
    case 'D':
        return 0b0111101;
    case 'E':
        return 0b1001111;
    case 'F':
        return 0b1000111;
    case 'H':
        return 0b0110111;
    case 'L':
        return 0b0001110;
    case 'N':
        return 0b0010101;
    case 'O':
        return 0b0011101;
    case 'P':
        return 0b1100111;
    case 'R':
        return 0b0000101;
    case 'S':
        return 0b1011011;
    case 'T':
        return 0b0001111;
    case 'U':
        return 0b0111110;
    case 'Y':
        return 0b0111011;
    default:
        return 0;
    }
}

} // namespace

void segmentChar(QPainter &p, const QRectF &cell, QChar ch, const QColor &on, const QColor &off)
{
    const int bits = segmentsFor(ch);
    const double w = cell.width();
    const double h = cell.height();
    const double t = w * 0.17; // stroke thickness
    const double g = t * 0.18; // gap between segments
    const double slant = w * 0.1;
    auto pt = [&](double x, double y) {
        // Italic slant: shift right in proportion to height above the bottom.
        return QPointF(cell.left() + x + slant * (1.0 - y / h), cell.top() + y);
    };
    auto horizontal = [&](double y) {
        QPolygonF poly;
        poly << pt(t / 2 + g, y) << pt(t + g, y - t / 2) << pt(w - t - g - slant, y - t / 2)
             << pt(w - t / 2 - g - slant, y) << pt(w - t - g - slant, y + t / 2) << pt(t + g, y + t / 2);
        return poly;
    };
    auto vertical = [&](double x, double y0, double y1) {
        QPolygonF poly;
        poly << pt(x, y0 + g) << pt(x + t / 2, y0 + t / 2 + g) << pt(x + t / 2, y1 - t / 2 - g) << pt(x, y1 - g)
             << pt(x - t / 2, y1 - t / 2 - g) << pt(x - t / 2, y0 + t / 2 + g);
        return poly;
    };
    const double xl = t / 2;
    const double xr = w - t / 2 - slant;
    const double ym = h / 2;
    const QPolygonF segs[7] = {
        horizontal(t / 2), // a
        vertical(xr, t / 2, ym), // b
        vertical(xr, ym, h - t / 2), // c
        horizontal(h - t / 2), // d
        vertical(xl, ym, h - t / 2), // e
        vertical(xl, t / 2, ym), // f
        horizontal(ym), // g
    };
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        // Segment a is the highest of the seven bits, so index 0 tests bit 6 and index 6 tests bit
        // 0. The order of segs must therefore follow the letters. For 7 the first three bits are
        // set, which lights a, b and c.
        const bool set = bits & (1 << (6 - i));
        p.setBrush(set ? on : off);
        p.drawPolygon(segs[i]);
    }
}

int segmentCells(const QString &s)
{
    int n = 0;
    for (QChar ch : s)
        if (ch != '.' && ch != ':')
            ++n;
    return n;
}

void segmentText(QPainter &p, const QRectF &box, const QString &s, const QColor &on, const QColor &off)
{
    // At least one cell, so an empty string or one made only of points does not divide by zero.
    const int cells = std::max(1, segmentCells(s));
    const double pitch = box.width() / cells;
    const double cw = pitch * 0.82;
    double x = box.left() + (pitch - cw) / 2;
    for (int i = 0; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        if (ch == '.' || ch == ':') {
            p.setPen(Qt::NoPen);
            p.setBrush(on);
            const double d = cw * 0.17;
            // A point belongs in the gap before the next cell and does not move x. For 28.0 in a
            // box 300 wide there are three cells with a pitch of 100, each 82 wide; after the 8, x
            // is 209 and the point lands near 197, between 191 and 209.
            const double cx = x - (pitch - cw) / 2 - d * 0.2;
            if (ch == '.')
                p.drawEllipse(QPointF(cx, box.bottom() - d * 0.6), d * 0.6, d * 0.6);
            else {
                p.drawEllipse(QPointF(cx, box.top() + box.height() * 0.3), d * 0.55, d * 0.55);
                p.drawEllipse(QPointF(cx, box.top() + box.height() * 0.7), d * 0.55, d * 0.55);
            }
            continue;
        }
        segmentChar(p, QRectF(x, box.top(), cw, box.height()), ch, on, off);
        x += pitch;
    }
}

void bezel(QPainter &p, const QRectF &r, double frame, double radius)
{
    // r is the glass itself and the frame grows outwards from it, so leave room for the frame on
    // all sides and a little more below for the shadow. Adding frame to the radius keeps the inner
    // and outer corners parallel.
    const QRectF outer = r.adjusted(-frame, -frame, frame, frame);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawRoundedRect(outer.translated(frame * 0.4, frame * 0.6), radius + frame, radius + frame);
    QLinearGradient g(outer.topLeft(), outer.bottomLeft());
    g.setColorAt(0, QColor(0x3c, 0x41, 0x47));
    g.setColorAt(1, QColor(0x1a, 0x1d, 0x20));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x10, 0x12, 0x14), 2));
    p.drawRoundedRect(outer, radius + frame, radius + frame);
    p.setBrush(kGlass);
    p.setPen(QPen(QColor(0x05, 0x06, 0x07), 3));
    p.drawRoundedRect(r, radius, radius);
}

} // namespace Kit

/*
 * Builds the records that the poster tables are made of. The makers fill in the fields their kind
 * needs and leave the rest at the defaults, so apart from a callout a new control sits at the
 * origin until at() or row() places it. at(), scaled() and wide() take a control by value and
 * return the changed copy, which lets calls be nested. row() appends placed copies to a panel, and
 * mark() then looks among those, so it has to come after the controls it names.
 */
#include "tools/postergen/scenebuild.h"

#include <algorithm>

namespace Build {

namespace {
constexpr double kRowMargin = 90;
}

TPanel panel(const QString &title, double x, double y, double w, double h, const QString &note)
{
    TPanel p;
    p.title = title;
    p.rect = QRectF(x, y, w, h);
    p.note = note;
    return p;
}

TControl toggle(const QString &label, const QStringList &positions, int state)
{
    TControl c;
    c.kind = TKind::Toggle;
    c.label = label;
    c.legends = positions;
    c.state = state;
    return c;
}

// Starts from a toggle so that both kinds read legends and state alike, then adds the guard's
// position and colour.
TControl guarded(const QString &label, const QStringList &positions, int state, bool open, TTone guard)
{
    TControl c = toggle(label, positions, state);
    c.kind = TKind::Guarded;
    c.flag = open ? 1 : 0;
    c.tone = guard;
    return c;
}

TControl rotary(const QString &label, const QStringList &positions, int state)
{
    TControl c;
    c.kind = TKind::Rotary;
    c.label = label;
    c.legends = positions;
    c.state = state;
    return c;
}

TControl dimmer(const QString &label, double value, const QStringList &ends)
{
    TControl c;
    c.kind = TKind::Dimmer;
    c.label = label;
    c.legends = ends;
    c.value = value;
    return c;
}

// lit is a bit mask, not a count: 1 lights the upper legend, 2 the lower, 3 both and 0 neither.
TControl button(const QStringList &legends, int lit, TTone upper, TTone lower, const QString &label, QSizeF size)
{
    TControl c;
    c.kind = TKind::Button;
    c.legends = legends;
    c.state = lit;
    c.tone = upper;
    c.tone2 = lower;
    c.label = label;
    c.size = size;
    return c;
}

TControl light(const QStringList &lines, bool lit, TTone tone, QSizeF size)
{
    TControl c;
    c.kind = TKind::Light;
    c.legends = lines;
    c.state = lit ? 1 : 0;
    c.tone = tone;
    c.size = size;
    return c;
}

TControl digits(const QString &label, const QString &text, TTone tone, const QString &units, double height)
{
    TControl c;
    c.kind = TKind::Digits;
    c.label = label;
    c.text = text;
    c.tone = tone;
    c.sub = units;
    // Width 0 means that controlExtent works it out from the text and this height. Without a
    // height the size stays unset and the extent assumes 96.
    if (height > 0)
        c.size = QSizeF(0, height);
    return c;
}

TControl gauge(const QString &label, const QString &units, double min, double max, double value,
               const QStringList &scale, const QList<TArc> &arcs, double diameter)
{
    TControl c;
    c.kind = TKind::Gauge;
    c.label = label;
    c.sub = units;
    c.min = min;
    c.max = max;
    c.value = value;
    c.legends = scale;
    c.arcs = arcs;
    c.size = QSizeF(diameter, diameter);
    return c;
}

TControl dualGauge(const QString &label, const QString &units, double min, double max, double left, double right,
                   const QStringList &scale, const QList<TArc> &arcs, double diameter)
{
    TControl c = gauge(label, units, min, max, left, scale, arcs, diameter);
    c.kind = TKind::DualGauge;
    c.value2 = right;
    return c;
}

TControl fireHandle(const QString &label, bool lit, const QString &sub)
{
    TControl c;
    c.kind = TKind::FireHandle;
    c.label = label;
    c.sub = sub;
    c.state = lit ? 1 : 0;
    return c;
}

TControl placard(const QString &heading, const QStringList &lines, QSizeF size, TTone style)
{
    TControl c;
    c.kind = TKind::Placard;
    c.label = heading;
    c.legends = lines;
    c.size = size;
    c.tone = style;
    return c;
}

TControl heading(const QString &text, double width)
{
    TControl c;
    c.kind = TKind::Heading;
    c.label = text;
    c.size = QSizeF(width, 60);
    return c;
}

TControl text(const QStringList &lines, double px, TTone tone)
{
    TControl c;
    c.kind = TKind::Text;
    c.legends = lines;
    c.value = px;
    c.tone = tone;
    return c;
}

TControl line(const QList<QPointF> &points, TTone tone, double width)
{
    TControl c;
    c.kind = TKind::Line;
    c.points = points;
    c.tone = tone;
    c.value = width;
    return c;
}

TControl callout(int number, QPointF badge, QPointF target)
{
    TControl c;
    c.kind = TKind::Callout;
    c.label = QString::number(number);
    c.pos = badge;
    c.points = {target};
    return c;
}

TControl item(TKind kind, const QString &label, QSizeF size)
{
    TControl c;
    c.kind = kind;
    c.label = label;
    c.size = size;
    return c;
}

// A spacer is a Text control marked by flag -1, and row() tests for exactly that pair. Its weight
// takes up room there, but it is not added to the panel.
TControl spacer(double weight)
{
    TControl c;
    c.kind = TKind::Text;
    c.weight = weight;
    c.flag = -1;
    return c;
}

void mark(TPanel &panel, const QString &name, int number, QPointF offset)
{
    for (const TControl &c : panel.controls) {
        if (c.label == name || c.legends.join(' ') == name) {
            // Appending may move the list's storage and leave c dangling, so the callout is built
            // from c first and the function returns at once. With an offset of (200, -100) the
            // leader ends at (90, -45) from the control's centre. A name that matches nothing adds
            // no callout.
            panel.controls.append(callout(number, c.pos + offset, c.pos + offset * 0.45));
            return;
        }
    }
}

TControl at(TControl c, double x, double y)
{
    c.pos = QPointF(x, y);
    return c;
}

TControl scaled(TControl c, double factor)
{
    c.scale = factor;
    return c;
}

TControl wide(TControl c, double weight)
{
    c.weight = weight;
    return c;
}

// A negative x0 or x1 stands for the panel edge less the margin, and n below 1 counts as 1. On a
// panel 2180 wide, column 1 of 4 is centred at 90 + 1.5 * 2000 / 4 = 840. row() gives the same
// centres when its weights are equal.
double col(const TPanel &panel, int i, int n, double x0, double x1)
{
    if (x0 < 0)
        x0 = kRowMargin;
    if (x1 < 0)
        x1 = panel.rect.width() - kRowMargin;
    return x0 + (i + 0.5) * (x1 - x0) / std::max(1, n);
}

void row(TPanel &panel, double y, const QList<TControl> &items, double x0, double x1)
{
    if (x0 < 0)
        x0 = kRowMargin;
    if (x1 < 0)
        x1 = panel.rect.width() - kRowMargin;
    double total = 0;
    for (const TControl &c : items)
        total += c.weight;
    // Guards the division below; an empty list or weights that sum to nothing add no controls.
    if (total <= 0)
        return;
    double run = 0;
    for (TControl c : items) {
        // run is the weight already used up to the left. Weights 1, 2, 1 between 90 and 2090 give
        // centres at 340, 1090 and 1840. It must grow before the spacer test, or a spacer would
        // take no room.
        const double centre = x0 + (run + c.weight / 2) / total * (x1 - x0);
        run += c.weight;
        if (c.kind == TKind::Text && c.flag == -1)
            continue;
        c.pos = QPointF(centre, y);
        panel.controls.append(c);
    }
}

} // namespace Build

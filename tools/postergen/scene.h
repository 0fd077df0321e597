#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

// What a poster shows, as plain records: posters hold panels, panels hold controls placed
// in panel coordinates (poster pixels, origin at the panel's top-left corner).

enum class TKind {
    Toggle, // bat-handle toggle; legends = positions top to bottom, state = position index
    Guarded, // toggle under a hinged guard; flag 1 = guard open; tone = guard colour
    Rotary, // pointer-knob selector; legends = positions, state = selected index
    Dimmer, // round knurled knob; legends = [low end, high end], value 0..1
    Button, // push-button annunciator; legends = [upper, lower]; state bit 0/1 = upper/lower lit
    Light, // annunciator lens; legends = lines; state 1 = lit
    Digits, // seven-segment readout; text = the reading, label above, sub (units) below
    Gauge, // round dial; min..max, value, legends = scale numbers, sub = units
    DualGauge, // round dial with two needles; value, value2
    FireHandle, // fire T-handle; state 1 = lit
    Placard, // note plate; legends = lines, label = heading; tone chooses the plate style
    Heading, // sub-section title with rules either side; size.width = overall width
    Text, // free engraving; legends = lines; value = pixel size
    Line, // mimic line through points
    Callout, // numbered badge at pos with a leader to points[0]
    Pfd, // primary flight display
    Nd, // navigation display
    EngineDisplay,
    SystemDisplay, // lower centre display (system page)
    StbyAttitude,
    StbyAirspeed,
    StbyAltimeter,
    Clock,
    GearLever, // state 0 = up, 1 = off, 2 = down
    ThrustLever, // value = lever travel 0 (idle) .. 1 (full); label = engine
    SpeedBrake, // legends = detents, state = detent index
    FlapLever, // legends = detents, state = detent index
    TrimWheel,
    ParkBrake, // state 1 = set
    FuelLever, // legends = [upper, lower], state = position index
    Cdu, // control display unit: screen legends + keyboard
    Compass, // standby magnetic compass
    Brightness, // small bare knob without scale
};

enum class TTone {
    White,
    Amber,
    Green,
    Blue,
    Red,
    Cyan,
    Magenta,
    Dark
};

// A coloured range on a gauge scale.
struct TArc
{
    double from = 0;
    double to = 0;
    TTone tone = TTone::Green;
};

struct TControl
{
    TKind kind = TKind::Text;
    QPointF pos; // centre of the control's body
    QString label; // the name engraved with the control
    QStringList legends; // positions, lens legends or lines, depending on kind
    QString text; // readout text
    QString sub; // units or second name
    int state = 0;
    int flag = 0;
    double value = 0;
    double value2 = 0;
    double min = 0;
    double max = 100;
    QSizeF size; // body size; empty = the kind's usual size
    TTone tone = TTone::White;
    TTone tone2 = TTone::White;
    QList<TArc> arcs;
    QList<QPointF> points; // panel coordinates
    double weight = 1; // share of a row when laid out by row()
    double scale = 1; // drawn this much larger or smaller about pos
};

struct TPanel
{
    QString title;
    QRectF rect; // poster pixels
    QList<TControl> controls;
    QString note; // fine print along the bottom edge
    bool plate = true; // false: controls drawn straight onto the poster (no panel paint)
    bool dark = false; // darker bezel paint (display surrounds, glareshield)
};

// One poster as a scene to paint: its panels, title block and notes (the viewer's decoded
// picture is another thing).
struct TPosterScene
{
    QString fileName; // e.g. "Overhead.jpg"
    QString title; // shown in the title block
    QString subtitle = QStringLiteral("GENERIC TWIN-ENGINE JET TRANSPORT · FLIGHT DECK"); // the same on every poster
    QString sheet; // e.g. "SHEET 1 OF 3"
    QString view; // how the panel is seen, e.g. "LOOKING UP, NOSE AT TOP"
    QSize size{12000, 8000};
    QList<TPanel> panels;
    QStringList notes; // numbered study notes beside the title block
};

// The three study posters.
TPosterScene overheadPoster();
TPosterScene instrumentPoster();
TPosterScene centerConsolePoster();
QList<TPosterScene> allPosters();

// Vertical extent a control may paint into (panel coordinates), generous so that a band
// renderer can skip controls wholly outside its band without losing any pixels.
QRectF controlExtent(const TControl &c);
